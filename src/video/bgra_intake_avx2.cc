// AVX2 forms of the BGRA routines: the conversion sixteen pixels a step and the alpha
// extraction 32 pixels a step; the rest of a row through the SSE2 routines. Built with -mavx2;
// called only where HasAvx2() holds.
#include <immintrin.h>

#include <cstddef>

#include "video/bgra_intake.h"

namespace kelvo::video {
namespace {

// The alpha bytes of eight pixels in the low bytes of their 32-bit lanes.
__m256i Alpha(const std::uint8_t* bgra) {
  return _mm256_srli_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(bgra)), 24);
}

// Each 32-bit lane: first in its low 16 bits, second in its high 16 bits.
__m256i WordPairs(int first, int second) {
  return _mm256_set1_epi32(static_cast<int>((static_cast<unsigned>(second) << 16) |
                                            (static_cast<unsigned>(first) & 0xFFFFu)));
}

// The same for the two pixels of a pair: even_* in the even 32-bit lanes, odd_* in the odd.
__m256i WordPairs(int even_first, int even_second, int odd_first, int odd_second) {
  const auto lane = [](int first, int second) -> unsigned long long {
    return (static_cast<unsigned>(second) << 16) | (static_cast<unsigned>(first) & 0xFFFFu);
  };
  return _mm256_set1_epi64x(
      static_cast<long long>(lane(even_first, even_second) | (lane(odd_first, odd_second) << 32)));
}

// Swaps the two 16-bit lanes of every 32-bit lane.
__m256i SwapWords(__m256i words) {
  return _mm256_shuffle_epi8(
      words, _mm256_setr_epi8(2, 3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13, 2, 3, 0, 1, 6,
                              7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13));
}

// The weighted alpha bytes of sixteen pixels held in first and second, in the low eight
// bytes of each 128-bit half: the top 16 bits of both vectors' 32-bit lanes side by side,
// A << 8 kept of each, times factor >> 16, and the low bytes of the results gathered in the
// order order gives.
__m256i WeightedAlpha(__m256i first, __m256i second, __m256i weights, __m256i order);

// Sixteen pixels as two vectors of eight, each 128-bit half holding four neighbours: pixels
// 0-3 and 8-11 in the first, 4-7 and 12-15 in the second. Results packed from the two then
// come in order.
struct NeighbourPixels {
  explicit NeighbourPixels(const std::uint8_t* bgra)
      : first(
            _mm256_inserti128_si256(_mm256_castsi128_si256(Quarter(bgra, 0)), Quarter(bgra, 2), 1)),
        second(_mm256_inserti128_si256(_mm256_castsi128_si256(Quarter(bgra, 1)), Quarter(bgra, 3),
                                       1)) {}

  static __m128i Quarter(const std::uint8_t* bgra, int index) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bgra + std::ptrdiff_t{16} * index));
  }

  [[nodiscard]] __m256i MaskBytes(__m256i weights) const {
    return WeightedAlpha(
        first, second, weights,
        _mm256_setr_epi8(0, 4, 8, 12, 2, 6, 10, 14, -1, -1, -1, -1, -1, -1, -1, -1, 0, 4, 8, 12, 2,
                         6, 10, 14, -1, -1, -1, -1, -1, -1, -1, -1));
  }

  __m256i first;
  __m256i second;
};

// The same sixteen pixels as the first and the second of each pair: pixels 0 2 4 6 | 8 10 12
// 14 and 1 3 5 7 | 9 11 13 15. A pair's two pixels then share their lane.
struct PairedPixels {
  explicit PairedPixels(const std::uint8_t* bgra) {
    const NeighbourPixels neighbours(bgra);
    const __m256 low = _mm256_castsi256_ps(neighbours.first);
    const __m256 high = _mm256_castsi256_ps(neighbours.second);
    first = _mm256_castps_si256(_mm256_shuffle_ps(low, high, 0x88));
    second = _mm256_castps_si256(_mm256_shuffle_ps(low, high, 0xDD));
  }

  [[nodiscard]] __m256i MaskBytes(__m256i weights) const {
    return WeightedAlpha(
        first, second, weights,
        _mm256_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, -1, -1, -1, -1, -1, -1, -1, -1, 0, 2, 4, 6, 8,
                         10, 12, 14, -1, -1, -1, -1, -1, -1, -1, -1));
  }

  __m256i first;
  __m256i second;
};

// G of eight pixels in both 16-bit lanes of each pixel's 32-bit lane.
__m256i Green(__m256i pixels) {
  return _mm256_shuffle_epi8(
      pixels, _mm256_setr_epi8(1, -1, 1, -1, 5, -1, 5, -1, 9, -1, 9, -1, 13, -1, 13, -1, 1, -1, 1,
                               -1, 5, -1, 5, -1, 9, -1, 9, -1, 13, -1, 13, -1));
}

// The fast form of BgraConversionPlan, for eight pixels: B and R as 16-bit lanes, G in both
// 16-bit lanes (Green, with the green bias if the plan has one), and G - B beside G - R.
struct FastPixels {
  FastPixels(__m256i pixels, __m256i green)
      : br(_mm256_and_si256(pixels, _mm256_set1_epi32(0x00FF00FF))),
        gg(green),
        differences(_mm256_sub_epi16(gg, br)) {}
  __m256i br;
  __m256i gg;
  __m256i differences;
};

struct FastVectors {
  explicit FastVectors(const BgraConversionPlan& plan)
      : y_br(WordPairs(plan.y_br[0], plan.y_br[1])),
        y_gg(WordPairs(plan.y_gg[0], plan.y_gg[1])),
        u(WordPairs(plan.u_differences[0], plan.u_differences[1])),
        v(WordPairs(plan.v_differences[0], plan.v_differences[1])),
        y_rounding(_mm256_set1_epi32(Rounding(plan.y_rounding, plan.y_offset))),
        chroma_rounding(_mm256_set1_epi32(Rounding(plan.chroma_rounding, plan.chroma_offset))),
        offsets(WordPairs(plan.pair_offsets[0], plan.pair_offsets[1])),
        green_bias(WordPairs(plan.green_bias[0], plan.green_bias[1])) {}

  // The rounding with the offset in its high 16 bits: where a rounding is added, the offset
  // comes with it.
  static int Rounding(std::int32_t rounding, std::int32_t offset) {
    return static_cast<int>(static_cast<std::uint32_t>(rounding) +
                            (static_cast<std::uint32_t>(offset) << 16));
  }

  __m256i y_br, y_gg, u, v, y_rounding, chroma_rounding, offsets, green_bias;
};

// The three scaled sums of eight pixels.
template <bool kRounded>
struct ScaledSums {
  ScaledSums(const FastVectors& c, const FastPixels& pixels)
      : luma(_mm256_add_epi32(_mm256_madd_epi16(pixels.br, c.y_br),
                              _mm256_madd_epi16(pixels.gg, c.y_gg))),
        u(_mm256_madd_epi16(pixels.differences, c.u)),
        v(_mm256_madd_epi16(pixels.differences, c.v)) {
    if constexpr (kRounded) {
      luma = _mm256_add_epi32(luma, c.y_rounding);
      u = _mm256_add_epi32(u, c.chroma_rounding);
      v = _mm256_add_epi32(v, c.chroma_rounding);
    }
  }
  __m256i luma, u, v;
};

// The high 16 bits of each 32-bit lane of first and second, interleaved: first's in the low
// 16-bit lane, second's in the high one.
__m256i HighWords(__m256i first, __m256i second) {
  return _mm256_blend_epi16(_mm256_srli_epi32(first, 16), second, 0xAA);
}

// The YUY2 macro-pixels of sixteen pixels, the first and the second of each pair apart
// (PairedPixels). The rounding average of two sums' high 16 bits is that of the sums
// themselves, so U and V are averaged before they are taken out. Without a rounding each
// 16-bit lane then holds a result less its offset (with a green bias, plus the whole part of
// the bias's constant), exact modulo 1 << 16 for the luma and in its low byte for the chroma:
// the offsets of the pair's words, added last, bring each byte to its result.
template <bool kRounded>
__m256i ConvertSixteen(const FastVectors& c, const FastPixels& first, const FastPixels& second) {
  const ScaledSums<kRounded> a(c, first);
  const ScaledSums<kRounded> b(c, second);
  const __m256i luma = HighWords(a.luma, b.luma);
  const __m256i chroma = HighWords(_mm256_avg_epu16(a.u, b.u), _mm256_avg_epu16(a.v, b.v));
  const __m256i words = _mm256_add_epi16(luma, _mm256_slli_epi16(chroma, 8));
  if constexpr (kRounded) {
    return words;  // the offsets came with the roundings
  } else {
    return _mm256_add_epi16(words, c.offsets);
  }
}

__m256i WeightedAlpha(__m256i first, __m256i second, __m256i weights, __m256i order) {
  const __m256i alpha =
      _mm256_and_si256(HighWords(first, second), _mm256_set1_epi16(static_cast<short>(0xFF00)));
  return _mm256_shuffle_epi8(_mm256_mulhi_epu16(alpha, weights), order);
}

// Any other constants: the B R and G A halves of eight pixels, each output from both with the
// whole bias, clamped.
struct GeneralPixels {
  explicit GeneralPixels(__m256i pixels)
      : br(_mm256_and_si256(pixels, _mm256_set1_epi32(0x00FF00FF))),
        ga(_mm256_srli_epi16(pixels, 8)) {}
  __m256i br;
  __m256i ga;
};

struct GeneralVectors {
  explicit GeneralVectors(const YuvConstants& c)
      : y_br(WordPairs(c.y[2], c.y[0])),
        y_ga(WordPairs(c.y[1], 0)),
        uv_br(WordPairs(c.u[2], c.u[0], c.v[2], c.v[0])),
        uv_ga(WordPairs(c.u[1], 0, c.v[1], 0)),
        vu_br(WordPairs(c.v[2], c.v[0], c.u[2], c.u[0])),
        vu_ga(WordPairs(c.v[1], 0, c.u[1], 0)),
        y_bias(_mm256_set1_epi32(c.y_bias)),
        chroma_bias(_mm256_set1_epi32(c.chroma_bias)),
        shift(_mm_cvtsi32_si128(c.shift)) {}

  __m256i y_br, y_ga, uv_br, uv_ga, vu_br, vu_ga, y_bias, chroma_bias;
  __m128i shift;
};

// Two outputs of eight pixels each, (sum + bias) >> shift, as sixteen 16-bit lanes clamped to
// 0 to 255 (saturation to 16 bits keeps the clamp exact).
__m256i ClampedWords(const GeneralVectors& c, const GeneralPixels& first,
                     const GeneralPixels& second, __m256i br_weights, __m256i ga_weights,
                     __m256i bias) {
  const auto weighted = [&](const GeneralPixels& pixels) {
    const __m256i sum = _mm256_add_epi32(_mm256_madd_epi16(pixels.br, br_weights),
                                         _mm256_madd_epi16(pixels.ga, ga_weights));
    return _mm256_sra_epi32(_mm256_add_epi32(sum, bias), c.shift);
  };
  const __m256i words = _mm256_packs_epi32(weighted(first), weighted(second));
  return _mm256_max_epi16(_mm256_min_epi16(words, _mm256_set1_epi16(255)), _mm256_setzero_si256());
}

__m256i ConvertSixteen(const GeneralVectors& c, const GeneralPixels& first,
                       const GeneralPixels& second) {
  const __m256i luma = ClampedWords(c, first, second, c.y_br, c.y_ga, c.y_bias);
  const __m256i uv = ClampedWords(c, first, second, c.uv_br, c.uv_ga, c.chroma_bias);
  const __m256i vu = ClampedWords(c, first, second, c.vu_br, c.vu_ga, c.chroma_bias);
  const __m256i chroma = _mm256_avg_epu16(uv, SwapWords(vu));
  return _mm256_or_si256(luma, _mm256_slli_epi16(chroma, 8));
}

// Stores the sixteen mask bytes gathered in the low halves of both 128-bit halves.
void StoreMask(std::uint8_t* mask, __m256i bytes) {
  _mm_storel_epi64(reinterpret_cast<__m128i*>(mask), _mm256_castsi256_si128(bytes));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(mask + 8), _mm256_extracti128_si256(bytes, 1));
}

// The whole steps of sixteen pixels loaded as Sixteen and converted by convert, with the
// weighted alpha when kMask holds; the number of pixels done. Everything it calls is inlined:
// a call within the loop would cost more than the step.
template <typename Sixteen, bool kMask, typename Convert>
[[gnu::flatten]] int Steps(Convert convert, __m256i alpha_weights, const std::uint8_t* bgra,
                           std::uint8_t* yuy2, std::uint8_t* mask, int width) {
  if (width < 16) {
    return 0;
  }
  // The pixels of the next step are loaded a step ahead, so that the work of one step does not
  // wait for its loads.
  Sixteen next(bgra);
  int x = 0;
  for (;; x += 16) {
    const Sixteen sixteen = next;
    const bool more = x + 32 <= width;
    if (more) {
      next = Sixteen(bgra + static_cast<std::ptrdiff_t>(x + 16) * 4);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(yuy2 + static_cast<std::ptrdiff_t>(x) * 2),
                        convert(sixteen.first, sixteen.second));
    if constexpr (kMask) {
      StoreMask(mask + x, sixteen.MaskBytes(alpha_weights));
    }
    if (!more) {
      return x + 16;
    }
  }
}

// The steps in the form the constants allow.
template <bool kMask>
int ConvertSteps(const BgraConversion& conversion, const std::uint8_t* bgra, std::uint8_t* yuy2,
                 std::uint8_t* mask, int width, int factor) {
  const BgraConversionPlan& plan = conversion.plan;
  const __m256i weights = _mm256_set1_epi16(static_cast<short>(factor));
  if (!plan.fast) {
    const GeneralVectors vectors(conversion.constants);
    return Steps<NeighbourPixels, kMask>(
        [&](__m256i a, __m256i b) {
          return ConvertSixteen(vectors, GeneralPixels(a), GeneralPixels(b));
        },
        weights, bgra, yuy2, mask, width);
  }
  const FastVectors vectors(plan);
  if (plan.green_biased()) {
    return Steps<PairedPixels, kMask>(
        [&](__m256i a, __m256i b) {
          return ConvertSixteen<false>(
              vectors, FastPixels(a, _mm256_add_epi16(Green(a), vectors.green_bias)),
              FastPixels(b, _mm256_add_epi16(Green(b), vectors.green_bias)));
        },
        weights, bgra, yuy2, mask, width);
  }
  if (plan.rounded()) {
    return Steps<PairedPixels, kMask>(
        [&](__m256i a, __m256i b) {
          return ConvertSixteen<true>(vectors, FastPixels(a, Green(a)), FastPixels(b, Green(b)));
        },
        weights, bgra, yuy2, mask, width);
  }
  return Steps<PairedPixels, kMask>(
      [&](__m256i a, __m256i b) {
        return ConvertSixteen<false>(vectors, FastPixels(a, Green(a)), FastPixels(b, Green(b)));
      },
      weights, bgra, yuy2, mask, width);
}

}  // namespace

void BgraRowToYuy2Avx2(const BgraConversion& conversion, const std::uint8_t* bgra,
                       std::uint8_t* yuy2, int width) {
  const int x = ConvertSteps<false>(conversion, bgra, yuy2, nullptr, width, 0);
  if (x < width) {
    BgraRowToYuy2Sse2(conversion, bgra + static_cast<std::ptrdiff_t>(x) * 4,
                      yuy2 + static_cast<std::ptrdiff_t>(x) * 2, width - x);
  }
}

void BgraRowIntakeAvx2(const BgraConversion& conversion, const std::uint8_t* bgra,
                       std::uint8_t* yuy2, std::uint8_t* mask, int width, int factor) {
  const int x = ConvertSteps<true>(conversion, bgra, yuy2, mask, width, factor);
  if (x < width) {
    BgraRowIntakeSse2(conversion, bgra + static_cast<std::ptrdiff_t>(x) * 4,
                      yuy2 + static_cast<std::ptrdiff_t>(x) * 2, mask + x, width - x, factor);
  }
}

void ExtractAlphaRowAvx2(const std::uint8_t* bgra, std::uint8_t* mask, int width, int factor) {
  const __m256i weight = _mm256_set1_epi16(static_cast<short>(factor));
  // Packing works within each 128-bit half, which leaves the groups of four pixels in the order
  // 0 2 4 6 | 1 3 5 7; the permutation puts them back.
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  int x = 0;
  for (; x + 32 <= width; x += 32) {
    const std::uint8_t* in = bgra + static_cast<std::ptrdiff_t>(x) * 4;
    const __m256i low = _mm256_srli_epi16(
        _mm256_mullo_epi16(_mm256_packs_epi32(Alpha(in), Alpha(in + 32)), weight), 8);
    const __m256i high = _mm256_srli_epi16(
        _mm256_mullo_epi16(_mm256_packs_epi32(Alpha(in + 64), Alpha(in + 96)), weight), 8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(mask + x),
                        _mm256_permutevar8x32_epi32(_mm256_packus_epi16(low, high), order));
  }
  if (x < width) {
    ExtractAlphaRowSse2(bgra + static_cast<std::ptrdiff_t>(x) * 4, mask + x, width - x, factor);
  }
}

}  // namespace kelvo::video
