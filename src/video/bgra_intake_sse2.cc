// SSE2 forms of the BGRA routines: eight pixels a step, the rest of a row through the
// scalar routines. Rows need not be aligned; nothing is read past a row's last pixel.
#include <emmintrin.h>

#include "video/bgra_intake.h"

namespace kelvo::video {
namespace {

// One byte channel of eight BGRA pixels (two 16-byte loads) as eight 16-bit lanes.
template <int kShift>
__m128i Channel(__m128i first, __m128i second) {
  const __m128i byte_mask = _mm_set1_epi32(0xFF);
  return _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(first, kShift), byte_mask),
                         _mm_and_si128(_mm_srli_epi32(second, kShift), byte_mask));
}

// (red_weight * R + green_weight * G + blue_weight * B + bias) >> shift, clamped to a byte,
// for eight pixels. rg holds R and G interleaved, b0 holds B and 0 interleaved.
__m128i Weighted(__m128i rg_low, __m128i rg_high, __m128i b0_low, __m128i b0_high,
                 __m128i rg_weights, __m128i b_weights, __m128i bias, __m128i shift) {
  const __m128i low = _mm_sra_epi32(_mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(rg_low, rg_weights),
                                                                _mm_madd_epi16(b0_low, b_weights)),
                                                  bias),
                                    shift);
  const __m128i high = _mm_sra_epi32(
      _mm_add_epi32(
          _mm_add_epi32(_mm_madd_epi16(rg_high, rg_weights), _mm_madd_epi16(b0_high, b_weights)),
          bias),
      shift);
  const __m128i value = _mm_packs_epi32(low, high);
  return _mm_max_epi16(_mm_min_epi16(value, _mm_set1_epi16(255)), _mm_setzero_si128());
}

__m128i Weights(int first, int second) {
  const auto a = static_cast<short>(first);
  const auto b = static_cast<short>(second);
  return _mm_setr_epi16(a, b, a, b, a, b, a, b);
}

// (a + b + 1) / 2 of the two 16-bit lanes of every 32-bit lane.
__m128i PairMean(__m128i lanes) {
  const __m128i low = _mm_and_si128(lanes, _mm_set1_epi32(0xFFFF));
  const __m128i high = _mm_srli_epi32(lanes, 16);
  return _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(low, high), _mm_set1_epi32(1)), 1);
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
        y_bias(_mm_set1_epi32(constants.y_bias)),
        chroma_bias(_mm_set1_epi32(constants.chroma_bias)),
        shift(_mm_cvtsi32_si128(constants.shift)) {}

  __m128i y_rg, y_b, u_rg, u_b, v_rg, v_b, y_bias, chroma_bias, shift;
};

// The four YUY2 macro-pixels of eight BGRA pixels (two 16-byte loads).
__m128i ConvertEight(const ConversionVectors& c, __m128i first, __m128i second) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i b = Channel<0>(first, second);
  const __m128i g = Channel<8>(first, second);
  const __m128i r = Channel<16>(first, second);
  const __m128i rg_low = _mm_unpacklo_epi16(r, g);
  const __m128i rg_high = _mm_unpackhi_epi16(r, g);
  const __m128i b0_low = _mm_unpacklo_epi16(b, zero);
  const __m128i b0_high = _mm_unpackhi_epi16(b, zero);
  const __m128i luma = Weighted(rg_low, rg_high, b0_low, b0_high, c.y_rg, c.y_b, c.y_bias, c.shift);
  const __m128i u =
      Weighted(rg_low, rg_high, b0_low, b0_high, c.u_rg, c.u_b, c.chroma_bias, c.shift);
  const __m128i v =
      Weighted(rg_low, rg_high, b0_low, b0_high, c.v_rg, c.v_b, c.chroma_bias, c.shift);
  // Lane 2k is the pair's U, lane 2k + 1 its V: the byte after each pixel's Y.
  const __m128i chroma = _mm_or_si128(PairMean(u), _mm_slli_epi32(PairMean(v), 16));
  return _mm_or_si128(luma, _mm_slli_epi16(chroma, 8));
}

// The alpha bytes of eight BGRA pixels (two 16-byte loads), times weight, >> 8, as eight
// 16-bit lanes.
__m128i WeightedAlphaEight(__m128i first, __m128i second, __m128i weight) {
  const __m128i alpha = _mm_packs_epi32(_mm_srli_epi32(first, 24), _mm_srli_epi32(second, 24));
  return _mm_srli_epi16(_mm_mullo_epi16(alpha, weight), 8);
}

}  // namespace

void BgraRowToYuy2Sse2(const YuvConstants& constants, const std::uint8_t* bgra, std::uint8_t* yuy2,
                       int width) {
  const ConversionVectors vectors(constants);
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    const auto* in = reinterpret_cast<const __m128i*>(bgra + static_cast<std::ptrdiff_t>(x) * 4);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(yuy2 + static_cast<std::ptrdiff_t>(x) * 2),
                     ConvertEight(vectors, _mm_loadu_si128(in), _mm_loadu_si128(in + 1)));
  }
  if (x < width) {
    BgraRowToYuy2Scalar(constants, bgra + static_cast<std::ptrdiff_t>(x) * 4,
                        yuy2 + static_cast<std::ptrdiff_t>(x) * 2, width - x);
  }
}

void BgraRowIntakeSse2(const YuvConstants& constants, const std::uint8_t* bgra, std::uint8_t* yuy2,
                       std::uint8_t* mask, int width, int factor) {
  const ConversionVectors vectors(constants);
  const __m128i weight = _mm_set1_epi16(static_cast<short>(factor));
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    const auto* in = reinterpret_cast<const __m128i*>(bgra + static_cast<std::ptrdiff_t>(x) * 4);
    const __m128i first = _mm_loadu_si128(in);
    const __m128i second = _mm_loadu_si128(in + 1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(yuy2 + static_cast<std::ptrdiff_t>(x) * 2),
                     ConvertEight(vectors, first, second));
    _mm_storel_epi64(
        reinterpret_cast<__m128i*>(mask + x),
        _mm_packus_epi16(WeightedAlphaEight(first, second, weight), _mm_setzero_si128()));
  }
  if (x < width) {
    BgraRowIntakeScalar(constants, bgra + static_cast<std::ptrdiff_t>(x) * 4,
                        yuy2 + static_cast<std::ptrdiff_t>(x) * 2, mask + x, width - x, factor);
  }
}

void ExtractAlphaRowSse2(const std::uint8_t* bgra, std::uint8_t* mask, int width, int factor) {
  // Sixteen pixels (four loads, one full store) a step: the alpha bytes shifted down to the
  // low byte of their 32-bit lanes, packed to 16 bits, weighted, packed to bytes.
  const __m128i weight = _mm_set1_epi16(static_cast<short>(factor));
  const auto eight = [weight](const __m128i* in) {
    return WeightedAlphaEight(_mm_loadu_si128(in), _mm_loadu_si128(in + 1), weight);
  };
  int x = 0;
  for (; x + 16 <= width; x += 16) {
    const auto* in = reinterpret_cast<const __m128i*>(bgra + static_cast<std::ptrdiff_t>(x) * 4);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(mask + x),
                     _mm_packus_epi16(eight(in), eight(in + 2)));
  }
  if (x + 8 <= width) {
    const auto* in = reinterpret_cast<const __m128i*>(bgra + static_cast<std::ptrdiff_t>(x) * 4);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(mask + x),
                     _mm_packus_epi16(eight(in), _mm_setzero_si128()));
    x += 8;
  }
  if (x < width) {
    ExtractAlphaRowScalar(bgra + static_cast<std::ptrdiff_t>(x) * 4, mask + x, width - x, factor);
  }
}

}  // namespace kelvo::video
