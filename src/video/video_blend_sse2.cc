// SSE2 forms of the blends: eight pixels (16 bytes) a step in 16-bit lanes; the rest of a row,
// including the two-pixel tail with its own formula, through the scalar routines.
#include <emmintrin.h>

#include "video/video_blend.h"

namespace kelvo::video {
namespace {

// ((F * frame_weight) >> 8) + ((I * image_weight) >> 8) on eight 16-bit lanes that hold F and
// I in their high bytes: the high half of (X << 8) * w is (X * w) >> 8 exactly, for weights
// up to 256.
__m128i Mix(__m128i frame_high, __m128i image_high, __m128i frame_weight, __m128i image_weight) {
  return _mm_add_epi16(_mm_mulhi_epu16(frame_high, frame_weight),
                       _mm_mulhi_epu16(image_high, image_weight));
}

// The low or high eight bytes of v, each in the high byte of a 16-bit lane.
__m128i HighBytesLow(__m128i v) { return _mm_unpacklo_epi8(_mm_setzero_si128(), v); }
__m128i HighBytesHigh(__m128i v) { return _mm_unpackhi_epi8(_mm_setzero_si128(), v); }

}  // namespace

void MaskedBlendRowSse2(std::uint8_t* frame, const std::uint8_t* image, const std::uint8_t* mask,
                        int width) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi16(256);
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    auto* f = reinterpret_cast<__m128i*>(frame + static_cast<std::ptrdiff_t>(x) * 2);
    const __m128i frame_bytes = _mm_loadu_si128(f);
    const __m128i image_bytes = _mm_loadu_si128(
        reinterpret_cast<const __m128i*>(image + static_cast<std::ptrdiff_t>(x) * 2));
    // Byte k of the macro-pixels takes mask byte k / 2.
    const __m128i mask_bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(mask + x));
    const __m128i weights = _mm_unpacklo_epi8(mask_bytes, mask_bytes);
    const __m128i weight_low = _mm_unpacklo_epi8(weights, zero);
    const __m128i weight_high = _mm_unpackhi_epi8(weights, zero);
    const __m128i low = Mix(HighBytesLow(frame_bytes), HighBytesLow(image_bytes),
                            _mm_sub_epi16(full, weight_low), weight_low);
    const __m128i high = Mix(HighBytesHigh(frame_bytes), HighBytesHigh(image_bytes),
                             _mm_sub_epi16(full, weight_high), weight_high);
    _mm_storeu_si128(f, _mm_packus_epi16(low, high));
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
    const __m128i frame_bytes = _mm_loadu_si128(f);
    const __m128i image_bytes = _mm_loadu_si128(
        reinterpret_cast<const __m128i*>(image + static_cast<std::ptrdiff_t>(x) * 2));
    const __m128i low =
        Mix(HighBytesLow(frame_bytes), HighBytesLow(image_bytes), frame_weight, image_weight);
    const __m128i high =
        Mix(HighBytesHigh(frame_bytes), HighBytesHigh(image_bytes), frame_weight, image_weight);
    _mm_storeu_si128(f, _mm_packus_epi16(low, high));
  }
  if (x < width) {
    ConstantBlendRowScalar(frame + static_cast<std::ptrdiff_t>(x) * 2,
                           image + static_cast<std::ptrdiff_t>(x) * 2, width - x, factor);
  }
}

}  // namespace kelvo::video
