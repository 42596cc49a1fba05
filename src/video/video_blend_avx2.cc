// AVX2 form of the constant blend: sixteen pixels (32 bytes) a step in 16-bit lanes, the rest
// of a row through the SSE2 routine. Built with -mavx2; called only where HasAvx2() holds.
#include <immintrin.h>

#include "video/video_blend.h"

namespace kelvo::video {
namespace {

// ((F * frame_weight) >> 8) + ((I * image_weight) >> 8) on lanes holding F and I in their high
// bytes, as in the SSE2 form. Unpacking and packing work within each 128-bit half, so the
// bytes come back in their order.
__m256i Mix(__m256i frame_high, __m256i image_high, __m256i frame_weight, __m256i image_weight) {
  return _mm256_add_epi16(_mm256_mulhi_epu16(frame_high, frame_weight),
                          _mm256_mulhi_epu16(image_high, image_weight));
}

}  // namespace

void ConstantBlendRowAvx2(std::uint8_t* frame, const std::uint8_t* image, int width, int factor) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i frame_weight = _mm256_set1_epi16(static_cast<short>(factor));
  const __m256i image_weight = _mm256_set1_epi16(static_cast<short>(256 - factor));
  int x = 0;
  for (; x + 16 <= width; x += 16) {
    auto* f = reinterpret_cast<__m256i*>(frame + static_cast<std::ptrdiff_t>(x) * 2);
    const __m256i frame_bytes = _mm256_loadu_si256(f);
    const __m256i image_bytes = _mm256_loadu_si256(
        reinterpret_cast<const __m256i*>(image + static_cast<std::ptrdiff_t>(x) * 2));
    const __m256i low = Mix(_mm256_unpacklo_epi8(zero, frame_bytes),
                            _mm256_unpacklo_epi8(zero, image_bytes), frame_weight, image_weight);
    const __m256i high = Mix(_mm256_unpackhi_epi8(zero, frame_bytes),
                             _mm256_unpackhi_epi8(zero, image_bytes), frame_weight, image_weight);
    _mm256_storeu_si256(f, _mm256_packus_epi16(low, high));
  }
  if (x < width) {
    ConstantBlendRowSse2(frame + static_cast<std::ptrdiff_t>(x) * 2,
                         image + static_cast<std::ptrdiff_t>(x) * 2, width - x, factor);
  }
}

}  // namespace kelvo::video
