// SSE2 row kernel of the mosaic: whole blocks are written as 16-byte stores of the
// replicated macro-pixel; the frame rows need not be aligned.
#include <emmintrin.h>

#include <cstddef>
#include <cstring>

#include "video/mosaic_fill.h"

namespace kelvo::video {
namespace {

// Y0 U Y1 V read as one little-endian word, returned as Y0 U Y0 V.
inline std::uint32_t BlockColour(const std::uint8_t* p) {
  std::uint32_t value = 0;
  std::memcpy(&value, p, sizeof value);
  return (value & 0xFF00FFFFu) | ((value & 0xFFu) << 16);
}

inline __m128i Splat(std::uint32_t colour) { return _mm_set1_epi32(static_cast<int>(colour)); }

// Level 1: two neighbouring 4-pixel blocks per 16-byte store.
void FillRow4(std::uint8_t* row, std::ptrdiff_t width) {
  const __m128i luma0_mask = _mm_set1_epi32(0x000000FF);
  const __m128i keep_mask = _mm_set1_epi32(static_cast<int>(0xFF00FFFFu));
  std::ptrdiff_t x = 0;
  for (; x + 8 <= width; x += 8) {
    auto* p = reinterpret_cast<__m128i*>(row + x * 2);
    // The first macro-pixel of each block (words 0 and 2), each twice, then Y1 := Y0.
    const __m128i firsts = _mm_shuffle_epi32(_mm_loadu_si128(p), _MM_SHUFFLE(2, 2, 0, 0));
    const __m128i y0 = _mm_and_si128(firsts, luma0_mask);
    _mm_storeu_si128(p, _mm_or_si128(_mm_and_si128(firsts, keep_mask), _mm_slli_epi32(y0, 16)));
  }
  if (x + 4 <= width) {
    std::uint8_t* p = row + x * 2;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), Splat(BlockColour(p)));
    x += 4;
  }
  // A partial block at the right edge is written macro-pixel by macro-pixel.
  if (x < width) {
    MosaicFillRowScalar(row + x * 2, static_cast<int>(width - x), 4);
  }
}

// Blocks of 8 to 32 pixels: one to four 16-byte stores per block.
template <int kBlock>
void FillRowWide(std::uint8_t* row, std::ptrdiff_t width) {
  constexpr int kStores = kBlock / 8;
  std::ptrdiff_t x = 0;
  for (; x + kBlock <= width; x += kBlock) {
    std::uint8_t* p = row + x * 2;
    const __m128i colour = Splat(BlockColour(p));
    for (std::ptrdiff_t s = 0; s < kStores; ++s) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p + s * 16), colour);
    }
  }
  if (x < width) {
    MosaicFillRowScalar(row + x * 2, static_cast<int>(width - x), kBlock);
  }
}

}  // namespace

void MosaicFillRowSse2(std::uint8_t* row, int width, int block) {
  switch (block) {
    case 4:
      FillRow4(row, width);
      return;
    case 8:
      FillRowWide<8>(row, width);
      return;
    case 16:
      FillRowWide<16>(row, width);
      return;
    case 24:
      FillRowWide<24>(row, width);
      return;
    case 32:
      FillRowWide<32>(row, width);
      return;
    default:
      MosaicFillRowScalar(row, width, block);
      return;
  }
}

}  // namespace kelvo::video
