// AVX2 kernels of the averaged mosaic. The column sums go thirty-two bytes a step, the luma
// and the chroma bytes masked and shifted into 16-bit lanes of their own and summed over the
// block's rows in registers, then interleaved once; the rest of a row through the SSE2 kernel.
// Whole block rows of small blocks are averaged in registers altogether. Built with -mavx2;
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

namespace {

// Each 16-bit lane plus the lane 1, 2, 4 or 8 places across within its group.
template <int kDistance>
inline __m256i AddAcross(__m256i lanes) {
  if constexpr (kDistance == 1) {
    return _mm256_add_epi16(
        lanes, _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(lanes, _MM_SHUFFLE(2, 3, 0, 1)),
                                      _MM_SHUFFLE(2, 3, 0, 1)));
  } else if constexpr (kDistance == 2) {
    return _mm256_add_epi16(lanes, _mm256_shuffle_epi32(lanes, _MM_SHUFFLE(2, 3, 0, 1)));
  } else if constexpr (kDistance == 4) {
    return _mm256_add_epi16(lanes, _mm256_shuffle_epi32(lanes, _MM_SHUFFLE(1, 0, 3, 2)));
  } else {
    return _mm256_add_epi16(lanes, _mm256_permute2x128_si256(lanes, lanes, 0x01));
  }
}

template <int kBlock>
int BlockRow(std::uint8_t* first_row, std::ptrdiff_t stride, int width) {
  // kBlock pixels over kBlock rows: luma counts kBlock * kBlock, a chroma kBlock * kBlock / 2.
  constexpr int kLumaShift = kBlock == 4 ? 4 : kBlock == 8 ? 6 : 8;
  const __m256i low_bytes = _mm256_set1_epi16(0x00FF);
  const __m256i luma_half = _mm256_set1_epi16(static_cast<short>(1 << (kLumaShift - 1)));
  const __m256i chroma_half = _mm256_set1_epi16(static_cast<short>(1 << (kLumaShift - 2)));
  // Whole 32-byte groups of whole blocks: 16 pixels, at least one block.
  const int done = width / 16 * 16;
  for (std::ptrdiff_t i = 0; i < 2 * std::ptrdiff_t{done}; i += 32) {
    __m256i luma = _mm256_setzero_si256();
    __m256i chroma = _mm256_setzero_si256();
    std::uint8_t* p = first_row + i;
    for (int r = 0; r < kBlock; ++r, p += stride) {
      const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
      luma = _mm256_add_epi16(luma, _mm256_and_si256(pixels, low_bytes));
      chroma = _mm256_add_epi16(chroma, _mm256_srli_epi16(pixels, 8));
    }
    // Luma: every lane the sum of its block's kBlock lanes. Chroma: U in the even lanes and V
    // in the odd ones, each the sum over its block's kBlock / 2 pairs.
    luma = AddAcross<2>(AddAcross<1>(luma));
    chroma = AddAcross<2>(chroma);
    if constexpr (kBlock >= 8) {
      luma = AddAcross<4>(luma);
      chroma = AddAcross<4>(chroma);
    }
    if constexpr (kBlock == 16) {
      luma = AddAcross<8>(luma);
      chroma = AddAcross<8>(chroma);
    }
    // The sums stay within 16 bits unsigned (at most 256 x 255 plus the half); the shifts are
    // logical. Each 16-bit lane becomes the bytes Y and U (or V) of its pixel.
    const __m256i luma_mean = _mm256_srli_epi16(_mm256_add_epi16(luma, luma_half), kLumaShift);
    const __m256i chroma_mean =
        _mm256_srli_epi16(_mm256_add_epi16(chroma, chroma_half), kLumaShift - 1);
    const __m256i macro_pixels = _mm256_or_si256(luma_mean, _mm256_slli_epi16(chroma_mean, 8));
    p = first_row + i;
    for (int r = 0; r < kBlock; ++r, p += stride) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), macro_pixels);
    }
  }
  return done;
}

}  // namespace

int MosaicBlockRowAvx2(std::uint8_t* first_row, std::ptrdiff_t stride, int width, int block) {
  switch (block) {
    case 4:
      return BlockRow<4>(first_row, stride, width);
    case 8:
      return BlockRow<8>(first_row, stride, width);
    case 16:
      return BlockRow<16>(first_row, stride, width);
    default:
      return 0;
  }
}

}  // namespace kelvo::video
