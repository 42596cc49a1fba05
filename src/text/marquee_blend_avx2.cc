// AVX2 row kernel of the marquee's one-sweep blend of text and outline: sixteen pixels (32
// frame bytes) a step; a last group of eight and the rounded tail go to the SSE2 kernel.
//
// In the groups of eight a blended byte ((x * a) >> 8) + c' never exceeds 255 (c' is the colour
// times 256 - a, rounded), so each 16-bit word (a pixel's luma and its chroma byte) is blended
// in place without unpacking. Where a pair's two pixels differ in class, its luma bytes take
// their own pixel's result and its chroma bytes the rounded mean of both pixels' results: two
// selections by byte masks spread from the pixel masks, and one average.
#include <immintrin.h>

#include <cstdint>

#include "text/marquee_blend.h"

namespace kelvo::text {
namespace {

struct Colour {
  __m256i weight;
  __m256i add;  // per word: luma colour in the low byte, the word's chroma colour in the high
};

inline Colour MakeColour(std::uint32_t weight, const MarqueeYuv& c) {
  const auto even = static_cast<short>(c.y | (c.u << 8));
  const auto odd = static_cast<short>(c.y | (c.v << 8));
  return {_mm256_set1_epi16(static_cast<short>(weight)),
          _mm256_set1_epi32(
              static_cast<int>(static_cast<std::uint16_t>(even)) |
              static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(odd)) << 16))};
}

// The frame's words with the luma byte moved up and the chroma byte moved down, shared by the
// blends of one group.
struct Shifted {
  __m256i luma_high;
  __m256i chroma_low;
};

inline Shifted Shift(__m256i frame) {
  return {_mm256_slli_epi16(frame, 8), _mm256_srli_epi16(frame, 8)};
}

// ((x * weight) >> 8) + add for the 32 bytes: the luma byte's product taken from the high half,
// the chroma byte's masked to its own byte.
inline __m256i Blend(const Shifted& frame, const Colour& colour) {
  const __m256i luma = _mm256_mulhi_epu16(frame.luma_high, colour.weight);
  const __m256i chroma = _mm256_and_si256(_mm256_mullo_epi16(frame.chroma_low, colour.weight),
                                          _mm256_set1_epi16(-256));
  return _mm256_add_epi16(_mm256_or_si256(luma, chroma), colour.add);
}

// For pair p (pixels 2p and 2p + 1, bytes Y U Y V): the pixel each byte takes in the first and
// in the second selection. Luma bytes take their own pixel in both, chroma bytes the first
// pixel in one and the second in the other.
inline __m256i FirstPicks() {
  return _mm256_setr_epi8(0, 0, 1, 0, 2, 2, 3, 2, 4, 4, 5, 4, 6, 6, 7, 6, 8, 8, 9, 8, 10, 10, 11,
                          10, 12, 12, 13, 12, 14, 14, 15, 14);
}
inline __m256i SecondPicks() {
  return _mm256_setr_epi8(0, 1, 1, 1, 2, 3, 3, 3, 4, 5, 5, 5, 6, 7, 7, 7, 8, 9, 9, 9, 10, 11, 11,
                          11, 12, 13, 13, 13, 14, 15, 15, 15);
}

// when_set where the pixel mask (16 bytes, one a pixel) is set, otherwise elsewhere, with the
// chroma of mixed pairs averaged.
inline __m256i Mix(__m128i pixels, __m256i when_set, __m256i otherwise, __m256i first_picks,
                   __m256i second_picks) {
  const __m256i spread = _mm256_broadcastsi128_si256(pixels);
  const __m256i first =
      _mm256_blendv_epi8(otherwise, when_set, _mm256_shuffle_epi8(spread, first_picks));
  const __m256i second =
      _mm256_blendv_epi8(otherwise, when_set, _mm256_shuffle_epi8(spread, second_picks));
  return _mm256_avg_epu8(first, second);
}

}  // namespace

void MarqueeLayerRowAvx2(std::uint8_t* frame_row, const std::uint8_t* class_row, int count,
                         int grouped_end, const MarqueeLayerColors& colors) {
  const Colour text = MakeColour(colors.text.text_weight, colors.text.text);
  const Colour box = MakeColour(colors.text.other_weight, colors.text.other);
  const Colour outline = MakeColour(colors.outline_weight, colors.outline);
  const bool has_box = colors.text.other_weight != 256 || colors.text.other.y != 0 ||
                       colors.text.other.u != 0 || colors.text.other.v != 0;
  const __m128i text_class = _mm_set1_epi8(static_cast<char>(kMarqueeClassText));
  const __m128i outline_class = _mm_set1_epi8(static_cast<char>(kMarqueeClassOutline));
  const __m256i first_picks = FirstPicks();
  const __m256i second_picks = SecondPicks();
  int x = 0;
  for (; x + 16 <= grouped_end; x += 16) {
    const __m128i classes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(class_row + x));
    const __m128i text_pixels = _mm_cmpeq_epi8(classes, text_class);
    const __m128i outline_pixels = _mm_cmpeq_epi8(classes, outline_class);
    auto* p = reinterpret_cast<__m256i*>(frame_row + std::ptrdiff_t{2} * x);
    if (_mm_movemask_epi8(_mm_or_si128(text_pixels, outline_pixels)) == 0) {
      // Box only, or untouched video.
      if (has_box) {
        _mm256_storeu_si256(p, Blend(Shift(_mm256_loadu_si256(p)), box));
      }
      continue;
    }
    const __m256i frame = _mm256_loadu_si256(p);
    const Shifted shifted = Shift(frame);
    // The text pass: text pixels take the text colour, the others the box (or keep the video).
    const __m256i as_box = has_box ? Blend(shifted, box) : frame;
    __m256i result = Mix(text_pixels, Blend(shifted, text), as_box, first_picks, second_picks);
    // The outline pass over the text pass's result, without a box.
    if (_mm_movemask_epi8(outline_pixels) != 0) {
      result =
          Mix(outline_pixels, Blend(Shift(result), outline), result, first_picks, second_picks);
    }
    _mm256_storeu_si256(p, result);
  }
  if (x < count) {
    MarqueeLayerRowSse2(frame_row + std::ptrdiff_t{2} * x, class_row + x, count - x,
                        grouped_end - x, colors);
  }
}

}  // namespace kelvo::text
