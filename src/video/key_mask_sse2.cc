// SSE2 form of the key mask: four macro-pixels a step, compared as unsigned byte distances.
#include <emmintrin.h>

#include "video/key_mask.h"

namespace kelvo::video {

void KeyMaskRowSse2(const std::uint8_t* yuy2, std::uint8_t* mask, int width, const KeyMatch& key) {
  const __m128i colour = _mm_set1_epi32(KeyMacroPixelWord(key.y, key.u, key.v));
  const __m128i tolerance =
      _mm_set1_epi32(KeyMacroPixelWord(key.tolerance_y, key.tolerance_u, key.tolerance_v));
  const __m128i matched = _mm_set1_epi8(static_cast<char>(key.matched));
  const __m128i opaque = _mm_set1_epi8(static_cast<char>(0xFF));
  const __m128i zero = _mm_setzero_si128();
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    const __m128i pixels = _mm_loadu_si128(
        reinterpret_cast<const __m128i*>(yuy2 + static_cast<std::ptrdiff_t>(x) * 2));
    const __m128i distance =
        _mm_or_si128(_mm_subs_epu8(pixels, colour), _mm_subs_epu8(colour, pixels));
    const __m128i near = _mm_cmpeq_epi8(_mm_subs_epu8(distance, tolerance), zero);
    // All four bytes near: the macro-pixel matches; its two mask bytes are one 16-bit lane.
    const __m128i hit = _mm_packs_epi32(_mm_cmpeq_epi32(near, opaque), zero);
    const __m128i value = _mm_or_si128(_mm_and_si128(hit, matched), _mm_andnot_si128(hit, opaque));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(mask + x), value);
  }
  if (x < width) {
    KeyMaskRowScalar(yuy2 + static_cast<std::ptrdiff_t>(x) * 2, mask + x, width - x, key);
  }
}

}  // namespace kelvo::video
