// Conversion of a host's drawing into YUY2 values and a key mask (full-range BT.601 in 15-bit
// fixed point, rounded, unless other constants are given).
#ifndef KELVO_PICTURE_DRAWING_CONVERSION_H_
#define KELVO_PICTURE_DRAWING_CONVERSION_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/yuv_constants.h"

namespace kelvo::picture {

// A drawing of 4-byte pixels B, G, R and one byte not read. top_row is the drawing's top row;
// stride (negative for rows stored bottom-up) leads from one row to the next one down.
struct DrawingRows {
  const std::uint8_t* top_row;
  std::ptrdiff_t stride;
  std::int32_t width;
  std::int32_t height;
};

// Y, U, Y, V of a COLORREF (0x00BBGGRR).
std::array<std::uint8_t, 4> KeyColourBytes(std::uint32_t colour,
                                           const YuvConstants& constants = kFullRangeBt601Rounded);

// The drawing in YUY2 byte order, width cut to a multiple of 4, and a mask that is 0xFF at
// both bytes of every pixel of exactly the key colour and 0 elsewhere.
struct ConvertedDrawing {
  std::unique_ptr<std::uint8_t[]> values;
  std::unique_ptr<std::uint8_t[]> mask;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::array<std::uint8_t, 4> key{};
};

// Converts drawing into out. A pair with one key pixel takes both chroma bytes from its other
// pixel; any other pair takes the means rounded down. Returns false, leaving out empty, when
// the sizes are negative or too large or the buffers cannot be allocated.
bool ConvertDrawing(const DrawingRows& drawing, std::uint32_t key_colour, ConvertedDrawing& out,
                    const YuvConstants& constants = kFullRangeBt601Rounded);

}  // namespace kelvo::picture

#endif  // KELVO_PICTURE_DRAWING_CONVERSION_H_
