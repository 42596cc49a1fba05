// AVX2 column sums of the averaged mosaic: thirty-two bytes a step, widened to 16 bits straight
// from memory, each summed over the block's rows in registers; the rest of a row through the
// SSE2 kernel. Built with -mavx2; called only where HasAvx2() holds.
#include <immintrin.h>

#include <cstddef>

#include "video/mosaic_average.h"

namespace kelvo::video {

void MosaicSumRowAvx2(const std::uint8_t* first_row, std::ptrdiff_t stride, int rows, int width,
                      std::uint16_t* sums) {
  const std::ptrdiff_t bytes = static_cast<std::ptrdiff_t>(width) * 2;
  std::ptrdiff_t i = 0;
  for (; i + 32 <= bytes; i += 32) {
    __m256i low = _mm256_setzero_si256();
    __m256i high = _mm256_setzero_si256();
    const std::uint8_t* p = first_row + i;
    for (int r = 0; r < rows; ++r, p += stride) {
      low = _mm256_add_epi16(
          low, _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
      high = _mm256_add_epi16(
          high, _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16))));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums + i), low);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums + i + 16), high);
  }
  if (i < bytes) {
    MosaicSumRowSse2(first_row + i, stride, rows, static_cast<int>((bytes - i) / 2), sums + i);
  }
}

}  // namespace kelvo::video
