// AVX2 column sums of the averaged mosaic: thirty-two bytes a step, the luma and the chroma
// bytes masked and shifted into 16-bit lanes of their own and summed over the block's rows in
// registers, then interleaved once; the rest of a row through the SSE2 kernel. Built with -mavx2;
// called only where HasAvx2() holds.
#include <immintrin.h>

#include <cstddef>

#include "video/mosaic_average.h"

namespace kelvo::video {

void MosaicSumRowAvx2(const std::uint8_t* first_row, std::ptrdiff_t stride, int rows, int width,
                      std::uint16_t* sums) {
  const std::ptrdiff_t bytes = static_cast<std::ptrdiff_t>(width) * 2;
  const __m256i low_bytes = _mm256_set1_epi16(0x00FF);
  std::ptrdiff_t i = 0;
  for (; i + 32 <= bytes; i += 32) {
    // The luma bytes and the chroma bytes of sixteen pixels, each in its own 16-bit lanes.
    __m256i luma = _mm256_setzero_si256();
    __m256i chroma = _mm256_setzero_si256();
    const std::uint8_t* p = first_row + i;
    for (int r = 0; r < rows; ++r, p += stride) {
      const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
      luma = _mm256_add_epi16(luma, _mm256_and_si256(pixels, low_bytes));
      chroma = _mm256_add_epi16(chroma, _mm256_srli_epi16(pixels, 8));
    }
    // Interleaved back into byte order: Y0 C0 Y1 C1 ..., the halves put in place.
    const __m256i low = _mm256_unpacklo_epi16(luma, chroma);
    const __m256i high = _mm256_unpackhi_epi16(luma, chroma);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums + i),
                        _mm256_permute2x128_si256(low, high, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums + i + 16),
                        _mm256_permute2x128_si256(low, high, 0x31));
  }
  if (i < bytes) {
    MosaicSumRowSse2(first_row + i, stride, rows, static_cast<int>((bytes - i) / 2), sums + i);
  }
}

}  // namespace kelvo::video
