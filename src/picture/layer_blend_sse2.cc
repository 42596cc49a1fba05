// SSE2 row kernels of the layer blend: frame bytes zero-extended to 16 bits, multiplied by
// their pixel's weight (each weight serving the pixel's two bytes), shifted right by 8, packed
// back and added to the values with unsigned saturation. Rows need not be aligned.
#include <emmintrin.h>

#include <cstddef>
#include <cstring>

#include "picture/layer_blend.h"

namespace kelvo::picture {
namespace {

// Blends 4 pixels (8 bytes) with their 4 weights, given as 16-bit lanes w0 w0 w1 w1 ...
inline __m128i BlendFour(__m128i frame8, __m128i values8, __m128i weights) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i wide = _mm_unpacklo_epi8(frame8, zero);
  const __m128i scaled = _mm_srli_epi16(_mm_mullo_epi16(wide, weights), 8);
  return _mm_adds_epu8(_mm_packus_epi16(scaled, scaled), values8);
}

// 4 weights from memory, each doubled for the two bytes of its pixel.
inline __m128i LoadFourWeights(const std::uint16_t* weights) {
  const __m128i four = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(weights));
  return _mm_unpacklo_epi16(four, four);
}

inline void BlendFourAt(std::uint8_t* frame, const std::uint8_t* values,
                        const std::uint16_t* weights) {
  auto* f = reinterpret_cast<__m128i*>(frame);
  const __m128i blended =
      BlendFour(_mm_loadl_epi64(f), _mm_loadl_epi64(reinterpret_cast<const __m128i*>(values)),
                LoadFourWeights(weights));
  _mm_storel_epi64(f, blended);
}

// One pixel pair through 32-bit loads and stores, so no byte past it is touched.
inline void BlendPairAt(std::uint8_t* frame, const std::uint8_t* values,
                        const std::uint16_t* weights) {
  std::int32_t frame4 = 0;
  std::int32_t values4 = 0;
  std::int32_t weights2 = 0;
  std::memcpy(&frame4, frame, 4);
  std::memcpy(&values4, values, 4);
  std::memcpy(&weights2, weights, 4);
  const __m128i two = _mm_cvtsi32_si128(weights2);
  const __m128i blended = BlendFour(_mm_cvtsi32_si128(frame4), _mm_cvtsi32_si128(values4),
                                    _mm_unpacklo_epi16(two, two));
  const std::int32_t result = _mm_cvtsi128_si32(blended);
  std::memcpy(frame, &result, 4);
}

// Whatever is left after the groups: pairs, then a last single pixel of an odd width.
inline void BlendTail(std::uint8_t* frame, const std::uint8_t* values, const std::uint16_t* weights,
                      std::ptrdiff_t x, std::ptrdiff_t width) {
  for (; x + 2 <= width; x += 2) {
    BlendPairAt(frame + 2 * x, values + 2 * x, weights + x);
  }
  if (x < width) {
    BlendLayerRowScalar(frame + 2 * x, values + 2 * x, weights + x, static_cast<int>(width - x));
  }
}

}  // namespace

void BlendLayerRowSse2Groups4(std::uint8_t* frame, const std::uint8_t* values,
                              const std::uint16_t* weights, int width) {
  std::ptrdiff_t x = 0;
  for (; x + 4 <= width; x += 4) {
    BlendFourAt(frame + 2 * x, values + 2 * x, weights + x);
  }
  BlendTail(frame, values, weights, x, width);
}

void BlendLayerRowSse2Groups8(std::uint8_t* frame, const std::uint8_t* values,
                              const std::uint16_t* weights, int width) {
  // One pixel a 16-bit lane, its weight in the same lane: the low (Y) bytes are masked out
  // and multiplied, the high (chroma) bytes shifted down and multiplied, and the byte of each
  // product that the shift by 8 keeps is put back in place. No unpacking or packing.
  const __m128i low_bytes = _mm_set1_epi16(0x00FF);
  const __m128i high_bytes = _mm_set1_epi16(-256);
  std::ptrdiff_t x = 0;
  for (; x + 8 <= width; x += 8) {
    auto* f = reinterpret_cast<__m128i*>(frame + 2 * x);
    const __m128i pixels = _mm_loadu_si128(f);
    const __m128i weight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + x));
    const __m128i luma =
        _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(pixels, low_bytes), weight), 8);
    const __m128i chroma =
        _mm_and_si128(_mm_mullo_epi16(_mm_srli_epi16(pixels, 8), weight), high_bytes);
    _mm_storeu_si128(
        f, _mm_adds_epu8(_mm_or_si128(luma, chroma),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + 2 * x))));
  }
  if (x + 4 <= width) {
    BlendFourAt(frame + 2 * x, values + 2 * x, weights + x);
    x += 4;
  }
  BlendTail(frame, values, weights, x, width);
}

}  // namespace kelvo::picture
