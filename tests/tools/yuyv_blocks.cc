/*
 * Scans packed YUY2 pictures for the tool's tests, either for a square that is not one flat colour
 * or for the columns where two pictures differ. Both functions only read the caller's buffers,
 * work out byte positions from width alone, and leave bounds to the caller.
 */
#include "yuyv_blocks.h"

#include <algorithm>

namespace kelvo_overlay::testing {

std::string FirstUnevenBlock(const std::uint8_t* picture, int width, const PixelArea& area,
                             int block) {
  const std::ptrdiff_t stride = 2 * static_cast<std::ptrdiff_t>(width);
  // Block must be positive, or these loops would not advance, and even, so that a corner starts a
  // macro-pixel with U in corner[1] and V in corner[3].
  for (int block_top = area.top; block_top < area.top + area.height; block_top += block) {
    for (int block_left = area.left; block_left < area.left + area.width; block_left += block) {
      const std::uint8_t* const corner =
          picture + std::ptrdiff_t{block_top} * stride + std::ptrdiff_t{2} * block_left;
      const int bottom = std::min(block_top + block, area.top + area.height);
      const int right = std::min(block_left + block, area.left + area.width);
      for (int y = block_top; y < bottom; ++y) {
        for (int x = block_left; x < right; x += 2) {
          const std::uint8_t* const pair =
              picture + std::ptrdiff_t{y} * stride + std::ptrdiff_t{2} * x;
          // pair[2] is held against corner[0], so the corner's own Y1 must equal its Y0 too.
          if (pair[0] != corner[0] || pair[2] != corner[0] || pair[1] != corner[1] ||
              pair[3] != corner[3]) {
            return "block at (" + std::to_string(block_left) + ", " + std::to_string(block_top) +
                   ") differs at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
          }
        }
      }
    }
  }
  return {};
}

std::optional<ColumnSpan> ChangedColumns(const std::uint8_t* picture, const std::uint8_t* original,
                                         int width, const PixelArea& area) {
  std::optional<ColumnSpan> span;
  const std::size_t stride = 2 * static_cast<std::size_t>(width);
  for (int y = area.top; y < area.top + area.height; ++y) {
    for (int x = area.left; x < area.left + area.width; ++x) {
      const std::size_t index =
          static_cast<std::size_t>(y) * stride + 2 * static_cast<std::size_t>(x);
      // An even x compares Y and the shared U, an odd x compares Y and V, so a change in V alone
      // marks only the odd column.
      if (picture[index] == original[index] && picture[index + 1] == original[index + 1]) {
        continue;
      }
      // A difference at column 7 and a later one at 3 give {3, 7}.
      span =
          span ? ColumnSpan{std::min(span->first, x), std::max(span->last, x)} : ColumnSpan{x, x};
    }
  }
  return span;
}

}  // namespace kelvo_overlay::testing
