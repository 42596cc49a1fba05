// SSE2 row kernel of the marquee blend: eight pixels (16 frame bytes) a step. Both colours'
// results are computed for all sixteen bytes; luma bytes take their own pixel's, chroma bytes
// the rounded mean of the pair's two pixels'. Eight pixels of one class take the short way,
// and eight that are not text keep the video untouched when no box is drawn.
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

struct Colour {
  __m128i weight;
  __m128i add;
};

// ((x * weight) >> 8) + add for the 16 bytes, saturated.
inline __m128i Blend(__m128i low, __m128i high, const Colour& colour) {
  const __m128i blended_low =
      _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(low, colour.weight), 8), colour.add);
  const __m128i blended_high =
      _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(high, colour.weight), 8), colour.add);
  return _mm_packus_epi16(blended_low, blended_high);
}

// ((x * weight) >> 8) + add on the 16 bytes in place, each word a pixel's luma and chroma
// byte: in the groups of eight a blended byte never exceeds 255 (the colour part is the colour
// times 256 - weight, rounded), so no sum carries into its neighbour.
struct WordColour {
  __m128i weight;
  __m128i add;  // per word: luma colour in the low byte, the word's chroma colour in the high
};

inline WordColour MakeWordColour(std::uint32_t weight, const MarqueeYuv& c) {
  const auto even = static_cast<short>(c.y | (c.u << 8));
  const auto odd = static_cast<short>(c.y | (c.v << 8));
  return {_mm_set1_epi16(static_cast<short>(weight)),
          _mm_setr_epi16(even, odd, even, odd, even, odd, even, odd)};
}

inline __m128i BlendWords(__m128i frame, const WordColour& colour) {
  const __m128i luma = _mm_mulhi_epu16(_mm_slli_epi16(frame, 8), colour.weight);
  const __m128i chroma =
      _mm_and_si128(_mm_mullo_epi16(_mm_srli_epi16(frame, 8), colour.weight), _mm_set1_epi16(-256));
  return _mm_add_epi16(_mm_or_si128(luma, chroma), colour.add);
}

// when_set where the 8-byte pixel mask is set, otherwise elsewhere, over the 16 frame bytes;
// a pair's chroma bytes take the rounded mean of its two pixels' picks. Two byte masks do it:
// in each pair (bytes Y0 U Y1 V) both take each luma byte's own pixel, and for the chroma
// bytes the first takes the pair's first pixel, the second its second.
inline __m128i Mix(__m128i pixels, __m128i when_set, __m128i otherwise) {
  const __m128i own = _mm_unpacklo_epi8(pixels, pixels);  // per pair: m0 m0 m1 m1
  const __m128i first = _mm_or_si128(_mm_and_si128(own, _mm_set1_epi32(0x00FFFFFF)),
                                     _mm_slli_epi32(own, 24));  // m0 m0 m1 m0
  const __m128i second = _mm_or_si128(
      _mm_srli_epi32(own, 8),
      _mm_and_si128(own, _mm_set1_epi32(static_cast<int>(0xFF000000u))));  // m0 m1 m1 m1
  const __m128i difference = _mm_xor_si128(when_set, otherwise);
  return _mm_avg_epu8(_mm_xor_si128(otherwise, _mm_and_si128(difference, first)),
                      _mm_xor_si128(otherwise, _mm_and_si128(difference, second)));
}

}  // namespace

void MarqueeLayerRowSse2(std::uint8_t* frame_row, const std::uint8_t* class_row, int count,
                         int grouped_end, const MarqueeLayerColors& colors) {
  const WordColour text = MakeWordColour(colors.text.text_weight, colors.text.text);
  const WordColour box = MakeWordColour(colors.text.other_weight, colors.text.other);
  const WordColour outline = MakeWordColour(colors.outline_weight, colors.outline);
  const bool has_box = colors.text.other_weight != 256 || colors.text.other.y != 0 ||
                       colors.text.other.u != 0 || colors.text.other.v != 0;
  const __m128i text_class = _mm_set1_epi8(static_cast<char>(kMarqueeClassText));
  const __m128i outline_class = _mm_set1_epi8(static_cast<char>(kMarqueeClassOutline));
  int x = 0;
  for (; x + 8 <= grouped_end; x += 8) {
    const __m128i classes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(class_row + x));
    const __m128i text_pixels = _mm_cmpeq_epi8(classes, text_class);
    const __m128i outline_pixels = _mm_cmpeq_epi8(classes, outline_class);
    const int text_bits = _mm_movemask_epi8(text_pixels) & 0xFF;
    const int outline_bits = _mm_movemask_epi8(outline_pixels) & 0xFF;
    auto* p = reinterpret_cast<__m128i*>(frame_row + std::ptrdiff_t{2} * x);
    if (text_bits == 0 && outline_bits == 0) {
      // Box only, or untouched video.
      if (has_box) {
        _mm_storeu_si128(p, BlendWords(_mm_loadu_si128(p), box));
      }
      continue;
    }
    const __m128i frame = _mm_loadu_si128(p);
    // The text pass: text pixels take the text colour, the others the box (or keep the video).
    __m128i result = has_box && text_bits != 0xFF ? BlendWords(frame, box) : frame;
    if (text_bits == 0xFF) {
      result = BlendWords(frame, text);
    } else if (text_bits != 0) {
      result = Mix(text_pixels, BlendWords(frame, text), result);
    }
    // The outline pass over the text pass's result, without a box.
    if (outline_bits != 0) {
      const __m128i as_outline = BlendWords(result, outline);
      result = outline_bits == 0xFF ? as_outline : Mix(outline_pixels, as_outline, result);
    }
    _mm_storeu_si128(p, result);
  }
  if (x < count) {
    MarqueeLayerRowScalar(frame_row + std::ptrdiff_t{2} * x, class_row + x, count - x,
                          grouped_end - x, colors);
  }
}

void MarqueeBlendRowSse2(std::uint8_t* frame_row, const std::uint8_t* class_row, int count,
                         int grouped_end, const MarqueeBlendColors& colors) {
  const Colour text{_mm_set1_epi16(static_cast<short>(colors.text_weight)),
                    ColourLanes(colors.text)};
  const Colour other{_mm_set1_epi16(static_cast<short>(colors.other_weight)),
                     ColourLanes(colors.other)};
  // With no box, what is not text keeps the video.
  const bool other_keeps_video = colors.other_weight == 256 && colors.other.y == 0 &&
                                 colors.other.u == 0 && colors.other.v == 0;
  const __m128i zero = _mm_setzero_si128();
  const __m128i luma_bytes = _mm_set1_epi16(0x00FF);
  int x = 0;
  for (; x + 8 <= grouped_end; x += 8) {
    std::uint64_t classes = 0;
    std::memcpy(&classes, class_row + x, sizeof classes);
    if (classes == 0 && other_keeps_video) {
      continue;
    }
    auto* p = reinterpret_cast<__m128i*>(frame_row + std::ptrdiff_t{2} * x);
    const __m128i frame = _mm_loadu_si128(p);
    const __m128i low = _mm_unpacklo_epi8(frame, zero);
    const __m128i high = _mm_unpackhi_epi8(frame, zero);
    if (classes == 0) {
      _mm_storeu_si128(p, Blend(low, high, other));
      continue;
    }
    const __m128i as_text = Blend(low, high, text);
    if (classes == ~std::uint64_t{0}) {
      _mm_storeu_si128(p, as_text);
      continue;
    }
    const __m128i as_other = Blend(low, high, other);
    // Byte masks over the 16 frame bytes: each byte's own pixel, and for every pair the
    // first and the second pixel.
    const __m128i pixels = _mm_cmpeq_epi8(
        _mm_cmpeq_epi8(_mm_cvtsi64_si128(static_cast<long long>(classes)), zero), zero);
    const __m128i own = _mm_unpacklo_epi8(pixels, pixels);
    const __m128i first = _mm_shufflehi_epi16(_mm_shufflelo_epi16(own, _MM_SHUFFLE(2, 2, 0, 0)),
                                              _MM_SHUFFLE(2, 2, 0, 0));
    const __m128i second = _mm_shufflehi_epi16(_mm_shufflelo_epi16(own, _MM_SHUFFLE(3, 3, 1, 1)),
                                               _MM_SHUFFLE(3, 3, 1, 1));
    const __m128i luma = Select(own, as_text, as_other);
    const __m128i chroma =
        _mm_avg_epu8(Select(first, as_text, as_other), Select(second, as_text, as_other));
    _mm_storeu_si128(p, Select(luma_bytes, luma, chroma));
  }
  if (x < count) {
    MarqueeBlendRowScalar(frame_row + std::ptrdiff_t{2} * x, class_row + x, count - x,
                          grouped_end - x, colors);
  }
}

}  // namespace kelvo::text
