/*
 * Reads the comma-separated numbers of --mosaic into a MosaicRequest. One loop cuts out an item,
 * picks the range for its position and parses it into an array; the count and the order of the
 * sides are checked afterwards. The request is written last, so an error leaves it unchanged.
 */
#include "mosaic_options.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "option_items.h"
#include "option_limits.h"
#include "terminal_text.h"

namespace kelvo_overlay {
std::string ParseMosaic(std::string_view text, MosaicRequest& mosaic) {
  constexpr std::array<std::string_view, 6> kNames = {"LEFT",   "TOP",   "RIGHT",
                                                      "BOTTOM", "LEVEL", "SECONDS"};
  // The -1 stands for endless when SECONDS is left out.
  std::array<std::int64_t, 6> values = {0, 0, 0, 0, 0, -1};
  std::size_t count = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    const std::string_view item = text.substr(
        start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    // A seventh item has no slot in values. The count is pushed past 6 so that the check after the
    // loop refuses the text.
    if (count == values.size()) {
      count = values.size() + 1;
      break;
    }
    // Coordinates may be negative: the library clips a region partly off the frame.
    std::int64_t minimum = -kLargestCoordinate;
    std::int64_t maximum = kLargestCoordinate;
    if (count == 4) {
      minimum = 1;
      maximum = kHighestMosaicLevel;
    } else if (count == 5) {
      minimum = -1;
      maximum = kLongestSeconds;
    }
    // A trailing comma leaves an empty item, which fails here: "1,2,3,4,5," is reported as a bad
    // SECONDS.
    const std::string error = ParseNumber(item, minimum, maximum, values[count]);
    if (!error.empty()) {
      return std::string(kNames[count]) + " " + error;
    }
    // Zero lies inside the range -1 to kLongestSeconds, so it needs its own test.
    if (count == 5 && values[count] == 0) {
      return "SECONDS 0 would never show it; give -1 (endless) or a positive number";
    }
    ++count;
    if (comma == std::string_view::npos) {
      break;
    }
    start = comma + 1;
  }
  if (count < 5 || count > values.size()) {
    return Quoted(text) + " is not LEFT,TOP,RIGHT,BOTTOM,LEVEL[,SECONDS] (5 or 6 numbers)";
  }
  // Equal sides pass.
  if (values[2] < values[0]) {
    return "RIGHT " + std::to_string(values[2]) + " is left of LEFT " + std::to_string(values[0]);
  }
  if (values[3] < values[1]) {
    return "BOTTOM " + std::to_string(values[3]) + " is above TOP " + std::to_string(values[1]);
  }
  mosaic =
      MosaicRequest{static_cast<std::int32_t>(values[0]), static_cast<std::int32_t>(values[1]),
                    static_cast<std::int32_t>(values[2]), static_cast<std::int32_t>(values[3]),
                    static_cast<std::int32_t>(values[4]), static_cast<std::int32_t>(values[5])};
  return {};
}

}  // namespace kelvo_overlay
