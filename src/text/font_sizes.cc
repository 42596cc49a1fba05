#include "text/font_sizes.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "kelvo/font.h"

namespace kelvo::text {

FontSizes ComputeFontSizes(std::uint32_t frame_width) {
  const std::uint32_t w = frame_width;
  // Wider frames take the later branches, so 10w only matters below 1501 and never wraps.
  FontSizes sizes{static_cast<std::int32_t>(10 * w / 35), static_cast<std::int32_t>(10 * w / 25)};
  if (w < 400) {
    sizes = {140, 200};
  } else if (w > 1500) {
    sizes = {static_cast<std::int32_t>(w / 6), static_cast<std::int32_t>(w / 4)};
  } else if (w > 1000) {
    sizes = {static_cast<std::int32_t>(w / 5), static_cast<std::int32_t>(10 * w / 35)};
  }
  return sizes;
}

platform::FontDescription PointFontDescription(std::int32_t size) {
  platform::FontDescription description{};
  description.lfCharSet = KELVO_DEFAULT_CHARSET;
  const std::int64_t dpi = platform::ScreenPixelsPerInchY();
  // size x dpi in 64 bits: sizes come from frame widths of up to 2^32 pixels.
  const std::int64_t pixels = std::clamp<std::int64_t>(static_cast<std::int64_t>(size) * dpi / 720,
                                                       -std::numeric_limits<std::int32_t>::max(),
                                                       std::numeric_limits<std::int32_t>::max());
  const std::int32_t logical = platform::ScreenLogicalDistanceY(static_cast<std::int32_t>(pixels));
  description.lfHeight = -std::abs(logical);
  return description;
}

}  // namespace kelvo::text
