// AVX2 form of the key mask: sixteen macro-pixels (64 bytes, two loads) a step, compared as
// unsigned byte distances as in the SSE2 form; the rest of a row through the SSE2 routine.
// Built with -mavx2; called only where HasAvx2() holds.
#include <immintrin.h>

#include <cstddef>

#include "video/key_mask.h"

namespace kelvo::video {
namespace {

// All ones in the 32-bit lane of every macro-pixel whose four bytes are near the key.
__m256i Near(const std::uint8_t* yuy2, __m256i colour, __m256i tolerance) {
  const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(yuy2));
  const __m256i distance =
      _mm256_or_si256(_mm256_subs_epu8(pixels, colour), _mm256_subs_epu8(colour, pixels));
  const __m256i near =
      _mm256_cmpeq_epi8(_mm256_subs_epu8(distance, tolerance), _mm256_setzero_si256());
  return _mm256_cmpeq_epi32(near, _mm256_set1_epi8(static_cast<char>(0xFF)));
}

}  // namespace

void KeyMaskRowAvx2(const std::uint8_t* yuy2, std::uint8_t* mask, int width, const KeyMatch& key) {
  const __m256i colour = _mm256_set1_epi32(KeyMacroPixelWord(key.y, key.u, key.v));
  const __m256i tolerance =
      _mm256_set1_epi32(KeyMacroPixelWord(key.tolerance_y, key.tolerance_u, key.tolerance_v));
  const __m256i matched = _mm256_set1_epi8(static_cast<char>(key.matched));
  int x = 0;
  for (; x + 32 <= width; x += 32) {
    const std::uint8_t* in = yuy2 + static_cast<std::ptrdiff_t>(x) * 2;
    // A macro-pixel's two mask bytes are one 16-bit lane; packing works within each 128-bit
    // half, so the halves' quarters are put back in order.
    const __m256i hit = _mm256_permute4x64_epi64(
        _mm256_packs_epi32(Near(in, colour, tolerance), Near(in + 32, colour, tolerance)), 0xD8);
    const __m256i value = _mm256_or_si256(_mm256_and_si256(hit, matched),
                                          _mm256_andnot_si256(hit, _mm256_set1_epi8(-1)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(mask + x), value);
  }
  if (x < width) {
    KeyMaskRowSse2(yuy2 + static_cast<std::ptrdiff_t>(x) * 2, mask + x, width - x, key);
  }
}

}  // namespace kelvo::video
