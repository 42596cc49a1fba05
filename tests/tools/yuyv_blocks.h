// Checks on YUY2 pictures shared by the tool's tests.
#ifndef KELVO_TESTS_TOOLS_YUYV_BLOCKS_H_
#define KELVO_TESTS_TOOLS_YUYV_BLOCKS_H_

#include <cstdint>
#include <optional>
#include <string>

namespace kelvo_overlay::testing {

// A rectangle of pixels: left and width even.
struct PixelArea {
  int left;
  int top;
  int width;
  int height;
};

// Empty when every block x block square of area (starting at its top-left corner; the last
// ones possibly cut by the area) has one Y, one U and one V in all its pixels; otherwise the
// first square that does not. picture: packed rows of 2 * width bytes.
std::string FirstUnevenBlock(const std::uint8_t* picture, int width, const PixelArea& area,
                             int block);

// The first and last column in area (inclusive) where any byte of picture differs from
// original; nothing when the area is unchanged. Both: packed rows of 2 * width bytes.
struct ColumnSpan {
  int first;
  int last;

  bool operator==(const ColumnSpan&) const = default;
};
std::optional<ColumnSpan> ChangedColumns(const std::uint8_t* picture, const std::uint8_t* original,
                                         int width, const PixelArea& area);

}  // namespace kelvo_overlay::testing

#endif  // KELVO_TESTS_TOOLS_YUYV_BLOCKS_H_
