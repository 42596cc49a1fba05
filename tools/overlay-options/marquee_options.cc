/*
 * Fills a MarqueeRequest from the one value of --marquee. SplitItems cuts the value into items,
 * ApplyItem hands each to the reader for its key, and the first error text ends the parse. Rules
 * that span several items (text present, speed or time but not both, a default outline width) are
 * settled after the loop, because the items before text may come in any order. Those rules rest on
 * flags that ApplyItem sets, since a field's value alone does not tell whether it was given. On an
 * error the request may be partly filled, so a caller must look at the returned text first.
 */
#include "marquee_options.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "option_items.h"
#include "terminal_text.h"
#include "utf16_text.h"

namespace kelvo_overlay {
namespace {

constexpr std::int64_t kFarthestPosition = 65535;
// Also the upper bound for priority, which is read by ReadUnsigned as well.
constexpr std::int64_t kLongestMilliseconds = std::numeric_limits<std::uint32_t>::max();
// Hundredths of a pixel per frame: 0.01 to 1000 pixels.
constexpr std::int64_t kFastestSpeed = 100'000;

constexpr std::string_view kMarqueeKeys =
    "direction, x, y, speed, time, delay, color, transparency, box, box-transparency, outline, "
    "outline-width, clip, slope, priority, font, height, text (last)";

std::string ReadUnsigned(const Item& item, std::int64_t minimum, std::uint32_t& value) {
  // Parsed in 64 bits and held to the 32-bit maximum, so the cast below loses nothing.
  const std::optional<std::int64_t> parsed = WholeNumber(item.value, minimum, kLongestMilliseconds);
  if (!parsed) {
    return NotInRange(item, minimum, kLongestMilliseconds);
  }
  value = static_cast<std::uint32_t>(*parsed);
  return {};
}

std::string ReadDirection(const Item& item, std::uint32_t& direction) {
  constexpr std::string_view kNames[] = {"left", "right", "up", "down"};
  // The position in kNames is the stored value: left 0, right 1, up 2, down 3. Reordering the
  // names would change what a request means.
  for (std::uint32_t index = 0; index < std::size(kNames); ++index) {
    if (item.value == kNames[index]) {
      direction = index;
      return {};
    }
  }
  return "direction " + Quoted(item.value) + " is not left, right, up or down";
}

// Pixels per frame with at most two decimals, as hundredths.
std::string ReadSpeed(const Item& item, std::int32_t& speed) {
  std::string error = "speed " + Quoted(item.value) +
                      " is not a number of pixels per frame from 0.01 to 1000 (at most "
                      "two decimals)";
  // Without a point, find gives npos and whole becomes the entire value. With one, both sides need
  // digits: "5." and ".5" are refused.
  const std::size_t point = item.value.find('.');
  const std::string_view whole = item.value.substr(0, point);
  std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : item.value.substr(point + 1);
  // The minus sign is tested by itself because "-0" parses as 0 and would pass the range, so
  // "-0.5" would be read as 0.50.
  const std::optional<std::int64_t> pixels = WholeNumber(whole, 0, kFastestSpeed / 100);
  if (!pixels || whole.starts_with('-') ||
      (point != std::string_view::npos && (fraction.empty() || fraction.size() > 2))) {
    return error;
  }
  std::int64_t hundredths = 0;
  if (!fraction.empty()) {
    const std::optional<std::int64_t> digits = WholeNumber(fraction, 0, 99);
    if (!digits) {
      return error;
    }
    // A single decimal stands for tenths: "1.5" gives 100 + 50 = 150, while "1.05" gives 100 + 5 =
    // 105.
    hundredths = fraction.size() == 1 ? *digits * 10 : *digits;
  }
  const std::int64_t total = *pixels * 100 + hundredths;
  // The parts can be in range while the sum is not: "0.00" gives 0 and "1000.01" gives 100001.
  if (total < 1 || total > kFastestSpeed) {
    return error;
  }
  speed = static_cast<std::int32_t>(total);
  return {};
}

// LEFT:TOP:RIGHT:BOTTOM, inclusive, each 0 to 65535.
std::string ReadClip(const Item& item, MarqueeClip& clip) {
  std::int64_t sides[4] = {};
  std::string_view rest = item.value;
  for (std::size_t index = 0; index < 4; ++index) {
    // The fourth side takes all that is left, without looking for a colon. In "1:2:3:4:5" it is
    // "4:5", which WholeNumber refuses.
    const std::size_t colon = index < 3 ? rest.find(':') : std::string_view::npos;
    if (index < 3 && colon == std::string_view::npos) {
      return "clip " + Quoted(item.value) + " is not LEFT:TOP:RIGHT:BOTTOM";
    }
    const std::optional<std::int64_t> side =
        WholeNumber(rest.substr(0, colon), 0, kFarthestPosition);
    if (!side) {
      return "clip " + Quoted(item.value) +
             " is not LEFT:TOP:RIGHT:BOTTOM of whole numbers from 0 to 65535";
    }
    sides[index] = *side;
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
  }
  // A right or bottom of 0 reaches the frame's edge, as in the marquee's own rectangle.
  if ((sides[2] != 0 && sides[2] < sides[0]) || (sides[3] != 0 && sides[3] < sides[1])) {
    return "clip " + Quoted(item.value) +
           " has its right side left of its left or its bottom "
           "above its top";
  }
  // Equal sides pass, as the bounds are inclusive: 5:5:5:5 is a single pixel.
  clip = MarqueeClip{static_cast<std::int32_t>(sides[0]), static_cast<std::int32_t>(sides[1]),
                     static_cast<std::int32_t>(sides[2]), static_cast<std::int32_t>(sides[3])};
  return {};
}

std::string ReadText(const Item& item, std::u16string& text) {
  if (!Utf8ToUtf16(item.value, &text)) {
    return "text is not UTF-8";
  }
  if (text.empty()) {
    return "text is empty";
  }
  // The limit counts UTF-16 units, so a character outside the Basic Multilingual Plane uses two of
  // them.
  if (text.size() > kLongestMarqueeText) {
    return "text is " + std::to_string(text.size()) + " UTF-16 units long; the most is " +
           std::to_string(kLongestMarqueeText);
  }
  return {};
}

// One item; outline_given notes an outline colour, which turns on an outline of width 2
// unless outline-width says otherwise.
std::string ApplyItem(const Item& item, MarqueeRequest& request, bool& speed_given,
                      bool& time_given, bool& outline_given, bool& width_given) {
  // A key given twice is applied twice, so the later value stands.
  const std::string_view key = item.key;
  if (key == "direction") {
    return ReadDirection(item, request.direction);
  }
  if (key == "x" || key == "y") {
    // ReadNumber leaves position alone on failure, so a refused value stores 0 and the returned
    // error reports it.
    std::int32_t position = 0;
    std::string error = ReadNumber(item, -kFarthestPosition, kFarthestPosition, position);
    (key == "x" ? request.x : request.y) = position;
    return error;
  }
  if (key == "speed") {
    speed_given = true;
    return ReadSpeed(item, request.speed);
  }
  // The flag is set before the value is read; a bad value ends the parse in ParseMarqueeRequest,
  // so the flag then has no effect.
  if (key == "time") {
    time_given = true;
    return ReadUnsigned(item, 1, request.scroll_time);
  }
  if (key == "delay") {
    return ReadUnsigned(item, 0, request.delay);
  }
  if (key == "color") {
    return ReadRgb(item, request.color);
  }
  if (key == "transparency") {
    return ReadNumber(item, 0, 100, request.transparency);
  }
  if (key == "box") {
    // Takes back a box set by an earlier item, leaving the optional empty.
    if (item.value == "none") {
      request.box.reset();
      return {};
    }
    std::uint32_t box = 0;
    std::string error = ReadRgb(item, box);
    if (!error.empty()) {
      // Completes ReadRgb's sentence, as "none" is also accepted for this key: "... is not RRGGBB
      // in hexadecimal or none".
      return error + " or none";
    }
    request.box = box;
    return {};
  }
  if (key == "box-transparency") {
    return ReadNumber(item, 0, 100, request.box_transparency);
  }
  if (key == "outline") {
    outline_given = true;
    return ReadRgb(item, request.outline_color);
  }
  if (key == "outline-width") {
    width_given = true;
    return ReadNumber(item, 0, kWidestOutline, request.outline_width);
  }
  if (key == "clip") {
    MarqueeClip clip;
    std::string error = ReadClip(item, clip);
    request.clip = clip;
    return error;
  }
  if (key == "slope") {
    // The bounds are those of the field's type, so a number too large for it is refused instead of
    // being cut down by the cast in ReadNumber.
    return ReadNumber(item, std::numeric_limits<std::int32_t>::min(),
                      std::numeric_limits<std::int32_t>::max(), request.slope);
  }
  if (key == "priority") {
    return ReadUnsigned(item, 0, request.priority);
  }
  if (key == "font") {
    return ReadFontFace(item, request.font_face);
  }
  if (key == "height") {
    return ReadFontHeight(item, request.font_height);
  }
  if (key == "text") {
    return ReadText(item, request.text);
  }
  return UnknownKey(item, kMarqueeKeys);
}

}  // namespace

std::string ParseMarqueeRequest(std::string_view value, MarqueeRequest& request) {
  std::vector<Item> items;
  std::string error = SplitItems(value, "text", items);
  bool speed_given = false;
  bool time_given = false;
  bool outline_given = false;
  bool width_given = false;
  for (const Item& item : items) {
    // Sees a failure of SplitItems on the first turn and that of the previous item on later ones.
    // The test after the loop is needed for the last item, and for a split that failed before it
    // stored an item.
    if (!error.empty()) {
      return error;
    }
    error = ApplyItem(item, request, speed_given, time_given, outline_given, width_given);
  }
  if (!error.empty()) {
    return error;
  }
  // SplitItems ends the list at text, so a different last key means that text was not given at
  // all.
  if (items.empty() || items.back().key != "text") {
    return "needs text=TEXT as its last setting";
  }
  // Equal flags mean both or neither; exactly one of the two must be given.
  if (speed_given == time_given) {
    return speed_given ? "speed and time contradict each other; give one of them"
                       : "needs speed=PIXELS (per frame) or time=MILLISECONDS (the whole way)";
  }
  // Decided after the loop because outline-width may stand before or after outline. An explicit
  // width of 0 is kept.
  if (outline_given && !width_given) {
    request.outline_width = 2;
  }
  return {};
}

}  // namespace kelvo_overlay
