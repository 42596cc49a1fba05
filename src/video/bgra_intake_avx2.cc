// AVX2 form of the alpha extraction: 32 pixels (four 32-byte loads, one 32-byte store) a step;
// the rest of a row through the SSE2 routine. Built with -mavx2; called only where HasAvx2()
// holds.
#include <immintrin.h>

#include <cstddef>

#include "video/bgra_intake.h"

namespace kelvo::video {
namespace {

// The alpha bytes of eight pixels in the low bytes of their 32-bit lanes.
__m256i Alpha(const std::uint8_t* bgra) {
  return _mm256_srli_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(bgra)), 24);
}

}  // namespace

void ExtractAlphaRowAvx2(const std::uint8_t* bgra, std::uint8_t* mask, int width, int factor) {
  const __m256i weight = _mm256_set1_epi16(static_cast<short>(factor));
  // Packing works within each 128-bit half, which leaves the groups of four pixels in the order
  // 0 2 4 6 | 1 3 5 7; the permutation puts them back.
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  int x = 0;
  for (; x + 32 <= width; x += 32) {
    const std::uint8_t* in = bgra + static_cast<std::ptrdiff_t>(x) * 4;
    const __m256i low = _mm256_srli_epi16(
        _mm256_mullo_epi16(_mm256_packs_epi32(Alpha(in), Alpha(in + 32)), weight), 8);
    const __m256i high = _mm256_srli_epi16(
        _mm256_mullo_epi16(_mm256_packs_epi32(Alpha(in + 64), Alpha(in + 96)), weight), 8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(mask + x),
                        _mm256_permutevar8x32_epi32(_mm256_packus_epi16(low, high), order));
  }
  if (x < width) {
    ExtractAlphaRowSse2(bgra + static_cast<std::ptrdiff_t>(x) * 4, mask + x, width - x, factor);
  }
}

}  // namespace kelvo::video
