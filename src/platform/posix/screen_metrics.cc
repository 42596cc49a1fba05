// The screen that point sizes are converted for: 96 dots per inch, logical units = pixels.
#include <cstdlib>
#include <limits>

#include "platform/font.h"

namespace kelvo::platform {

std::int32_t ScreenPixelsPerInchY() { return 96; }

std::int32_t ScreenLogicalDistanceY(std::int32_t device_distance) {
  if (device_distance == std::numeric_limits<std::int32_t>::min()) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return std::abs(device_distance);
}

}  // namespace kelvo::platform
