// SSE2 forms of the blends: eight pixels (16 bytes) a step in 16-bit lanes; the rest of a row,
// including the two-pixel tail with its own formula, through the scalar routines. Key and alpha
// masks are mostly 0 or 255 over long runs: a step whose mask bytes are all 0 keeps the frame,
// and one whose mask bytes are all 255 takes (I * 255) >> 8, that is I - 1 (0 for 0).
#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "video/video_blend.h"

namespace kelvo::video {
namespace {

// The high half of (X << 8) * w is (X * w) >> 8 exactly, for bytes X and weights up to 256:
// each 16-bit lane holds one pixel, its Y in the low byte and its chroma in the high byte, so
// the Y moves up by a shift and the chroma is already there once the Y is masked off.
__m128i EvenBytesHigh(__m128i v) { return _mm_slli_epi16(v, 8); }
__m128i OddBytesHigh(__m128i v) { return _mm_and_si128(v, _mm_set1_epi16(-256)); }

// ((F * frame_weight) >> 8) + ((I * image_weight) >> 8) for every byte, the weights one a
// pixel (16-bit lane). Each sum fits a byte, since the two weights add up to 256.
__m128i Mix(__m128i frame, __m128i image, __m128i frame_weight, __m128i image_weight) {
  const __m128i even = _mm_add_epi16(_mm_mulhi_epu16(EvenBytesHigh(frame), frame_weight),
                                     _mm_mulhi_epu16(EvenBytesHigh(image), image_weight));
  const __m128i odd = _mm_add_epi16(_mm_mulhi_epu16(OddBytesHigh(frame), frame_weight),
                                    _mm_mulhi_epu16(OddBytesHigh(image), image_weight));
  return _mm_or_si128(even, _mm_slli_epi16(odd, 8));
}

}  // namespace

void MaskedBlendRowSse2(std::uint8_t* frame, const std::uint8_t* image, const std::uint8_t* mask,
                        int width) {
  const __m128i full = _mm_set1_epi16(256);
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    auto* f = reinterpret_cast<__m128i*>(frame + static_cast<std::ptrdiff_t>(x) * 2);
    const __m128i image_bytes = _mm_loadu_si128(
        reinterpret_cast<const __m128i*>(image + static_cast<std::ptrdiff_t>(x) * 2));
    std::uint64_t mask_bytes = 0;
    std::memcpy(&mask_bytes, mask + x, sizeof mask_bytes);
    if (mask_bytes == 0) {
      continue;
    }
    if (mask_bytes == ~std::uint64_t{0}) {
      _mm_storeu_si128(f, _mm_subs_epu8(image_bytes, _mm_set1_epi8(1)));
      continue;
    }
    // Pixel p's mask byte in lane p serves both of its bytes.
    const __m128i weight = _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<long long>(mask_bytes)),
                                             _mm_setzero_si128());
    _mm_storeu_si128(f, Mix(_mm_loadu_si128(f), image_bytes, _mm_sub_epi16(full, weight), weight));
  }
  if (x < width) {
    MaskedBlendRowScalar(frame + static_cast<std::ptrdiff_t>(x) * 2,
                         image + static_cast<std::ptrdiff_t>(x) * 2, mask + x, width - x);
  }
}

void ConstantBlendRowSse2(std::uint8_t* frame, const std::uint8_t* image, int width, int factor) {
  const __m128i frame_weight = _mm_set1_epi16(static_cast<short>(factor));
  const __m128i image_weight = _mm_set1_epi16(static_cast<short>(256 - factor));
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    auto* f = reinterpret_cast<__m128i*>(frame + static_cast<std::ptrdiff_t>(x) * 2);
    const __m128i image_bytes = _mm_loadu_si128(
        reinterpret_cast<const __m128i*>(image + static_cast<std::ptrdiff_t>(x) * 2));
    _mm_storeu_si128(f, Mix(_mm_loadu_si128(f), image_bytes, frame_weight, image_weight));
  }
  if (x < width) {
    ConstantBlendRowScalar(frame + static_cast<std::ptrdiff_t>(x) * 2,
                           image + static_cast<std::ptrdiff_t>(x) * 2, width - x, factor);
  }
}

}  // namespace kelvo::video
