/*
 * Fills through Set, clipping at the right and bottom only; left and top must not be negative.
 */
#include "support/test_drawing_context.h"

namespace kelvo_test {

void TestDrawingContext::FillRect(int left, int top, int right, int bottom, std::uint32_t colour) {
  for (int y = top; y < bottom && y < height_; ++y) {
    for (int x = left; x < right && x < width_; ++x) {
      Set(x, y, colour);
    }
  }
}

}  // namespace kelvo_test
