/*
 * Fills the shadow's coverage row by row, sampling the text's coverage at the offset and scaling
 * it by the opacity.
 */
#include "text/text_shadow.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace kelvo::text {

void CastShadow(const std::uint8_t* coverage, std::int32_t width, std::int32_t height,
                const TextShadow& shadow, std::uint8_t* shadow_coverage) {
  const std::int32_t opacity = 100 - std::clamp(shadow.transparency, 0, 100);
  // Offsets past the text's size leave nothing inside it.
  const std::int64_t dx = std::clamp<std::int64_t>(shadow.offset_x, -width, width);
  const std::int64_t dy = std::clamp<std::int64_t>(shadow.offset_y, -height, height);
  const auto row_bytes = static_cast<std::size_t>(width);
  for (std::int64_t y = 0; y < height; ++y) {
    std::uint8_t* out = shadow_coverage + static_cast<std::size_t>(y) * row_bytes;
    // The clear comes before the row is read, so the two buffers must not overlap.
    std::memset(out, 0, row_bytes);
    const std::int64_t source_y = y - dy;
    if (source_y < 0 || source_y >= height) {
      continue;
    }
    const std::uint8_t* in = coverage + static_cast<std::size_t>(source_y) * row_bytes;
    // With width 10, dx 3 fills columns 3 to 9 from 0 to 6, and dx -3 fills 0 to 6 from 3 to 9.
    const std::int64_t first = std::max<std::int64_t>(0, dx);
    const std::int64_t last = std::min<std::int64_t>(width, width + dx);
    for (std::int64_t x = first; x < last; ++x) {
      // The 50 rounds to nearest: 255 at opacity 50 gives 12800 / 100 = 128.
      out[x] = static_cast<std::uint8_t>((in[x - dx] * opacity + 50) / 100);
    }
  }
}

}  // namespace kelvo::text
