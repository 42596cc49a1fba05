// AVX2 row kernel of the layer blend: sixteen pixels (32 frame bytes) a step. Each 16-bit lane
// holds one pixel, its Y in the low byte and its chroma in the high byte, and the pixel's
// weight serves both: the low bytes are masked out and multiplied, the high bytes shifted down
// and multiplied, and each product's byte that the shift by 8 keeps is put back in place.
// The rest of a row goes through the SSE2 kernel. Built with -mavx2; called only where
// HasAvx2() holds.
#include <immintrin.h>

#include <cstddef>

#include "picture/layer_blend.h"

namespace kelvo::picture {

void BlendLayerRowAvx2(std::uint8_t* frame, const std::uint8_t* values,
                       const std::uint16_t* weights, int width) {
  const __m256i low_bytes = _mm256_set1_epi16(0x00FF);
  const __m256i high_bytes = _mm256_set1_epi16(-256);
  std::ptrdiff_t x = 0;
  for (; x + 16 <= width; x += 16) {
    auto* f = reinterpret_cast<__m256i*>(frame + 2 * x);
    const __m256i pixels = _mm256_loadu_si256(f);
    const __m256i weight = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + x));
    // (b * weight) >> 8 of both bytes; each product is at most 255 * 256.
    const __m256i luma =
        _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_and_si256(pixels, low_bytes), weight), 8);
    const __m256i chroma =
        _mm256_and_si256(_mm256_mullo_epi16(_mm256_srli_epi16(pixels, 8), weight), high_bytes);
    _mm256_storeu_si256(
        f, _mm256_adds_epu8(_mm256_or_si256(luma, chroma),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values + 2 * x))));
  }
  if (x < width) {
    BlendLayerRowSse2Groups8(frame + 2 * x, values + 2 * x, weights + x,
                             static_cast<int>(width - x));
  }
}

}  // namespace kelvo::picture
