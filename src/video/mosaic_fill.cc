/*
 * Pixelates a rectangle of a frame with two bytes per pixel by spreading the top-left macro-pixel
 * of each block over that block. MosaicFillWith has a row kernel flatten the first row of each
 * block row in place, then copies that row down; MosaicFill does the same with the kernel chosen
 * for this processor. MosaicFillReference works block by block without a kernel. Nothing is kept
 * between calls, and the caller must pass an area that already lies inside the frame.
 */
#include "video/mosaic_fill.h"

#include <algorithm>
#include <cstring>

#include "core/cpu_features.h"
#include "core/dcheck.h"

namespace kelvo::video {
namespace {

constexpr int kBytesPerPixel = 2;
constexpr int kMacroPixelBytes = 4;

// The block colour of the macro-pixel at p: Y0 U Y0 V.
std::uint32_t BlockColour(const std::uint8_t* p) {
  // p[2] is left out on purpose: bytes 10 80 30 90 become 10 80 10 90, so both pixels of the pair
  // look the same.
  std::uint8_t colour[kMacroPixelBytes] = {p[0], p[1], p[0], p[3]};
  std::uint32_t value = 0;
  std::memcpy(&value, colour, sizeof value);
  return value;
}

void StoreMacroPixel(std::uint8_t* p, std::uint32_t value) { std::memcpy(p, &value, sizeof value); }

}  // namespace

int MosaicBlockSize(std::int32_t level) {
  switch (level) {
    case 0:
      return 0;
    case 1:
      return 4;
    case 2:
      return 8;
    case 3:
      return 16;
    case 4:
      return 24;
    default:
      return 32;
  }
}

void MosaicFillRowScalar(std::uint8_t* row, int width, int block) {
  // An odd width would let the last four-byte store run two bytes past the row, and a block of 0
  // would never advance x.
  KELVO_DCHECK(width % 2 == 0 && block > 0);
  for (int x = 0; x < width; x += block) {
    std::uint8_t* start = row + static_cast<std::ptrdiff_t>(x) * kBytesPerPixel;
    // The colour is read before the block is overwritten. Blocks do not overlap, so the next block
    // still finds its original pixels: width 10 with block 4 gives blocks of 4, 4 and 2.
    const std::uint32_t colour = BlockColour(start);
    const int block_width = std::min(block, width - x);
    for (int i = 0; i < block_width; i += 2) {
      StoreMacroPixel(start + static_cast<std::ptrdiff_t>(i) * kBytesPerPixel, colour);
    }
  }
}

MosaicRowKernel BestMosaicRowKernel() {
#if defined(__SSE2__)
  if (HasSse2()) {
    return &MosaicFillRowSse2;
  }
#endif
  return &MosaicFillRowScalar;
}

void MosaicFillWith(MosaicRowKernel kernel, std::uint8_t* frame, std::ptrdiff_t stride,
                    const MosaicArea& area, int block) {
  // Block 0 is what level 0 yields, and it would also keep the row loop from advancing. Empty
  // areas leave here too, before the checks below.
  if (block <= 0 || area.width <= 0 || area.height <= 0) {
    return;
  }
  KELVO_DCHECK(area.left % 2 == 0 && area.width % 2 == 0 && area.left >= 0 && area.top >= 0);
  const std::size_t row_bytes = static_cast<std::size_t>(area.width) * kBytesPerPixel;
  std::uint8_t* first =
      frame + area.top * stride + static_cast<std::ptrdiff_t>(area.left) * kBytesPerPixel;
  for (int y = 0; y < area.height; y += block) {
    std::uint8_t* block_row = first + y * stride;
    kernel(block_row, area.width, block);
    // Every row of a block row is the same, so the filled first row is copied down.
    const int rows = std::min(block, area.height - y);
    // Row 0 is the kernel's own output, so copying starts at 1. With height 10 and block 4 the
    // block rows have 4, 4 and 2 rows.
    for (int r = 1; r < rows; ++r) {
      std::memcpy(block_row + r * stride, block_row, row_bytes);
    }
  }
}

void MosaicFill(std::uint8_t* frame, std::ptrdiff_t stride, const MosaicArea& area, int block) {
  MosaicFillWith(BestMosaicRowKernel(), frame, stride, area, block);
}

void MosaicFillReference(std::uint8_t* frame, std::ptrdiff_t stride, const MosaicArea& area,
                         int block) {
  if (block <= 0) {
    return;
  }
  for (int by = 0; by < area.height; by += block) {
    for (int bx = 0; bx < area.width; bx += block) {
      std::uint8_t* corner = frame + (area.top + by) * stride +
                             static_cast<std::ptrdiff_t>(area.left + bx) * kBytesPerPixel;
      const std::uint32_t colour = BlockColour(corner);
      const int block_height = std::min(block, area.height - by);
      const int block_width = std::min(block, area.width - bx);
      for (int y = 0; y < block_height; ++y) {
        for (int x = 0; x < block_width; x += 2) {
          StoreMacroPixel(corner + y * stride + static_cast<std::ptrdiff_t>(x) * kBytesPerPixel,
                          colour);
        }
      }
    }
  }
}

}  // namespace kelvo::video
