// AVX2 forms of the BGRA routines: the conversion sixteen pixels a step and the alpha
// extraction 32 pixels a step, each working as its SSE2 form does within each 128-bit half; the
// rest of a row through the SSE2 routines. Built with -mavx2; called only where HasAvx2()
// holds.
#include <immintrin.h>

#include <cstddef>

#include "video/bgra_intake.h"

namespace kelvo::video {
namespace {

// The alpha bytes of eight pixels in the low bytes of their 32-bit lanes.
__m256i Alpha(const std::uint8_t* bgra) {
  return _mm256_srli_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(bgra)), 24);
}

// One byte channel of eight pixels from each of two loads as 16-bit lanes; packing works
// within each 128-bit half, so lanes 0-3 and 8-11 hold pixels 0-3 and 8-11 of the sixteen, lanes
// 4-7 and 12-15 pixels 4-7 and 12-15.
template <int kShift>
__m256i Channel(__m256i first, __m256i second) {
  const __m256i byte_mask = _mm256_set1_epi32(0xFF);
  return _mm256_packs_epi32(_mm256_and_si256(_mm256_srli_epi32(first, kShift), byte_mask),
                            _mm256_and_si256(_mm256_srli_epi32(second, kShift), byte_mask));
}

// (red_weight * R + green_weight * G + blue_weight * B + bias) >> shift, clamped to a byte.
__m256i Weighted(__m256i rg_low, __m256i rg_high, __m256i b0_low, __m256i b0_high,
                 __m256i rg_weights, __m256i b_weights, __m256i bias, __m128i shift) {
  const __m256i low =
      _mm256_sra_epi32(_mm256_add_epi32(_mm256_add_epi32(_mm256_madd_epi16(rg_low, rg_weights),
                                                         _mm256_madd_epi16(b0_low, b_weights)),
                                        bias),
                       shift);
  const __m256i high =
      _mm256_sra_epi32(_mm256_add_epi32(_mm256_add_epi32(_mm256_madd_epi16(rg_high, rg_weights),
                                                         _mm256_madd_epi16(b0_high, b_weights)),
                                        bias),
                       shift);
  const __m256i value = _mm256_packs_epi32(low, high);
  return _mm256_max_epi16(_mm256_min_epi16(value, _mm256_set1_epi16(255)), _mm256_setzero_si256());
}

__m256i Weights(int first, int second) {
  return _mm256_set1_epi32(static_cast<int>((static_cast<unsigned>(second) << 16) |
                                            (static_cast<unsigned>(first) & 0xFFFFu)));
}

// (a + b + 1) / 2 of the two 16-bit lanes of every 32-bit lane: a pixel pair.
__m256i PairMean(__m256i lanes) {
  const __m256i low = _mm256_and_si256(lanes, _mm256_set1_epi32(0xFFFF));
  const __m256i high = _mm256_srli_epi32(lanes, 16);
  return _mm256_srli_epi32(_mm256_add_epi32(_mm256_add_epi32(low, high), _mm256_set1_epi32(1)), 1);
}

// The constants of one conversion as vectors.
struct ConversionVectors {
  explicit ConversionVectors(const YuvConstants& constants)
      : y_rg(Weights(constants.y[0], constants.y[1])),
        y_b(Weights(constants.y[2], 0)),
        u_rg(Weights(constants.u[0], constants.u[1])),
        u_b(Weights(constants.u[2], 0)),
        v_rg(Weights(constants.v[0], constants.v[1])),
        v_b(Weights(constants.v[2], 0)),
        y_bias(_mm256_set1_epi32(constants.y_bias)),
        chroma_bias(_mm256_set1_epi32(constants.chroma_bias)),
        shift(_mm_cvtsi32_si128(constants.shift)) {}

  __m256i y_rg, y_b, u_rg, u_b, v_rg, v_b, y_bias, chroma_bias;
  __m128i shift;
};

// The eight YUY2 macro-pixels of sixteen BGRA pixels (two 32-byte loads), in place.
__m256i ConvertSixteen(const ConversionVectors& c, __m256i first, __m256i second) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i b = Channel<0>(first, second);
  const __m256i g = Channel<8>(first, second);
  const __m256i r = Channel<16>(first, second);
  const __m256i rg_low = _mm256_unpacklo_epi16(r, g);
  const __m256i rg_high = _mm256_unpackhi_epi16(r, g);
  const __m256i b0_low = _mm256_unpacklo_epi16(b, zero);
  const __m256i b0_high = _mm256_unpackhi_epi16(b, zero);
  const __m256i luma = Weighted(rg_low, rg_high, b0_low, b0_high, c.y_rg, c.y_b, c.y_bias, c.shift);
  const __m256i u =
      Weighted(rg_low, rg_high, b0_low, b0_high, c.u_rg, c.u_b, c.chroma_bias, c.shift);
  const __m256i v =
      Weighted(rg_low, rg_high, b0_low, b0_high, c.v_rg, c.v_b, c.chroma_bias, c.shift);
  // Lane 2k is the pair's U, lane 2k + 1 its V: the byte after each pixel's Y. The four
  // pixel groups come in the order 0 2 1 3 and are put back in place.
  const __m256i chroma = _mm256_or_si256(PairMean(u), _mm256_slli_epi32(PairMean(v), 16));
  const __m256i macro_pixels = _mm256_or_si256(luma, _mm256_slli_epi16(chroma, 8));
  return _mm256_permute4x64_epi64(macro_pixels, 0xD8);
}

// The sixteen weighted alpha bytes of the same pixels, in place.
__m128i WeightedAlphaSixteen(__m256i first, __m256i second, __m256i weight) {
  // Packing within each 128-bit half leaves the groups of four pixels in the order
  // 0 2 | 1 3 in the low 64 bits of each half; the permutation puts them back.
  const __m256i alpha =
      _mm256_packs_epi32(_mm256_srli_epi32(first, 24), _mm256_srli_epi32(second, 24));
  const __m256i weighted = _mm256_srli_epi16(_mm256_mullo_epi16(alpha, weight), 8);
  const __m256i bytes = _mm256_packus_epi16(weighted, _mm256_setzero_si256());
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 3, 6, 7);
  return _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(bytes, order));
}

}  // namespace

void BgraRowToYuy2Avx2(const YuvConstants& constants, const std::uint8_t* bgra, std::uint8_t* yuy2,
                       int width) {
  const ConversionVectors vectors(constants);
  int x = 0;
  for (; x + 16 <= width; x += 16) {
    const auto* in = reinterpret_cast<const __m256i*>(bgra + static_cast<std::ptrdiff_t>(x) * 4);
    _mm256_storeu_si256(
        reinterpret_cast<__m256i*>(yuy2 + static_cast<std::ptrdiff_t>(x) * 2),
        ConvertSixteen(vectors, _mm256_loadu_si256(in), _mm256_loadu_si256(in + 1)));
  }
  if (x < width) {
    BgraRowToYuy2Sse2(constants, bgra + static_cast<std::ptrdiff_t>(x) * 4,
                      yuy2 + static_cast<std::ptrdiff_t>(x) * 2, width - x);
  }
}

void BgraRowIntakeAvx2(const YuvConstants& constants, const std::uint8_t* bgra, std::uint8_t* yuy2,
                       std::uint8_t* mask, int width, int factor) {
  const ConversionVectors vectors(constants);
  const __m256i weight = _mm256_set1_epi16(static_cast<short>(factor));
  int x = 0;
  for (; x + 16 <= width; x += 16) {
    const auto* in = reinterpret_cast<const __m256i*>(bgra + static_cast<std::ptrdiff_t>(x) * 4);
    const __m256i first = _mm256_loadu_si256(in);
    const __m256i second = _mm256_loadu_si256(in + 1);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(yuy2 + static_cast<std::ptrdiff_t>(x) * 2),
                        ConvertSixteen(vectors, first, second));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(mask + x),
                     WeightedAlphaSixteen(first, second, weight));
  }
  if (x < width) {
    BgraRowIntakeSse2(constants, bgra + static_cast<std::ptrdiff_t>(x) * 4,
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
