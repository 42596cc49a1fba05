// SSE2 row kernel of the text blend: eight pixels per step, the mask byte spread into a
// select mask over each pixel's two bytes.
#include <emmintrin.h>

#include <cstring>

#include "text/text_blend.h"

namespace kelvo::text {
namespace {

enum class Box { kOpaque, kKeep, kWeighted };

struct Words {
  __m128i text;
  __m128i background;
  __m128i weight;
  __m128i bits;  // 0x80, 0x40, ..., 0x01: the mask bit of each pixel's 16-bit lane
};

inline __m128i Repeat8(const std::uint8_t (&word)[8]) {
  const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(word));
  return _mm_unpacklo_epi64(low, low);
}

// All ones in the lanes of glyph pixels.
inline __m128i GlyphLanes(std::uint8_t mask_byte, const Words& words) {
  const __m128i spread = _mm_and_si128(_mm_set1_epi16(mask_byte), words.bits);
  return _mm_xor_si128(_mm_cmpeq_epi16(spread, _mm_setzero_si128()), _mm_set1_epi32(-1));
}

template <Box kBox>
inline __m128i Blend(__m128i frame, std::uint8_t mask_byte, const Words& words) {
  __m128i box = frame;
  if constexpr (kBox == Box::kOpaque) {
    box = words.background;
  } else if constexpr (kBox == Box::kWeighted) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i low =
        _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(frame, zero), words.weight), 8);
    const __m128i high =
        _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(frame, zero), words.weight), 8);
    box = _mm_add_epi8(_mm_packus_epi16(low, high), words.background);
  }
  const __m128i glyph = GlyphLanes(mask_byte, words);
  return _mm_or_si128(_mm_and_si128(glyph, words.text), _mm_andnot_si128(glyph, box));
}

template <Box kBox>
void BlendRow(std::uint8_t* frame_row, const std::uint8_t* mask_row, std::int32_t width,
              const Words& words) {
  std::ptrdiff_t group = 0;
  const std::ptrdiff_t groups = width / 8;
  for (; group < groups; ++group) {
    auto* p = reinterpret_cast<__m128i*>(frame_row + 16 * group);
    _mm_storeu_si128(p, Blend<kBox>(_mm_loadu_si128(p), mask_row[group], words));
  }
  if (width % 8 != 0) {
    // Four pixels: the high half of the mask byte, the low 8 bytes of the vector.
    auto* p = reinterpret_cast<__m128i*>(frame_row + 16 * group);
    _mm_storel_epi64(p, Blend<kBox>(_mm_loadl_epi64(p), mask_row[group], words));
  }
}

}  // namespace

void TextBlendRowSse2(std::uint8_t* frame_row, const std::uint8_t* mask_row, std::int32_t width,
                      const ColorCache& cache) {
  const Words words{Repeat8(cache.text_word), Repeat8(cache.background_word),
                    _mm_set1_epi16(static_cast<short>(cache.weight)),
                    _mm_setr_epi16(0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01)};
  if (cache.weight == 0) {
    BlendRow<Box::kOpaque>(frame_row, mask_row, width, words);
  } else if (cache.weight == 256) {
    BlendRow<Box::kKeep>(frame_row, mask_row, width, words);
  } else {
    BlendRow<Box::kWeighted>(frame_row, mask_row, width, words);
  }
}

}  // namespace kelvo::text
