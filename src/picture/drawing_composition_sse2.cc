// SSE2 row kernel of the keyed drawing composition: 4 pixels (8 bytes) a step. A key pixel's
// bytes become min(255, (v * h >> 8) + ((256 - h) * k >> 8)) and its weight
// (w * (h >> 1)) >> 7, any other pixel takes the drawing's bytes and weight 0; the mask
// selects between the two for each byte and each pixel.
#include <emmintrin.h>

#include <cstddef>
#include <cstring>

#include "picture/drawing_composition.h"

namespace kelvo::picture {
namespace {

struct Constants {
  __m128i share;         // h in 16-bit lanes
  __m128i key_part;      // (256 - h) * k >> 8 for Y U Y V Y U Y V, in 16-bit lanes
  __m128i weight_share;  // h >> 1 in 16-bit lanes
};

// 4 pixels: values and source 8 bytes, mask 8 bytes, weights 4 lanes, all in the low halves.
inline void ComposeFour(__m128i* values, __m128i* weights, __m128i source, __m128i mask,
                        const Constants& c) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i wide = _mm_unpacklo_epi8(*values, zero);
  const __m128i mixed16 =
      _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(wide, c.share), 8), c.key_part);
  const __m128i mixed = _mm_packus_epi16(mixed16, mixed16);
  *values = _mm_or_si128(_mm_and_si128(mask, mixed), _mm_andnot_si128(mask, source));
  // Both mask bytes of a pixel are alike, so each 16-bit lane of the mask is the pixel's.
  const __m128i scaled = _mm_srli_epi16(_mm_mullo_epi16(*weights, c.weight_share), 7);
  *weights = _mm_and_si128(mask, scaled);
}

inline __m128i Load64(const void* p) { return _mm_loadl_epi64(static_cast<const __m128i*>(p)); }

inline __m128i Load32(const void* p) {
  std::int32_t word = 0;
  std::memcpy(&word, p, 4);
  return _mm_cvtsi32_si128(word);
}

inline void Store32(void* p, __m128i value) {
  const std::int32_t word = _mm_cvtsi128_si32(value);
  std::memcpy(p, &word, 4);
}

}  // namespace

void ComposeKeyedRowSse2(std::uint8_t* values, std::uint16_t* weights, const std::uint8_t* source,
                         const std::uint8_t* mask, int width, std::int32_t share,
                         const std::array<std::uint8_t, 4>& key) {
  Constants c{};
  c.share = _mm_set1_epi16(static_cast<std::int16_t>(share));
  const auto key_part = [&](int b) {
    return static_cast<std::int16_t>(((256 - share) * key[static_cast<std::size_t>(b)]) >> 8);
  };
  c.key_part = _mm_setr_epi16(key_part(0), key_part(1), key_part(2), key_part(3), key_part(0),
                              key_part(1), key_part(2), key_part(3));
  c.weight_share = _mm_set1_epi16(static_cast<std::int16_t>(share >> 1));
  std::ptrdiff_t x = 0;
  for (; x + 4 <= width; x += 4) {
    __m128i value = Load64(values + 2 * x);
    __m128i weight = Load64(weights + x);
    ComposeFour(&value, &weight, Load64(source + 2 * x), Load64(mask + 2 * x), c);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(values + 2 * x), value);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(weights + x), weight);
  }
  if (x + 2 <= width) {
    __m128i value = Load32(values + 2 * x);
    __m128i weight = Load32(weights + x);
    ComposeFour(&value, &weight, Load32(source + 2 * x), Load32(mask + 2 * x), c);
    Store32(values + 2 * x, value);
    Store32(weights + x, weight);
    x += 2;
  }
  if (x < width) {
    ComposeKeyedRowScalar(values + 2 * x, weights + x, source + 2 * x, mask + 2 * x,
                          static_cast<int>(width - x), share, key);
  }
}

}  // namespace kelvo::picture
