/*
 * Splits a value at its commas, finds where the source ends and the rectangle begins, and fills
 * the request from the pieces. ParsePip and ParseMixStream both go through ParseVideoPlacement and
 * then ReadRectangle; the number of extra fields they allow decides whether a key may follow the
 * transparency. A failure at any stage comes back as the error text and ends the parse.
 */
#include "video_options.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "option_items.h"
#include "option_limits.h"
#include "terminal_text.h"

namespace kelvo_overlay {
namespace {

// SOURCE,LEFT,TOP,RIGHT,BOTTOM and up to most_extra fields after them. SOURCE is everything
// before the first four numbers that leave at most most_extra fields, so it may hold commas.
struct VideoPlacement {
  std::string source;
  // LEFT, TOP, RIGHT, BOTTOM in that order; RIGHT and BOTTOM are the last pixels inside.
  std::array<std::int64_t, 4> rectangle{};
  // Views into the parsed text, so they must not outlive it.
  std::vector<std::string_view> extra;
};

std::string ParseVideoPlacement(std::string_view text, std::size_t most_extra,
                                std::string_view form, VideoPlacement& placement) {
  std::vector<std::string_view> items;
  for (std::size_t start = 0;;) {
    const std::size_t comma = text.find(',', start);
    items.push_back(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
    if (comma == std::string_view::npos) {
      break;
    }
    start = comma + 1;
  }
  std::int64_t ignored = 0;
  // Starting at 1 leaves at least one item for SOURCE. With most_extra 1, "a,b,0,0,99,99" fails at
  // first = 1 because "b" is no number, and matches at 2 with source "a,b". "a,1,2,3,4,5,6" leaves
  // too many fields at 1, so it matches at 2 with source "a,1" and extra "6".
  for (std::size_t first = 1; first + 4 <= items.size(); ++first) {
    bool numbers = items.size() - first <= 4 + most_extra;
    for (std::size_t i = first; numbers && i < first + 4; ++i) {
      numbers = ParseNumber(items[i], -kLargestCoordinate, kLargestCoordinate, ignored).empty();
    }
    if (!numbers) {
      continue;
    }
    // Items point into text, so the difference is the offset of the first number; one less drops
    // the comma before it. In "a,b,0,0,99,99" that offset is 4 and the source is the first 3
    // characters.
    placement.source = std::string(text.substr(0, items[first].data() - text.data() - 1));
    for (std::size_t i = 0; i < 4; ++i) {
      ParseNumber(items[first + i], -kLargestCoordinate, kLargestCoordinate,
                  placement.rectangle[i]);
    }
    placement.extra.assign(items.begin() + static_cast<std::ptrdiff_t>(first + 4), items.end());
    if (placement.source.empty()) {
      return "SOURCE is empty; give a video file or " + std::string(kPatternSource);
    }
    // Equal edges pass: they make a rectangle one pixel wide.
    if (placement.rectangle[2] < placement.rectangle[0]) {
      return "RIGHT " + std::to_string(placement.rectangle[2]) + " is left of LEFT " +
             std::to_string(placement.rectangle[0]);
    }
    if (placement.rectangle[3] < placement.rectangle[1]) {
      return "BOTTOM " + std::to_string(placement.rectangle[3]) + " is above TOP " +
             std::to_string(placement.rectangle[1]);
    }
    return {};
  }
  return Quoted(text) + " is not " + std::string(form);
}

std::string ParseTransparency(std::string_view text, std::int32_t& transparency) {
  std::int64_t value = 0;
  std::string error = ParseNumber(text, 0, 100, value);
  if (!error.empty()) {
    return "TRANSPARENCY " + error;
  }
  transparency = static_cast<std::int32_t>(value);
  return {};
}

// KEY: Y:U:V:TOLERANCE, each 0 to 255.
std::string ParseVideoKey(std::string_view text, VideoKey& key) {
  std::array<std::int64_t, 4> values{};
  std::size_t start = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::size_t colon = text.find(':', start);
    const bool last = i + 1 == values.size();
    // The first three fields must end at a colon and the fourth must not: "1:2:3" fails at the
    // third field, "1:2:3:4:5" at the fourth.
    if ((colon == std::string_view::npos) != last) {
      return "KEY " + Quoted(text) + " is not Y:U:V:TOLERANCE";
    }
    const std::string error = ParseNumber(
        text.substr(start, last ? std::string_view::npos : colon - start), 0, 255, values[i]);
    if (!error.empty()) {
      return "KEY " + error;
    }
    // After the last field colon is npos and this wraps to 0, but the loop ends there.
    start = colon + 1;
  }
  key = VideoKey{static_cast<std::int32_t>(values[0]), static_cast<std::int32_t>(values[1]),
                 static_cast<std::int32_t>(values[2]), static_cast<std::int32_t>(values[3])};
  return {};
}

// The source and rectangle of a parsed placement, and the transparency when it is given.
std::string ReadRectangle(const VideoPlacement& placement, VideoRectangle& rectangle) {
  rectangle = VideoRectangle{placement.source,
                             static_cast<std::int32_t>(placement.rectangle[0]),
                             static_cast<std::int32_t>(placement.rectangle[1]),
                             static_cast<std::int32_t>(placement.rectangle[2]),
                             static_cast<std::int32_t>(placement.rectangle[3]),
                             0};
  // Reads only the first extra field; a key in the second is left to ParsePip. Without one,
  // transparency stays 0.
  return placement.extra.empty() ? std::string()
                                 : ParseTransparency(placement.extra[0], rectangle.transparency);
}

// The mixer takes rectangles of 80 to 4000 pixels a side, counted in whole 16 pixels.
constexpr std::int64_t kSmallestMixSide = 80;
// The largest side that still counts as 4000: 4015 / 16 rounds down to 250 blocks, and 250 * 16 is
// 4000.
constexpr std::int64_t kLargestMixSide = 4015;

}  // namespace

std::string ParsePip(std::string_view text, PipRequest& pip) {
  VideoPlacement placement;
  std::string error =
      ParseVideoPlacement(text, 2, "SOURCE,LEFT,TOP,RIGHT,BOTTOM[,TRANSPARENCY[,KEY]]", placement);
  if (!error.empty()) {
    return error;
  }
  // Clears a key left from an earlier parse, since ReadRectangle sets only the VideoRectangle
  // part.
  pip = PipRequest{};
  error = ReadRectangle(placement, pip);
  if (error.empty() && placement.extra.size() > 1) {
    VideoKey key;
    error = ParseVideoKey(placement.extra[1], key);
    pip.key = key;
  }
  return error;
}

std::string ParseMixStream(std::string_view text, MixStream& stream) {
  VideoPlacement placement;
  std::string error =
      ParseVideoPlacement(text, 1, "SOURCE,LEFT,TOP,RIGHT,BOTTOM[,TRANSPARENCY]", placement);
  if (!error.empty()) {
    return error;
  }
  // Both edges count, hence the 1: LEFT 0 and RIGHT 79 give 80, the narrowest side accepted.
  const std::int64_t width = placement.rectangle[2] - placement.rectangle[0] + 1;
  const std::int64_t height = placement.rectangle[3] - placement.rectangle[1] + 1;
  if (width < kSmallestMixSide || height < kSmallestMixSide || width > kLargestMixSide ||
      height > kLargestMixSide) {
    return "the rectangle is " + std::to_string(width) + "x" + std::to_string(height) +
           "; the mixer takes sides of " + std::to_string(kSmallestMixSide) + " to " +
           std::to_string(kLargestMixSide) + " pixels";
  }
  return ReadRectangle(placement, stream);
}

}  // namespace kelvo_overlay
