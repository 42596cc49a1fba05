/*
 * Turns the values of the two picture options into their requests. Both parsers hand their
 * comma-separated numbers to ParseNumberList, which checks each against the bounds at its position
 * and reports how many it read. Numbers not given keep what the caller put in the array, so
 * defaults are set before the call and the count is judged after it. An empty string means
 * success.
 */
#include "picture_options.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "option_items.h"
#include "option_limits.h"
#include "terminal_text.h"

namespace kelvo_overlay {
namespace {

// Up to values.size() comma-separated whole numbers, each within its bounds, into values.
// Returns the count read in count, or an error text naming the value.
std::string ParseNumberList(std::string_view text, std::span<const std::string_view> names,
                            std::span<const std::int64_t> minimums,
                            std::span<const std::int64_t> maximums, std::span<std::int64_t> values,
                            std::size_t& count) {
  // The names and both bounds are indexed by the same position as values and must be at least as
  // long. For "10,20,50" count ends at 3 and values[3] onwards stay as the caller set them.
  count = 0;
  std::size_t start = 0;
  while (true) {
    // Tested before the next item is parsed, so a surplus number is refused instead of being
    // stored past the end.
    if (count == values.size()) {
      return Quoted(text) + " has more than " + std::to_string(values.size()) + " numbers";
    }
    const std::size_t comma = text.find(',', start);
    const std::string_view item = text.substr(
        start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    const std::string error = ParseNumber(item, minimums[count], maximums[count], values[count]);
    if (!error.empty()) {
      return std::string(names[count]) + " " + error;
    }
    ++count;
    if (comma == std::string_view::npos) {
      return {};
    }
    start = comma + 1;
  }
}

}  // namespace

// --image FILE X,Y[,TRANSPARENCY[,WIDTH,HEIGHT[,LEFT,TOP,RIGHT,BOTTOM]]]
std::string ParseImage(std::string_view path, std::string_view text, ImageRequest& image) {
  // These three arrays and the fields of ImageRequest after path share one order; a new number has
  // to go in at the same place in all of them.
  constexpr std::array<std::string_view, 9> kNames = {
      "X", "Y", "TRANSPARENCY", "WIDTH", "HEIGHT", "LEFT", "TOP", "RIGHT", "BOTTOM"};
  constexpr std::int64_t kEdge = kLargestFrameEdge;
  constexpr std::array<std::int64_t, 9> kMinimums = {
      -kLargestCoordinate, -kLargestCoordinate, 0, 0, 0, 0, 0, 0, 0};
  constexpr std::array<std::int64_t, 9> kMaximums = {kLargestCoordinate,
                                                     kLargestCoordinate,
                                                     100,
                                                     kEdge,
                                                     kEdge,
                                                     kLargestCoordinate,
                                                     kLargestCoordinate,
                                                     kLargestCoordinate,
                                                     kLargestCoordinate};
  if (path.empty()) {
    return "needs the name of a picture file";
  }
  std::array<std::int64_t, 9> values = {};
  std::size_t count = 0;
  std::string error = ParseNumberList(text, kNames, kMinimums, kMaximums, values, count);
  if (!error.empty()) {
    return error;
  }
  // 4 numbers would give a width without a height, and 6 to 8 an unfinished crop rectangle.
  if (count != 2 && count != 3 && count != 5 && count != 9) {
    return Quoted(text) +
           " is not X,Y[,TRANSPARENCY[,WIDTH,HEIGHT[,LEFT,TOP,RIGHT,BOTTOM]]] (2, 3, 5 or 9 "
           "numbers)";
  }
  // With 2 or 3 numbers both are still 0 and pass.
  if ((values[3] == 0) != (values[4] == 0)) {
    return "WIDTH and HEIGHT are both 0 (the picture's own size) or both given";
  }
  // Only checked when a crop was given: left out, its four values are 0, and 0 <= 0 would refuse
  // the shorter forms.
  if (count == 9 && (values[7] <= values[5] || values[8] <= values[6])) {
    return "the crop rectangle is empty: RIGHT must lie right of LEFT and BOTTOM below TOP";
  }
  auto at = [&](std::size_t i) { return static_cast<std::int32_t>(values[i]); };
  // Filled by position and only after the checks, so a failed call leaves image as it was.
  image = ImageRequest{
      std::string(path), at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7), at(8)};
  return {};
}

// --draw NAME,X,Y[,KEY_TRANSPARENCY]
std::string ParseDrawing(std::string_view text, DrawingItem& item) {
  const std::size_t comma = text.find(',');
  const std::string_view name = text.substr(0, comma);
  // The kind is stored before the numbers are read, so a failed call can leave item with a new
  // kind and its old position.
  if (name == "badge") {
    item.kind = DrawingKind::kRecordingBadge;
  } else if (name == "lower-third") {
    item.kind = DrawingKind::kLowerThird;
  } else {
    return Quoted(name) + " is not a drawing of this tool (badge or lower-third)";
  }
  constexpr std::array<std::string_view, 3> kNames = {"X", "Y", "KEY_TRANSPARENCY"};
  constexpr std::array<std::int64_t, 3> kMinimums = {-kLargestCoordinate, -kLargestCoordinate, 0};
  constexpr std::array<std::int64_t, 3> kMaximums = {kLargestCoordinate, kLargestCoordinate, 100};
  // The -1 survives when KEY_TRANSPARENCY is left out; it cannot be typed, as the minimum is 0.
  std::array<std::int64_t, 3> values = {0, 0, -1};
  std::size_t count = 0;
  if (comma == std::string_view::npos) {
    return Quoted(text) + " is not NAME,X,Y[,KEY_TRANSPARENCY]";
  }
  std::string error =
      ParseNumberList(text.substr(comma + 1), kNames, kMinimums, kMaximums, values, count);
  if (!error.empty()) {
    return error;
  }
  if (count < 2) {
    return Quoted(text) + " is not NAME,X,Y[,KEY_TRANSPARENCY]";
  }
  item.x = static_cast<std::int32_t>(values[0]);
  item.y = static_cast<std::int32_t>(values[1]);
  item.key_transparency = static_cast<std::int32_t>(values[2]);
  return {};
}

}  // namespace kelvo_overlay
