// AVX2 kernels of the averaged mosaic. The column sums go thirty-two bytes a step, the luma
// and the chroma bytes masked and shifted into 16-bit lanes of their own and summed over the
// block's rows in registers, then interleaved once; the rest of a row through the SSE2 kernel.
// Whole block rows of blocks of 4, 8, 16, 24 and 32 pixels are averaged in registers. Built with
// -mavx2; called only where HasAvx2() holds.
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

// Blocks of 24 and 32 pixels, whose sums outgrow 16 bits across a block: kBlock rows of one
// 32-pixel block or two 24-pixel ones (64 or 96 bytes) are summed column by column in 16-bit
// lanes, the block's 128-bit halves added (eight pixels each, every lane within 16 bits), then
// reduced in 32 bits and divided. Each group's lines are read and written back at once, while
// they are still in the first-level cache.
template <int kBlock>
int WideBlockRow(std::uint8_t* first_row, std::ptrdiff_t stride, int width) {
  static_assert(kBlock == 24 || kBlock == 32);
  constexpr std::ptrdiff_t kVectors = kBlock == 32 ? 2 : 3;  // 32-byte columns of a group
  constexpr int kBlocks = kBlock == 32 ? 1 : 2;              // blocks of a group
  constexpr int kHalves = kBlock / 8;                        // 128-bit halves of a block
  constexpr int kGroupPixels = 16 * static_cast<int>(kVectors);
  const __m256i low_bytes = _mm256_set1_epi16(0x00FF);
  const __m128i ones = _mm_set1_epi16(1);
  const __m128i even_lanes = _mm_set1_epi32(0x00000001);
  const __m128i odd_lanes = _mm_set1_epi32(0x00010000);
  const MosaicDivisor luma_divisor = MakeMosaicDivisor(kBlock * kBlock);
  const MosaicDivisor chroma_divisor = MakeMosaicDivisor(kBlock * kBlock / 2);
  const int done = width / kGroupPixels * kGroupPixels;
  for (std::ptrdiff_t i = 0; i < 2 * std::ptrdiff_t{done}; i += 32 * kVectors) {
    __m256i luma[kVectors] = {};
    __m256i chroma[kVectors] = {};
    std::uint8_t* p = first_row + i;
    for (int r = 0; r < kBlock; ++r, p += stride) {
      for (std::ptrdiff_t v = 0; v < kVectors; ++v) {
        const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * v));
        luma[v] = _mm256_add_epi16(luma[v], _mm256_and_si256(pixels, low_bytes));
        chroma[v] = _mm256_add_epi16(chroma[v], _mm256_srli_epi16(pixels, 8));
      }
    }
    __m128i luma_halves[2 * kVectors];
    __m128i chroma_halves[2 * kVectors];
    for (std::ptrdiff_t v = 0; v < kVectors; ++v) {
      luma_halves[2 * v] = _mm256_castsi256_si128(luma[v]);
      luma_halves[2 * v + 1] = _mm256_extracti128_si256(luma[v], 1);
      chroma_halves[2 * v] = _mm256_castsi256_si128(chroma[v]);
      chroma_halves[2 * v + 1] = _mm256_extracti128_si256(chroma[v], 1);
    }
    std::uint32_t words[kBlocks];
    for (int b = 0; b < kBlocks; ++b) {
      __m128i luma_block = luma_halves[b * kHalves];
      __m128i chroma_block = chroma_halves[b * kHalves];
      for (int h = 1; h < kHalves; ++h) {
        luma_block = _mm_add_epi16(luma_block, luma_halves[b * kHalves + h]);
        chroma_block = _mm_add_epi16(chroma_block, chroma_halves[b * kHalves + h]);
      }
      // Y, U and V totals in the first three 32-bit lanes.
      const __m128i totals = _mm_hadd_epi32(
          _mm_hadd_epi32(_mm_madd_epi16(luma_block, ones),
                         _mm_madd_epi16(chroma_block, even_lanes)),
          _mm_hadd_epi32(_mm_madd_epi16(chroma_block, odd_lanes), _mm_setzero_si128()));
      const std::uint32_t y =
          MosaicMean(static_cast<std::uint32_t>(_mm_cvtsi128_si32(totals)), luma_divisor);
      const std::uint32_t u =
          MosaicMean(static_cast<std::uint32_t>(_mm_extract_epi32(totals, 1)), chroma_divisor);
      const std::uint32_t v =
          MosaicMean(static_cast<std::uint32_t>(_mm_extract_epi32(totals, 2)), chroma_divisor);
      words[b] = y | u << 8 | y << 16 | v << 24;
    }
    __m256i fill[kVectors];
    if constexpr (kBlocks == 1) {
      fill[0] = fill[1] = _mm256_set1_epi32(static_cast<int>(words[0]));
    } else {
      const __m128i first = _mm_set1_epi32(static_cast<int>(words[0]));
      const __m128i second = _mm_set1_epi32(static_cast<int>(words[1]));
      fill[0] = _mm256_set_m128i(first, first);
      fill[1] = _mm256_set_m128i(second, first);
      fill[2] = _mm256_set_m128i(second, second);
    }
    p = first_row + i;
    for (int r = 0; r < kBlock; ++r, p += stride) {
      for (std::ptrdiff_t v = 0; v < kVectors; ++v) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 32 * v), fill[v]);
      }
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
    case 24:
      return WideBlockRow<24>(first_row, stride, width);
    case 32:
      return WideBlockRow<32>(first_row, stride, width);
    default:
      return 0;
  }
}

}  // namespace kelvo::video
