// SSE2 row kernel of the marquee blend: eight pixels (16 frame bytes) a step. Each 16-bit lane
// is blended twice, once with the weights of the pair's first pixel and once with the
// second's; luma lanes take their own pixel's result, chroma lanes the rounded mean of both.
#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "text/marquee_blend.h"

namespace kelvo::text {
namespace {

inline __m128i Select(__m128i mask, __m128i when_set, __m128i otherwise) {
  return _mm_or_si128(_mm_and_si128(mask, when_set), _mm_andnot_si128(mask, otherwise));
}

// Lanes Y0 U Y1 V Y2 U Y3 V of a colour.
inline __m128i ColourLanes(const MarqueeYuv& c) {
  return _mm_setr_epi16(static_cast<short>(c.y), static_cast<short>(c.u), static_cast<short>(c.y),
                        static_cast<short>(c.v), static_cast<short>(c.y), static_cast<short>(c.u),
                        static_cast<short>(c.y), static_cast<short>(c.v));
}

// 0xFF for each of eight pixels whose mask pixel (3 bytes each) is text.
inline __m128i TextPixels(const std::uint8_t* mask_row) {
  std::uint64_t firsts = 0;
  for (int k = 0; k < 8; ++k) {
    firsts |= static_cast<std::uint64_t>(mask_row[3 * k]) << (8 * k);
  }
  const __m128i bytes = _mm_cvtsi64_si128(static_cast<long long>(firsts));
  const __m128i zero = _mm_cmpeq_epi8(bytes, _mm_setzero_si128());
  return _mm_andnot_si128(zero, _mm_set1_epi8(-1));
}

struct Lanes {
  __m128i text_weight;
  __m128i other_weight;
  __m128i text_add;
  __m128i other_add;
};

// Blends four pixels (8 lanes) of x with per-lane selection mask.
inline __m128i BlendLanes(__m128i x, __m128i is_text, const Lanes& lanes) {
  const __m128i weight = Select(is_text, lanes.text_weight, lanes.other_weight);
  const __m128i add = Select(is_text, lanes.text_add, lanes.other_add);
  return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(x, weight), 8), add);
}

}  // namespace

void MarqueeBlendRowSse2(std::uint8_t* frame_row, const std::uint8_t* mask_row, int count,
                         int grouped_end, const MarqueeBlendColors& colors) {
  const Lanes lanes{_mm_set1_epi16(static_cast<short>(colors.text_weight)),
                    _mm_set1_epi16(static_cast<short>(colors.other_weight)),
                    ColourLanes(colors.text), ColourLanes(colors.other)};
  const __m128i zero = _mm_setzero_si128();
  const __m128i luma_bytes = _mm_set1_epi16(0x00FF);
  int x = 0;
  for (; x + 8 <= grouped_end; x += 8) {
    auto* p = reinterpret_cast<__m128i*>(frame_row + 2 * x);
    const __m128i frame = _mm_loadu_si128(p);
    const __m128i text = TextPixels(mask_row + 3 * x);
    const __m128i text16 = _mm_unpacklo_epi8(text, text);  // pixels 0..7, one lane each
    // Lanes Y0 U Y1 V ... of pixels 0-3 and 4-7 take the first pixel's class for every lane
    // but the second luma (first), or the second pixel's class for every lane but the first
    // luma (second).
    const __m128i low = _mm_shuffle_epi32(text16, _MM_SHUFFLE(1, 1, 0, 0));
    const __m128i high = _mm_shuffle_epi32(text16, _MM_SHUFFLE(3, 3, 2, 2));
    const __m128i low_first = _mm_shufflehi_epi16(_mm_shufflelo_epi16(low, _MM_SHUFFLE(0, 1, 0, 0)),
                                                  _MM_SHUFFLE(0, 1, 0, 0));
    const __m128i low_second = _mm_shufflehi_epi16(
        _mm_shufflelo_epi16(low, _MM_SHUFFLE(1, 1, 1, 0)), _MM_SHUFFLE(1, 1, 1, 0));
    const __m128i high_first = _mm_shufflehi_epi16(
        _mm_shufflelo_epi16(high, _MM_SHUFFLE(0, 1, 0, 0)), _MM_SHUFFLE(0, 1, 0, 0));
    const __m128i high_second = _mm_shufflehi_epi16(
        _mm_shufflelo_epi16(high, _MM_SHUFFLE(1, 1, 1, 0)), _MM_SHUFFLE(1, 1, 1, 0));
    const __m128i x_low = _mm_unpacklo_epi8(frame, zero);
    const __m128i x_high = _mm_unpackhi_epi8(frame, zero);
    const __m128i first = _mm_packus_epi16(BlendLanes(x_low, low_first, lanes),
                                           BlendLanes(x_high, high_first, lanes));
    const __m128i second = _mm_packus_epi16(BlendLanes(x_low, low_second, lanes),
                                            BlendLanes(x_high, high_second, lanes));
    _mm_storeu_si128(p, Select(luma_bytes, first, _mm_avg_epu8(first, second)));
  }
  if (x < count) {
    MarqueeBlendRowScalar(frame_row + 2 * x, mask_row + 3 * x, count - x, grouped_end - x, colors);
  }
}

}  // namespace kelvo::text
