// AVX2 forms of the blends: sixteen pixels (32 bytes) a step in 16-bit lanes, one pixel a
// lane as in the SSE2 forms, with the same shortcuts for masks all 0 or all 255; the rest of a
// row through the SSE2 routines. Built with -mavx2; called only where HasAvx2() holds.
#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "video/video_blend.h"

namespace kelvo::video {
namespace {

__m256i EvenBytesHigh(__m256i v) { return _mm256_slli_epi16(v, 8); }
__m256i OddBytesHigh(__m256i v) { return _mm256_and_si256(v, _mm256_set1_epi16(-256)); }

// ((F * frame_weight) >> 8) + ((I * image_weight) >> 8) for every byte: the high half of
// (X << 8) * w is (X * w) >> 8 exactly for weights up to 256.
__m256i Mix(__m256i frame, __m256i image, __m256i frame_weight, __m256i image_weight) {
  const __m256i even = _mm256_add_epi16(_mm256_mulhi_epu16(EvenBytesHigh(frame), frame_weight),
                                        _mm256_mulhi_epu16(EvenBytesHigh(image), image_weight));
  const __m256i odd = _mm256_add_epi16(_mm256_mulhi_epu16(OddBytesHigh(frame), frame_weight),
                                       _mm256_mulhi_epu16(OddBytesHigh(image), image_weight));
  return _mm256_or_si256(even, _mm256_slli_epi16(odd, 8));
}

__m256i LoadBytes(const std::uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

}  // namespace

void MaskedBlendRowAvx2(std::uint8_t* frame, const std::uint8_t* image, const std::uint8_t* mask,
                        int width) {
  const __m256i full = _mm256_set1_epi16(256);
  int x = 0;
  for (; x + 16 <= width; x += 16) {
    std::uint8_t* f = frame + static_cast<std::ptrdiff_t>(x) * 2;
    std::uint64_t halves[2] = {};
    std::memcpy(halves, mask + x, sizeof halves);
    if ((halves[0] | halves[1]) == 0) {
      continue;
    }
    const __m256i image_bytes = LoadBytes(image + static_cast<std::ptrdiff_t>(x) * 2);
    if ((halves[0] & halves[1]) == ~std::uint64_t{0}) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(f),
                          _mm256_subs_epu8(image_bytes, _mm256_set1_epi8(1)));
      continue;
    }
    // Pixel p's mask byte in lane p serves both of its bytes.
    const __m256i weight =
        _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + x)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(f),
                        Mix(LoadBytes(f), image_bytes, _mm256_sub_epi16(full, weight), weight));
  }
  if (x < width) {
    MaskedBlendRowSse2(frame + static_cast<std::ptrdiff_t>(x) * 2,
                       image + static_cast<std::ptrdiff_t>(x) * 2, mask + x, width - x);
  }
}

void ConstantBlendRowAvx2(std::uint8_t* frame, const std::uint8_t* image, int width, int factor) {
  const __m256i frame_weight = _mm256_set1_epi16(static_cast<short>(factor));
  const __m256i image_weight = _mm256_set1_epi16(static_cast<short>(256 - factor));
  int x = 0;
  for (; x + 16 <= width; x += 16) {
    std::uint8_t* f = frame + static_cast<std::ptrdiff_t>(x) * 2;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(f),
                        Mix(LoadBytes(f), LoadBytes(image + static_cast<std::ptrdiff_t>(x) * 2),
                            frame_weight, image_weight));
  }
  if (x < width) {
    ConstantBlendRowSse2(frame + static_cast<std::ptrdiff_t>(x) * 2,
                         image + static_cast<std::ptrdiff_t>(x) * 2, width - x, factor);
  }
}

}  // namespace kelvo::video
