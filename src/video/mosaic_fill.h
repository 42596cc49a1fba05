// Pixelation of a rectangle of a YUY2 frame into flat square blocks.
#ifndef KELVO_VIDEO_MOSAIC_FILL_H_
#define KELVO_VIDEO_MOSAIC_FILL_H_

#include <cstddef>
#include <cstdint>

namespace kelvo::video {

// A rectangle of whole macro-pixels: left and width are even, width and height positive.
struct MosaicArea {
  int left;
  int top;
  int width;
  int height;
};

// Block edge in pixels for a level: 0 for level 0 (nothing drawn), 4, 8, 16, 24 for levels 1
// to 4, and 32 for every other value.
int MosaicBlockSize(std::int32_t level);

// Fills one row of blocks in place: each block of block pixels, starting at the row's first
// byte and the last possibly narrower, takes the macro-pixel at its left column with its Y1
// replaced by Y0. width is even; exactly 2 * width bytes are read and written.
using MosaicRowKernel = void (*)(std::uint8_t* row, int width, int block);
void MosaicFillRowScalar(std::uint8_t* row, int width, int block);
#if defined(__SSE2__)
void MosaicFillRowSse2(std::uint8_t* row, int width, int block);
#endif
// The fastest row kernel this processor has.
MosaicRowKernel BestMosaicRowKernel();

// Pixelates the area: the first row of each block row is filled by the kernel, the block
// row's other rows are copies of it. Touches only the area's bytes.
void MosaicFillWith(MosaicRowKernel kernel, std::uint8_t* frame, std::ptrdiff_t stride,
                    const MosaicArea& area, int block);
void MosaicFill(std::uint8_t* frame, std::ptrdiff_t stride, const MosaicArea& area, int block);

// The reference: block after block, macro-pixel after macro-pixel, each block taking the
// colour of its own top-left macro-pixel (Y1 replaced by Y0).
void MosaicFillReference(std::uint8_t* frame, std::ptrdiff_t stride, const MosaicArea& area,
                         int block);

}  // namespace kelvo::video

#endif  // KELVO_VIDEO_MOSAIC_FILL_H_
