// SSE2 row kernel of the picture conversion. Each 32-bit pixel B, G, R, A is split into the
// 16-bit pairs (B, R) and (G, A), whose multiply-adds with coefficient pairs give the 32-bit
// luma and chroma sums of four pixels at once. The row goes in groups of 8 pixels, then one
// group of 4 and one final pair; the groups of 8 take the rounded mean of the pair's U and V,
// the rest the halved sum of the chroma terms or the mean, as the scalar row does.
#include <emmintrin.h>

#include <cstddef>
#include <cstring>

#include "picture/picture_conversion.h"

namespace kelvo::picture {
namespace {

// Coefficient pairs in 32-bit lanes: the low 16 bits multiply B (or G), the high 16 R (or A).
inline __m128i Coefficients(std::int16_t low, std::int16_t high) {
  return _mm_set1_epi32(static_cast<std::int32_t>(static_cast<std::uint16_t>(low)) |
                        (static_cast<std::int32_t>(high) * 65536));
}

// Four pixels converted: in 32-bit lanes, luma, chroma (U for even pixels, V for odd) and
// opacity, each 0 to 256.
struct FourPixels {
  __m128i y;
  __m128i chroma;
  __m128i alpha;
};

// The constants in the lanes the conversion uses, set up once a row.
struct Lanes {
  explicit Lanes(const YuvConstants& c)
      : y_blue_red(Coefficients(c.y[2], c.y[0])),
        y_green(Coefficients(c.y[1], 0)),
        u_blue_red(Coefficients(c.u[2], c.u[0])),
        u_green(Coefficients(c.u[1], 0)),
        v_blue_red(Coefficients(c.v[2], c.v[0])),
        v_green(Coefficients(c.v[1], 0)),
        y_bias(_mm_set1_epi32(c.y_bias)),
        chroma_bias(_mm_set1_epi32(c.chroma_bias)),
        pair_bias(_mm_set1_epi32(2 * c.chroma_bias)),
        shift(_mm_cvtsi32_si128(c.shift)),
        pair_shift(_mm_cvtsi32_si128(c.shift + 1)) {}
  __m128i y_blue_red;
  __m128i y_green;
  __m128i u_blue_red;
  __m128i u_green;
  __m128i v_blue_red;
  __m128i v_green;
  __m128i y_bias;
  __m128i chroma_bias;
  __m128i pair_bias;
  __m128i shift;
  __m128i pair_shift;
};

template <bool kMeanChroma>
inline FourPixels ConvertFour(__m128i bgra, __m128i k, const Lanes& c) {
  const __m128i low_bytes = _mm_set1_epi16(0x00FF);
  const __m128i blue_red = _mm_and_si128(bgra, low_bytes);
  const __m128i green_alpha = _mm_srli_epi16(bgra, 8);

  const __m128i y_sum =
      _mm_add_epi32(_mm_madd_epi16(blue_red, c.y_blue_red), _mm_madd_epi16(green_alpha, c.y_green));
  const __m128i su =
      _mm_add_epi32(_mm_madd_epi16(blue_red, c.u_blue_red), _mm_madd_epi16(green_alpha, c.u_green));
  const __m128i sv =
      _mm_add_epi32(_mm_madd_epi16(blue_red, c.v_blue_red), _mm_madd_epi16(green_alpha, c.v_green));

  __m128i u = _mm_setzero_si128();
  __m128i v = _mm_setzero_si128();
  if constexpr (kMeanChroma) {
    // Per pixel (sum + bias) >> shift lies within 0 to 255 for any B, G, R, so it needs no
    // clamp; then (first + second + 1) >> 1 in lanes 0 and 2.
    const __m128i one = _mm_set1_epi32(1);
    const __m128i u_each = _mm_sra_epi32(_mm_add_epi32(su, c.chroma_bias), c.shift);
    const __m128i v_each = _mm_sra_epi32(_mm_add_epi32(sv, c.chroma_bias), c.shift);
    u = _mm_srai_epi32(_mm_add_epi32(_mm_add_epi32(u_each, _mm_srli_epi64(u_each, 32)), one), 1);
    v = _mm_srai_epi32(_mm_add_epi32(_mm_add_epi32(v_each, _mm_srli_epi64(v_each, 32)), one), 1);
  } else {
    // (first + second + 2 * bias) >> (shift + 1) in lanes 0 and 2; also within 0 to 255.
    const __m128i u_pair = _mm_add_epi32(_mm_add_epi32(su, _mm_srli_epi64(su, 32)), c.pair_bias);
    const __m128i v_pair = _mm_add_epi32(_mm_add_epi32(sv, _mm_srli_epi64(sv, 32)), c.pair_bias);
    u = _mm_sra_epi32(u_pair, c.pair_shift);
    v = _mm_sra_epi32(v_pair, c.pair_shift);
  }
  const __m128i even_lanes = _mm_set_epi32(0, -1, 0, -1);

  FourPixels out{};
  out.y = _mm_sra_epi32(_mm_add_epi32(y_sum, c.y_bias), c.shift);
  out.chroma = _mm_or_si128(_mm_and_si128(u, even_lanes), _mm_slli_epi64(v, 32));
  // ((A * k) >> 8) + 1 with bit 0 cleared; A * k fits the low 16 bits of the lane.
  const __m128i alpha = _mm_srli_epi32(bgra, 24);
  const __m128i scaled =
      _mm_add_epi32(_mm_srli_epi32(_mm_mullo_epi16(alpha, k), 8), _mm_set1_epi32(1));
  out.alpha = _mm_andnot_si128(_mm_set1_epi32(1), scaled);
  return out;
}

// Values (Y * a >> 8 in the low byte, chroma * a >> 8 in the high byte of each 16-bit lane)
// and weights 256 - a, for 16-bit lanes of luma, chroma and opacity.
inline void LayerWords(__m128i y, __m128i chroma, __m128i alpha, __m128i* values,
                       __m128i* weights) {
  const __m128i y_scaled = _mm_srli_epi16(_mm_mullo_epi16(y, alpha), 8);
  const __m128i c_scaled = _mm_srli_epi16(_mm_mullo_epi16(chroma, alpha), 8);
  *values = _mm_or_si128(y_scaled, _mm_slli_epi16(c_scaled, 8));
  *weights = _mm_sub_epi16(_mm_set1_epi16(256), alpha);
}

inline void ConvertEight(const std::uint8_t* pixels, __m128i k, const Lanes& c,
                         std::uint8_t* values, std::uint16_t* weights) {
  const FourPixels first =
      ConvertFour<true>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels)), k, c);
  const FourPixels second =
      ConvertFour<true>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 16)), k, c);
  __m128i value_words;
  __m128i weight_words;
  LayerWords(_mm_packs_epi32(first.y, second.y), _mm_packs_epi32(first.chroma, second.chroma),
             _mm_packs_epi32(first.alpha, second.alpha), &value_words, &weight_words);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(values), value_words);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(weights), weight_words);
}

// Four pixels, or with pair_only a single pair (lanes 2 and 3 then hold zeros and are not
// stored), with the chroma of the row's tail: the halved sums or the means.
template <bool kMeanChroma>
inline void ConvertTail(const std::uint8_t* pixels, bool pair_only, __m128i k, const Lanes& c,
                        std::uint8_t* values, std::uint16_t* weights) {
  const __m128i bgra = pair_only ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixels))
                                 : _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
  const FourPixels four = ConvertFour<kMeanChroma>(bgra, k, c);
  __m128i value_words;
  __m128i weight_words;
  LayerWords(_mm_packs_epi32(four.y, four.y), _mm_packs_epi32(four.chroma, four.chroma),
             _mm_packs_epi32(four.alpha, four.alpha), &value_words, &weight_words);
  if (pair_only) {
    const std::int32_t value_bytes = _mm_cvtsi128_si32(value_words);
    const std::int32_t weight_bytes = _mm_cvtsi128_si32(weight_words);
    std::memcpy(values, &value_bytes, 4);
    std::memcpy(weights, &weight_bytes, 4);
  } else {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(values), value_words);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(weights), weight_words);
  }
}

}  // namespace

void PictureRowToLayerSse2(const YuvConstants& constants, const std::uint8_t* pixels, int width,
                           std::int32_t k, std::uint8_t* values, std::uint16_t* weights) {
  const __m128i factor = _mm_set1_epi32(k);
  const Lanes lanes(constants);
  std::ptrdiff_t x = 0;
  for (; x + 8 <= width; x += 8) {
    ConvertEight(pixels + 4 * x, factor, lanes, values + 2 * x, weights + x);
  }
  const auto tail = constants.halved_sum_tail ? &ConvertTail<false> : &ConvertTail<true>;
  if (x + 4 <= width) {
    tail(pixels + 4 * x, false, factor, lanes, values + 2 * x, weights + x);
    x += 4;
  }
  if (x + 2 <= width) {
    tail(pixels + 4 * x, true, factor, lanes, values + 2 * x, weights + x);
  }
}

}  // namespace kelvo::picture
