// Averaged pixelation of a rectangle of a YUY2 frame: each block of the rectangle's own grid
// takes the mean of its pixels (Y of every pixel, U and V of every pixel pair), rounded to
// nearest. A region moved by whole blocks thus keeps the colours of the blocks it shares.
#ifndef KELVO_VIDEO_MOSAIC_AVERAGE_H_
#define KELVO_VIDEO_MOSAIC_AVERAGE_H_

#include <cstddef>
#include <cstdint>

#include "video/mosaic_fill.h"

namespace kelvo::video {

// Whether mode is a MOSAIC_MODE value.
bool IsMosaicMode(std::int32_t mode);

// Columns one pass over a block row takes at most: a multiple of every block size, so the
// passes keep the grid. The column sums of one pass fit on the stack.
inline constexpr int kMosaicAverageStripPixels = 1920;

// The divisor of a block's sums as a multiplier: floor((sum + count / 2) / count) equals
// ((sum + count / 2) * multiplier) >> 32 for every sum of a block of up to 32 x 32 pixels.
struct MosaicDivisor {
  std::uint32_t half;
  std::uint64_t multiplier;
};
MosaicDivisor MakeMosaicDivisor(std::uint32_t count);
inline std::uint32_t MosaicMean(std::uint32_t sum, const MosaicDivisor& divisor) {
  return static_cast<std::uint32_t>(((sum + divisor.half) * divisor.multiplier) >> 32);
}

// The row kernels of one pass; width is even and at most kMosaicAverageStripPixels.
// Writes the 2 * width column sums of the rows rows (at most 32) that start at first_row,
// stride bytes apart: 16 bits hold them.
using MosaicSumRowKernel = void (*)(const std::uint8_t* first_row, std::ptrdiff_t stride, int rows,
                                    int width, std::uint16_t* sums);
// Writes every macro-pixel of row with the mean Y U Y V of its block of block pixels (the last
// possibly narrower), from the column sums of rows rows.
using MosaicMeanRowKernel = void (*)(const std::uint16_t* sums, int width, int block, int rows,
                                     std::uint8_t* row);
// Averages, in place, the whole blocks of a full block row (block rows, first_row and the
// rows below it stride bytes apart) from its left edge in groups of whole blocks, and returns
// the pixels done: a multiple of block, 0 for block sizes it does not take. Null where a
// processor has none.
using MosaicBlockRowKernel = int (*)(std::uint8_t* first_row, std::ptrdiff_t stride, int width,
                                     int block);
struct MosaicAverageKernels {
  MosaicSumRowKernel sum;
  MosaicMeanRowKernel mean;
  MosaicBlockRowKernel whole;
};

void MosaicSumRowScalar(const std::uint8_t* first_row, std::ptrdiff_t stride, int rows, int width,
                        std::uint16_t* sums);
void MosaicMeanRowScalar(const std::uint16_t* sums, int width, int block, int rows,
                         std::uint8_t* row);
#if defined(__SSE2__)
void MosaicSumRowSse2(const std::uint8_t* first_row, std::ptrdiff_t stride, int rows, int width,
                      std::uint16_t* sums);
// Thirty-two bytes a step; only where HasAvx2() holds.
void MosaicSumRowAvx2(const std::uint8_t* first_row, std::ptrdiff_t stride, int rows, int width,
                      std::uint16_t* sums);
// Blocks of 4, 8 and 16 pixels in groups of 16 pixels, of 24 pixels two at a time, of 32 one
// at a time: each group of a block row summed, reduced and written to every row in registers,
// with no sums in memory, while its lines are still cached. Other blocks take the general way.
int MosaicBlockRowAvx2(std::uint8_t* first_row, std::ptrdiff_t stride, int width, int block);
// Whole blocks of 4, 8 and 16 pixels over as many rows reduce and round in 16-bit lanes; other
// blocks reduce through 32-bit multiply-adds.
void MosaicMeanRowSse2(const std::uint16_t* sums, int width, int block, int rows,
                       std::uint8_t* row);
#endif
MosaicAverageKernels ScalarMosaicAverageKernels();
// The fastest kernels this processor has.
MosaicAverageKernels BestMosaicAverageKernels();

// Averages the area block by block: the block row's column sums are gathered, its first row
// written with the means, and the first row copied down.
// Touches only the area's bytes; allocates nothing.
void MosaicAverageWith(const MosaicAverageKernels& kernels, std::uint8_t* frame,
                       std::ptrdiff_t stride, const MosaicArea& area, int block);
void MosaicAverage(std::uint8_t* frame, std::ptrdiff_t stride, const MosaicArea& area, int block);

// The reference: block after block, each pixel's bytes summed in turn.
void MosaicAverageReference(std::uint8_t* frame, std::ptrdiff_t stride, const MosaicArea& area,
                            int block);

}  // namespace kelvo::video

#endif  // KELVO_VIDEO_MOSAIC_AVERAGE_H_
