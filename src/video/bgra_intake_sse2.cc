// SSE2 forms of the BGRA routines: eight pixels a step, the rest of a row
// through the scalar routines, the conversion in the fast form of
// BgraConversionPlan where the constants allow it and in a general form
// otherwise. Rows need not be aligned; nothing is read past a row's last pixel.
#include <emmintrin.h>

#include "video/bgra_intake.h"

namespace kelvo::video {
namespace {

// Each 32-bit lane: first in its low 16 bits, second in its high 16 bits;
// even_* in the even 32-bit lanes (the first pixel of a pair), odd_* in the odd
// ones.
__m128i WordPairs(int even_first, int even_second, int odd_first,
                  int odd_second) {
  const auto a = static_cast<short>(even_first);
  const auto b = static_cast<short>(even_second);
  const auto c = static_cast<short>(odd_first);
  const auto d = static_cast<short>(odd_second);
  return _mm_setr_epi16(a, b, c, d, a, b, c, d);
}

__m128i WordPairs(int first, int second) {
  return WordPairs(first, second, first, second);
}

// The constants of one conversion as vectors. A pixel's 32-bit lane is split
// into its B and R bytes as 16-bit lanes (the "br" half) and its G and A bytes
// (the "ga" half); one multiply-add of each half with its weights, A weighted
// 0, gives an output's sum for every pixel.
struct ConversionVectors {
  explicit ConversionVectors(const YuvConstants &c)
      : y_br(WordPairs(c.y[2], c.y[0])), y_ga(WordPairs(c.y[1], 0)),
        uv_br(WordPairs(c.u[2], c.u[0], c.v[2], c.v[0])),
        uv_ga(WordPairs(c.u[1], 0, c.v[1], 0)),
        vu_br(WordPairs(c.v[2], c.v[0], c.u[2], c.u[0])),
        vu_ga(WordPairs(c.v[1], 0, c.u[1], 0)),
        y_bias(_mm_set1_epi32(c.y_bias)),
        chroma_bias(_mm_set1_epi32(c.chroma_bias)),
        shift(_mm_cvtsi32_si128(c.shift)) {}

  // Y weights for every pixel; U weights for the even pixel of a pair and V for
  // the odd one (uv), and the other way round (vu).
  __m128i y_br, y_ga, uv_br, uv_ga, vu_br, vu_ga, y_bias, chroma_bias, shift;
};

// The B R and G A halves of four pixels.
struct Halves {
  explicit Halves(__m128i pixels)
      : br(_mm_and_si128(pixels, _mm_set1_epi32(0x00FF00FF))),
        ga(_mm_srli_epi16(pixels, 8)) {}
  __m128i br;
  __m128i ga;
};

// (sum of both halves weighted + bias) >> shift for four pixels, as 32-bit
// lanes.
__m128i Weighted(const ConversionVectors &c, const Halves &pixels,
                 __m128i br_weights, __m128i ga_weights, __m128i bias) {
  const __m128i sum = _mm_add_epi32(_mm_madd_epi16(pixels.br, br_weights),
                                    _mm_madd_epi16(pixels.ga, ga_weights));
  return _mm_sra_epi32(_mm_add_epi32(sum, bias), c.shift);
}

// Two outputs of four pixels each as eight 16-bit lanes, clamped to 0 to 255
// where the constants can leave that range (saturation to 16 bits keeps the
// clamp exact).
template <bool kClamp> __m128i PackWords(__m128i first, __m128i second) {
  const __m128i words = _mm_packs_epi32(first, second);
  if constexpr (kClamp) {
    return _mm_max_epi16(_mm_min_epi16(words, _mm_set1_epi16(255)),
                         _mm_setzero_si128());
  } else {
    return words;
  }
}

// The four YUY2 macro-pixels of eight BGRA pixels. Per pair a, b the two chroma
// vectors hold (U(a), V(b)) and (V(a), U(b)); with the second's lanes swapped,
// one rounding average gives (U(a) + U(b) + 1) / 2 and (V(a) + V(b) + 1) / 2
// side by side, the bytes after Y(a) and Y(b).
template <bool kClamp>
__m128i ConvertEight(const ConversionVectors &c, const Halves &first,
                     const Halves &second) {
  const __m128i luma =
      PackWords<kClamp>(Weighted(c, first, c.y_br, c.y_ga, c.y_bias),
                        Weighted(c, second, c.y_br, c.y_ga, c.y_bias));
  const __m128i uv =
      PackWords<kClamp>(Weighted(c, first, c.uv_br, c.uv_ga, c.chroma_bias),
                        Weighted(c, second, c.uv_br, c.uv_ga, c.chroma_bias));
  const __m128i vu = PackWords<kClamp>(
      _mm_shuffle_epi32(Weighted(c, first, c.vu_br, c.vu_ga, c.chroma_bias),
                        0xB1),
      _mm_shuffle_epi32(Weighted(c, second, c.vu_br, c.vu_ga, c.chroma_bias),
                        0xB1));
  return _mm_or_si128(luma, _mm_slli_epi16(_mm_avg_epu16(uv, vu), 8));
}

// The eight weighted alpha bytes of the same pixels: A * factor, from the G A
// halves with G weighted 0, has the mask byte as the high byte of each pixel's
// lane.
__m128i WeightedAlphaEight(const Halves &first, const Halves &second,
                           __m128i weights) {
  const __m128i words =
      _mm_packs_epi32(_mm_srli_epi32(_mm_mullo_epi16(first.ga, weights), 24),
                      _mm_srli_epi32(_mm_mullo_epi16(second.ga, weights), 24));
  return _mm_packus_epi16(words, _mm_setzero_si128());
}

// The alpha bytes of eight BGRA pixels (two 16-byte loads), times weight, >> 8,
// as eight 16-bit lanes.
__m128i WeightedAlphaWords(__m128i first, __m128i second, __m128i weight) {
  const __m128i alpha =
      _mm_packs_epi32(_mm_srli_epi32(first, 24), _mm_srli_epi32(second, 24));
  return _mm_srli_epi16(_mm_mullo_epi16(alpha, weight), 8);
}

// G of four pixels in both 16-bit lanes of each pixel's 32-bit lane.
__m128i Green(__m128i pixels) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(_mm_srli_epi16(pixels, 8), 0xA0), 0xA0);
}

// The fast form of BgraConversionPlan, for four pixels: B and R as 16-bit
// lanes, G in both 16-bit lanes (Green, with the green bias if the plan has
// one), and G - B beside G - R.
struct FastPixels {
  FastPixels(__m128i pixels, __m128i green)
      : br(_mm_and_si128(pixels, _mm_set1_epi32(0x00FF00FF))),
        gg(green),
        differences(_mm_sub_epi16(gg, br)) {}
  __m128i br;
  __m128i gg;
  __m128i differences;
};

struct FastVectors {
  explicit FastVectors(const BgraConversionPlan& plan)
      : y_br(WordPairs(plan.y_br[0], plan.y_br[1])),
        y_gg(WordPairs(plan.y_gg[0], plan.y_gg[1])),
        u(WordPairs(plan.u_differences[0], plan.u_differences[1])),
        v(WordPairs(plan.v_differences[0], plan.v_differences[1])),
        y_rounding(_mm_set1_epi32(Rounding(plan.y_rounding, plan.y_offset))),
        chroma_rounding(_mm_set1_epi32(Rounding(plan.chroma_rounding, plan.chroma_offset))),
        offsets(WordPairs(plan.pair_offsets[0], plan.pair_offsets[1])),
        green_bias(WordPairs(plan.green_bias[0], plan.green_bias[1])) {}

  // The rounding with the offset in its high 16 bits: where a rounding is
  // added, the offset comes with it.
  static int Rounding(std::int32_t rounding, std::int32_t offset) {
    return static_cast<int>(static_cast<std::uint32_t>(rounding) +
                            (static_cast<std::uint32_t>(offset) << 16));
  }

  __m128i y_br, y_gg, u, v, y_rounding, chroma_rounding, offsets, green_bias;
};

// The high 16 bits of each 32-bit lane of first and second, interleaved:
// first's in the low 16-bit lane, second's in the high one.
__m128i HighWords(__m128i first, __m128i second) {
  return _mm_or_si128(
      _mm_srli_epi32(first, 16),
      _mm_and_si128(second, _mm_set1_epi32(static_cast<int>(0xFFFF0000u))));
}

// Eight pixels as the first and the second of each pair: pixels 0 2 4 6 and 1 3
// 5 7.
struct PairedPixels {
  explicit PairedPixels(const std::uint8_t *bgra) {
    const __m128 low = _mm_castsi128_ps(
        _mm_loadu_si128(reinterpret_cast<const __m128i *>(bgra)));
    const __m128 high = _mm_castsi128_ps(
        _mm_loadu_si128(reinterpret_cast<const __m128i *>(bgra + 16)));
    first = _mm_castps_si128(_mm_shuffle_ps(low, high, 0x88));
    second = _mm_castps_si128(_mm_shuffle_ps(low, high, 0xDD));
  }
  __m128i first;
  __m128i second;
};

// The four YUY2 macro-pixels of the eight pixels, as the AVX2 form makes them:
// U and V averaged straight from the sums, the offsets added with the roundings
// or last (the offsets of the pair's words, with a green bias).
template <bool kRounded>
__m128i ConvertEight(const FastVectors &c, const FastPixels &first,
                     const FastPixels &second) {
  const auto sums = [&c](const FastPixels &pixels, __m128i &luma, __m128i &u,
                         __m128i &v) {
    luma = _mm_add_epi32(_mm_madd_epi16(pixels.br, c.y_br),
                         _mm_madd_epi16(pixels.gg, c.y_gg));
    u = _mm_madd_epi16(pixels.differences, c.u);
    v = _mm_madd_epi16(pixels.differences, c.v);
    if constexpr (kRounded) {
      luma = _mm_add_epi32(luma, c.y_rounding);
      u = _mm_add_epi32(u, c.chroma_rounding);
      v = _mm_add_epi32(v, c.chroma_rounding);
    }
  };
  __m128i luma_a, u_a, v_a, luma_b, u_b, v_b;
  sums(first, luma_a, u_a, v_a);
  sums(second, luma_b, u_b, v_b);
  const __m128i chroma =
      HighWords(_mm_avg_epu16(u_a, u_b), _mm_avg_epu16(v_a, v_b));
  const __m128i words =
      _mm_add_epi16(HighWords(luma_a, luma_b), _mm_slli_epi16(chroma, 8));
  if constexpr (kRounded) {
    return words;
  } else {
    return _mm_add_epi16(words, c.offsets);
  }
}

// The eight weighted alpha bytes of the paired pixels, in order: A << 8 of each
// pixel, times factor >> 16.
__m128i WeightedAlphaEight(const PairedPixels &pixels, __m128i weights) {
  const __m128i alpha =
      _mm_and_si128(HighWords(pixels.first, pixels.second),
                    _mm_set1_epi16(static_cast<short>(0xFF00)));
  return _mm_packus_epi16(_mm_mulhi_epu16(alpha, weights), _mm_setzero_si128());
}

template <bool kRounded, bool kGreenBiased, bool kMask>
int FastSteps(const BgraConversionPlan& plan, const std::uint8_t* bgra, std::uint8_t* yuy2,
              std::uint8_t* mask, int width, int factor) {
  const FastVectors vectors(plan);
  const __m128i weights = _mm_set1_epi16(static_cast<short>(factor));
  const auto fast_pixels = [&vectors](__m128i pixels) {
    if constexpr (kGreenBiased) {
      return FastPixels(pixels, _mm_add_epi16(Green(pixels), vectors.green_bias));
    } else {
      return FastPixels(pixels, Green(pixels));
    }
  };
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    const PairedPixels pixels(bgra + static_cast<std::ptrdiff_t>(x) * 4);
    _mm_storeu_si128(
        reinterpret_cast<__m128i*>(yuy2 + static_cast<std::ptrdiff_t>(x) * 2),
        ConvertEight<kRounded>(vectors, fast_pixels(pixels.first), fast_pixels(pixels.second)));
    if constexpr (kMask) {
      _mm_storel_epi64(reinterpret_cast<__m128i *>(mask + x),
                       WeightedAlphaEight(pixels, weights));
    }
  }
  return x;
}

template <bool kMask>
int FastSteps(const BgraConversionPlan &plan, const std::uint8_t *bgra,
              std::uint8_t *yuy2, std::uint8_t *mask, int width, int factor) {
  if (plan.green_biased()) {
    return FastSteps<false, true, kMask>(plan, bgra, yuy2, mask, width, factor);
  }
  return plan.rounded() ? FastSteps<true, false, kMask>(plan, bgra, yuy2, mask, width, factor)
                        : FastSteps<false, false, kMask>(plan, bgra, yuy2, mask, width, factor);
}

const __m128i *At(const std::uint8_t *bgra, int x) {
  return reinterpret_cast<const __m128i *>(bgra +
                                           static_cast<std::ptrdiff_t>(x) * 4);
}

__m128i *YuyvAt(std::uint8_t *yuy2, int x) {
  return reinterpret_cast<__m128i *>(yuy2 + static_cast<std::ptrdiff_t>(x) * 2);
}

// The whole steps of eight pixels; the number of pixels done.
template <bool kClamp>
int ConvertSteps(const ConversionVectors &vectors, const std::uint8_t *bgra,
                 std::uint8_t *yuy2, int width) {
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    const __m128i *in = At(bgra, x);
    _mm_storeu_si128(YuyvAt(yuy2, x),
                     ConvertEight<kClamp>(vectors, Halves(_mm_loadu_si128(in)),
                                          Halves(_mm_loadu_si128(in + 1))));
  }
  return x;
}

template <bool kClamp>
int IntakeSteps(const ConversionVectors &vectors, const std::uint8_t *bgra,
                std::uint8_t *yuy2, std::uint8_t *mask, int width, int factor) {
  const __m128i weights = WordPairs(0, factor);
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    const __m128i *in = At(bgra, x);
    const Halves first(_mm_loadu_si128(in));
    const Halves second(_mm_loadu_si128(in + 1));
    _mm_storeu_si128(YuyvAt(yuy2, x),
                     ConvertEight<kClamp>(vectors, first, second));
    _mm_storel_epi64(reinterpret_cast<__m128i *>(mask + x),
                     WeightedAlphaEight(first, second, weights));
  }
  return x;
}

} // namespace

void BgraRowToYuy2Sse2(const BgraConversion &conversion,
                       const std::uint8_t *bgra, std::uint8_t *yuy2,
                       int width) {
  int x = 0;
  if (conversion.plan.fast) {
    x = FastSteps<false>(conversion.plan, bgra, yuy2, nullptr, width, 0);
  } else {
    const ConversionVectors vectors(conversion.constants);
    x = conversion.clamped ? ConvertSteps<true>(vectors, bgra, yuy2, width)
                           : ConvertSteps<false>(vectors, bgra, yuy2, width);
  }
  if (x < width) {
    BgraRowToYuy2Scalar(conversion, bgra + static_cast<std::ptrdiff_t>(x) * 4,
                        yuy2 + static_cast<std::ptrdiff_t>(x) * 2, width - x);
  }
}

void BgraRowIntakeSse2(const BgraConversion &conversion,
                       const std::uint8_t *bgra, std::uint8_t *yuy2,
                       std::uint8_t *mask, int width, int factor) {
  int x = 0;
  if (conversion.plan.fast) {
    x = FastSteps<true>(conversion.plan, bgra, yuy2, mask, width, factor);
  } else {
    const ConversionVectors vectors(conversion.constants);
    x = conversion.clamped
            ? IntakeSteps<true>(vectors, bgra, yuy2, mask, width, factor)
            : IntakeSteps<false>(vectors, bgra, yuy2, mask, width, factor);
  }
  if (x < width) {
    BgraRowIntakeScalar(conversion, bgra + static_cast<std::ptrdiff_t>(x) * 4,
                        yuy2 + static_cast<std::ptrdiff_t>(x) * 2, mask + x,
                        width - x, factor);
  }
}

void ExtractAlphaRowSse2(const std::uint8_t *bgra, std::uint8_t *mask,
                         int width, int factor) {
  // Sixteen pixels (four loads, one full store) a step: the alpha bytes shifted
  // down to the low byte of their 32-bit lanes, packed to 16 bits, weighted,
  // packed to bytes.
  const __m128i weight = _mm_set1_epi16(static_cast<short>(factor));
  const auto eight = [weight](const __m128i *in) {
    return WeightedAlphaWords(_mm_loadu_si128(in), _mm_loadu_si128(in + 1),
                              weight);
  };
  int x = 0;
  for (; x + 16 <= width; x += 16) {
    const auto *in = reinterpret_cast<const __m128i *>(
        bgra + static_cast<std::ptrdiff_t>(x) * 4);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(mask + x),
                     _mm_packus_epi16(eight(in), eight(in + 2)));
  }
  if (x + 8 <= width) {
    const auto *in = reinterpret_cast<const __m128i *>(
        bgra + static_cast<std::ptrdiff_t>(x) * 4);
    _mm_storel_epi64(reinterpret_cast<__m128i *>(mask + x),
                     _mm_packus_epi16(eight(in), _mm_setzero_si128()));
    x += 8;
  }
  if (x < width) {
    ExtractAlphaRowScalar(bgra + static_cast<std::ptrdiff_t>(x) * 4, mask + x,
                          width - x, factor);
  }
}

} // namespace kelvo::video
