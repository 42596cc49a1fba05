#include "text/marquee_outline.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace kelvo::text {

void TraceOutline(const std::uint8_t* mask, std::uint8_t* outline, std::int32_t width,
                  std::int32_t height, std::int32_t stride, std::int32_t radius) {
  if (width <= 0 || height <= 0) {
    return;
  }
  // A radius past the mask's whole extent reaches every pixel inside it: the result is the
  // same with the radius cut to width + height, and the squares stay within 64 bits.
  const std::int64_t r = radius < 0 ? -1 : std::min<std::int64_t>(radius, width + height);
  // For each row offset, the widest column offset inside the circle.
  std::vector<std::int64_t> reach(static_cast<std::size_t>(r < 0 ? 0 : 2 * r + 1), -1);
  for (std::int64_t dy = -r; dy <= r; ++dy) {
    std::int64_t dx = static_cast<std::int64_t>(std::sqrt(static_cast<double>(r * r - dy * dy)));
    while (dx * dx + dy * dy > r * r) {
      --dx;
    }
    while ((dx + 1) * (dx + 1) + dy * dy <= r * r) {
      ++dx;
    }
    reach[static_cast<std::size_t>(dy + r)] = dx;
  }
  // Text pixels before each column of each row, so a span is tested in one subtraction.
  const auto columns = static_cast<std::size_t>(width) + 1;
  std::vector<std::int32_t> before(columns * static_cast<std::size_t>(height), 0);
  for (std::int32_t i = 0; i < height; ++i) {
    const std::uint8_t* row = mask + static_cast<std::ptrdiff_t>(i) * stride;
    std::int32_t* counts = before.data() + static_cast<std::size_t>(i) * columns;
    for (std::int32_t j = 0; j < width; ++j) {
      counts[j + 1] = counts[j] + (row[3 * j] != 0 ? 1 : 0);
    }
  }
  for (std::int32_t i = 0; i < height; ++i) {
    const std::uint8_t* row = mask + static_cast<std::ptrdiff_t>(i) * stride;
    std::uint8_t* out = outline + static_cast<std::ptrdiff_t>(i) * stride;
    for (std::int32_t j = 0; j < width; ++j) {
      bool near_text = false;
      if (row[3 * j] == 0) {
        const std::int64_t first_row = std::max<std::int64_t>(0, i - r);
        const std::int64_t last_row = std::min<std::int64_t>(height - 1, i + r);
        for (std::int64_t k = first_row; k <= last_row && !near_text; ++k) {
          const std::int64_t dx = reach[static_cast<std::size_t>(k - i + r)];
          const std::int64_t left = std::max<std::int64_t>(0, j - dx);
          const std::int64_t right = std::min<std::int64_t>(width - 1, j + dx);
          const std::int32_t* counts = before.data() + static_cast<std::size_t>(k) * columns;
          near_text = counts[right + 1] - counts[left] > 0;
        }
      }
      const std::uint8_t value = near_text ? 0xFF : 0x00;
      out[3 * j] = value;
      out[3 * j + 1] = value;
      out[3 * j + 2] = value;
    }
  }
}

}  // namespace kelvo::text
