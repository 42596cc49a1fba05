// SSE2 kernels of the averaged mosaic. The column sums go sixteen bytes a step, each summed
// over the block's rows in registers. Whole blocks of 4, 8 and 16 pixels over as many rows
// (every count a power of two, every sum within 16 bits) are reduced, rounded and shifted in
// 16-bit lanes and written as whole rows; other blocks are reduced by multiply-adds that pick
// the luma lanes (Y0, Y1) or the chroma lanes (U, V) into 32 bits, divided by multiplication
// and spread by the fill. A narrower last block goes through the scalar kernel.
#include <emmintrin.h>

#include <cstddef>

#include "video/mosaic_average.h"

namespace kelvo::video {
namespace {

inline std::uint32_t Lane(__m128i lanes) {
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(lanes));
}

// 16-bit sums Y0 U Y1 V Y2 U' Y3 V' of four pixels folded to Y U Y V Y U Y V totals, rounded
// and shifted (luma by luma_shift, chroma by one less), as bytes in the low 8 bytes.
inline __m128i MeanOfFour(__m128i sums, __m128i luma_lanes, __m128i half, __m128i luma_shift,
                          __m128i chroma_shift) {
  // Y0+Y2, U+U', Y1+Y3, V+V' (twice), then Y0+Y1+Y2+Y3 in the luma lanes.
  const __m128i halves = _mm_add_epi16(sums, _mm_shuffle_epi32(sums, _MM_SHUFFLE(1, 0, 3, 2)));
  const __m128i swapped = _mm_shufflehi_epi16(_mm_shufflelo_epi16(halves, _MM_SHUFFLE(3, 0, 1, 2)),
                                              _MM_SHUFFLE(3, 0, 1, 2));
  const __m128i totals =
      _mm_add_epi16(_mm_add_epi16(halves, _mm_and_si128(swapped, luma_lanes)), half);
  const __m128i luma = _mm_and_si128(_mm_srl_epi16(totals, luma_shift), luma_lanes);
  const __m128i chroma = _mm_andnot_si128(luma_lanes, _mm_srl_epi16(totals, chroma_shift));
  return _mm_packus_epi16(_mm_or_si128(luma, chroma), _mm_setzero_si128());
}

template <int kBlock>
void MeanRowPowerOfTwo(const std::uint16_t* sums, std::ptrdiff_t width, std::uint8_t* row) {
  constexpr int kLog = kBlock == 4 ? 4 : kBlock == 8 ? 6 : 8;  // log2(kBlock * kBlock)
  const __m128i luma_lanes = _mm_set1_epi32(0x0000FFFF);
  const __m128i half = _mm_set1_epi32((1 << (kLog - 2)) << 16 | (1 << (kLog - 1)));
  const __m128i luma_shift = _mm_cvtsi32_si128(kLog);
  const __m128i chroma_shift = _mm_cvtsi32_si128(kLog - 1);
  std::ptrdiff_t x = 0;
  for (; x + kBlock <= width; x += kBlock) {
    const std::uint16_t* column = sums + x * 2;
    __m128i folded = _mm_loadu_si128(reinterpret_cast<const __m128i*>(column));
    for (std::ptrdiff_t i = 1; i < kBlock / 4; ++i) {
      folded =
          _mm_add_epi16(folded, _mm_loadu_si128(reinterpret_cast<const __m128i*>(column + 8 * i)));
    }
    const __m128i mean = MeanOfFour(folded, luma_lanes, half, luma_shift, chroma_shift);
    std::uint8_t* out = row + x * 2;
    if constexpr (kBlock == 4) {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out), mean);
    } else {
      const __m128i twice = _mm_unpacklo_epi64(mean, mean);
      for (std::ptrdiff_t i = 0; i < kBlock / 8; ++i) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * i), twice);
      }
    }
  }
  if (x < width) {
    MosaicMeanRowScalar(sums + x * 2, static_cast<int>(width - x), kBlock, kBlock, row + x * 2);
  }
}

void MeanRowAnyBlock(const std::uint16_t* sums, int width, int block, int rows, std::uint8_t* row) {
  const MosaicDivisor luma = MakeMosaicDivisor(static_cast<std::uint32_t>(block * rows));
  const MosaicDivisor chroma = MakeMosaicDivisor(static_cast<std::uint32_t>(block / 2 * rows));
  // Sums come as Y0 U Y1 V; the multiply-adds give (Y0, Y1) or (U, V) in 32-bit lanes.
  const __m128i pick_luma = _mm_set1_epi32(0x00000001);
  const __m128i pick_chroma = _mm_set1_epi32(0x00010000);
  const std::ptrdiff_t vectors = block / 4;  // block is a multiple of 4: 8 sums for every 4 pixels
  std::ptrdiff_t x = 0;
  for (; x + block <= width; x += block) {
    const std::uint16_t* column = sums + x * 2;
    __m128i luma_sum = _mm_setzero_si128();
    __m128i chroma_sum = _mm_setzero_si128();
    for (std::ptrdiff_t i = 0; i < vectors; ++i) {
      const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(column + 8 * i));
      luma_sum = _mm_add_epi32(luma_sum, _mm_madd_epi16(eight, pick_luma));
      chroma_sum = _mm_add_epi32(chroma_sum, _mm_madd_epi16(eight, pick_chroma));
    }
    // Lanes U V U V and Y Y Y Y folded to U, V and Y.
    const __m128i chroma_pair = _mm_add_epi32(chroma_sum, _mm_srli_si128(chroma_sum, 8));
    const __m128i luma_pair = _mm_add_epi32(luma_sum, _mm_srli_si128(luma_sum, 8));
    const std::uint32_t y = Lane(_mm_add_epi32(luma_pair, _mm_srli_si128(luma_pair, 4)));
    const std::uint32_t u = Lane(chroma_pair);
    const std::uint32_t v = Lane(_mm_srli_si128(chroma_pair, 4));
    std::uint8_t* first = row + x * 2;
    const std::uint32_t y_mean = MosaicMean(y, luma);
    first[0] = static_cast<std::uint8_t>(y_mean);
    first[1] = static_cast<std::uint8_t>(MosaicMean(u, chroma));
    first[2] = static_cast<std::uint8_t>(y_mean);
    first[3] = static_cast<std::uint8_t>(MosaicMean(v, chroma));
  }
  // The fill spreads each block's first macro-pixel (Y0 U Y0 V) over the block.
  MosaicFillRowSse2(row, static_cast<int>(x), block);
  if (x < width) {
    MosaicMeanRowScalar(sums + x * 2, static_cast<int>(width - x), block, rows, row + x * 2);
  }
}

}  // namespace

void MosaicSumRowSse2(const std::uint8_t* first_row, std::ptrdiff_t stride, int rows, int width,
                      std::uint16_t* sums) {
  const std::ptrdiff_t bytes = static_cast<std::ptrdiff_t>(width) * 2;
  const __m128i low_bytes = _mm_set1_epi16(0x00FF);
  std::ptrdiff_t i = 0;
  for (; i + 16 <= bytes; i += 16) {
    // The luma bytes and the chroma bytes of eight pixels, each in 16-bit lanes of their own,
    // interleaved back into byte order once the rows are summed.
    __m128i luma = _mm_setzero_si128();
    __m128i chroma = _mm_setzero_si128();
    const std::uint8_t* p = first_row + i;
    for (int r = 0; r < rows; ++r, p += stride) {
      const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      luma = _mm_add_epi16(luma, _mm_and_si128(pixels, low_bytes));
      chroma = _mm_add_epi16(chroma, _mm_srli_epi16(pixels, 8));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + i), _mm_unpacklo_epi16(luma, chroma));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + i + 8), _mm_unpackhi_epi16(luma, chroma));
  }
  if (i < bytes) {
    MosaicSumRowScalar(first_row + i, stride, rows, static_cast<int>((bytes - i) / 2), sums + i);
  }
}

void MosaicMeanRowSse2(const std::uint16_t* sums, int width, int block, int rows,
                       std::uint8_t* row) {
  if (rows == block) {
    switch (block) {
      case 4:
        MeanRowPowerOfTwo<4>(sums, width, row);
        return;
      case 8:
        MeanRowPowerOfTwo<8>(sums, width, row);
        return;
      case 16:
        MeanRowPowerOfTwo<16>(sums, width, row);
        return;
      default:
        break;
    }
  }
  MeanRowAnyBlock(sums, width, block, rows, row);
}

}  // namespace kelvo::video
