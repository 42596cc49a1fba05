// The screen's resolution and mapping, from its device context.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "platform/font.h"

namespace kelvo::platform {

// Falls back to 96, the usual Windows default, when there is no screen context or it reports no
// positive value.
std::int32_t ScreenPixelsPerInchY() {
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) {
    return 96;
  }
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

std::int32_t ScreenLogicalDistanceY(std::int32_t device_distance) {
  // Converting two points and subtracting them cancels any shift of origin and leaves the scale.
  // Without a screen the points stay as they are, so -20 gives 20.
  POINT points[2] = {{0, device_distance}, {0, 0}};
  HDC screen = GetDC(nullptr);
  if (screen != nullptr) {
    DPtoLP(screen, points, 2);
    ReleaseDC(nullptr, screen);
  }
  const std::int64_t distance =
      std::llabs(static_cast<std::int64_t>(points[0].y) - static_cast<std::int64_t>(points[1].y));
  // The absolute value of -2^31 is 2^31, one more than int32 holds; it becomes 2^31 - 1.
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(distance, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace kelvo::platform
