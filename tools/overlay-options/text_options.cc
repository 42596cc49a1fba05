/*
 * Parses the KEY=VALUE settings of the text, clock and countdown overlays. Each Parse function
 * splits its value into items and applies them in order to the request, stopping at the first
 * error. Keys special to an overlay are tried first, then the shared ones in ApplyLookItem, and a
 * key nobody takes becomes an UnknownKey error. The request is changed in place, so after a
 * failure it still holds the settings read before the bad one.
 */
#include "text_options.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "option_items.h"
#include "terminal_text.h"
#include "utf16_text.h"

namespace kelvo_overlay {
namespace {

// The numbers repeat across kinds: 0x20000001 is both the left anchor and the large font, so only
// the field holding it tells which is meant.
constexpr std::int32_t kAnchorLeft = 0x20000001;
constexpr std::int32_t kAnchorCenter = 0x20000002;
constexpr std::int32_t kAnchorRight = 0x20000003;
constexpr std::int32_t kFontSmall = 0x20000000;
constexpr std::int32_t kFontLarge = 0x20000001;
constexpr std::int32_t kShowDate = 1;
constexpr std::int32_t kTwelveHour = 2;
constexpr std::int64_t kFarthestPosition = 65535;
constexpr std::int64_t kLongestSeconds = 1'000'000;
// The largest value of 32 unsigned bits, so the cast in ReadPeriod loses nothing.
constexpr std::int64_t kLongestPeriod = 4'294'967'295;

// Serves both anchor and line, which is why the message takes the key from the item. A bad value
// leaves anchor unchanged.
std::string ReadAnchor(const Item& item, std::int32_t& anchor) {
  if (item.value == "left") {
    anchor = kAnchorLeft;
  } else if (item.value == "center") {
    anchor = kAnchorCenter;
  } else if (item.value == "right") {
    anchor = kAnchorRight;
  } else {
    return std::string(item.key) + " " + Quoted(item.value) + " is not left, center or right";
  }
  return {};
}

// RRGGBB in hexadecimal, as a COLORREF (0x00BBGGRR).
std::string ReadColor(const Item& item, std::uint32_t& color) {
  std::uint32_t rgb = 0;
  std::string error = ReadRgb(item, rgb);
  // Swaps the red and blue bytes and keeps green in place: FF8000 becomes 0x0080FF. On an error
  // the earlier colour stays.
  color = error.empty() ? (rgb >> 16 & 0xFFu) | (rgb & 0xFF00u) | (rgb & 0xFFu) << 16 : color;
  return error;
}

// The keys every text overlay takes. Returns std::nullopt for a key it does not know.
std::optional<std::string> ApplyLookItem(const Item& item, TextLook& look) {
  if (item.key == "x") {
    return ReadNumber(item, -kFarthestPosition, kFarthestPosition, look.x);
  }
  if (item.key == "y") {
    return ReadNumber(item, -kFarthestPosition, kFarthestPosition, look.y);
  }
  if (item.key == "anchor") {
    return ReadAnchor(item, look.anchor);
  }
  if (item.key == "color") {
    return ReadColor(item, look.color);
  }
  if (item.key == "transparency") {
    return ReadNumber(item, 0, 100, look.transparency);
  }
  if (item.key == "size") {
    if (item.value == "small") {
      look.font_size = kFontSmall;
    } else if (item.value == "large") {
      look.font_size = kFontLarge;
    } else {
      return "size " + Quoted(item.value) + " is not small or large";
    }
    return std::string();
  }
  if (item.key == "font") {
    return ReadFontFace(item, look.font_face);
  }
  if (item.key == "height") {
    return ReadFontHeight(item, look.font_height);
  }
  if (item.key == "seconds") {
    // The range runs from -1 and so lets 0 through, which needs its own test below.
    std::string error = ReadNumber(item, -1, kLongestSeconds, look.seconds);
    if (error.empty() && look.seconds == 0) {
      error = "seconds 0 would never show it; give -1 (endless) or a positive number";
    }
    return error;
  }
  return std::nullopt;
}

// An empty return means either that the item was applied or that the key is not one of these;
// known tells the two apart, so callers must look at it before taking the item as done.
std::string ReadClockItem(const Item& item, std::int32_t& flags, bool& known) {
  known = true;
  if (item.key == "date") {
    bool date = false;
    std::string error = ReadYesNo(item, date);
    // Clears the bit as well as setting it, so a later date=no undoes an earlier date=yes.
    flags = date ? (flags | kShowDate) : (flags & ~kShowDate);
    return error;
  }
  if (item.key == "hours") {
    if (item.value == "12") {
      flags |= kTwelveHour;
    } else if (item.value == "24") {
      flags &= ~kTwelveHour;
    } else {
      return "hours " + Quoted(item.value) + " is not 12 or 24";
    }
    return {};
  }
  known = false;
  return {};
}

// HH:MM:SS, or YYYY-MM-DDTHH:MM:SS.
bool ReadStart(std::string_view text, CountdownPeriod& period) {
  if (text == "now") {
    period.now = true;
    return true;
  }
  // The length is tested first, which keeps the fixed indexes within the text: 10 characters of
  // date, the T and 8 of time.
  if (text.size() == 19 && text[10] == 'T' && text[4] == '-' && text[7] == '-') {
    const auto year = WholeNumber(text.substr(0, 4), 1601, 30827);
    const auto month = WholeNumber(text.substr(5, 2), 1, 12);
    const auto day = WholeNumber(text.substr(8, 2), 1, 31);
    if (!year || !month || !day) {
      return false;
    }
    period.dated = true;
    period.year = static_cast<std::int32_t>(*year);
    period.month = static_cast<std::int32_t>(*month);
    period.day = static_cast<std::int32_t>(*day);
    // Leaves the HH:MM:SS part, so dated and undated starts go through the same checks below.
    text = text.substr(11);
  }
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') {
    return false;
  }
  const auto hour = WholeNumber(text.substr(0, 2), 0, 23);
  const auto minute = WholeNumber(text.substr(3, 2), 0, 59);
  const auto second = WholeNumber(text.substr(6, 2), 0, 59);
  if (!hour || !minute || !second) {
    return false;
  }
  period.hour = static_cast<std::int32_t>(*hour);
  period.minute = static_cast<std::int32_t>(*minute);
  period.second = static_cast<std::int32_t>(*second);
  return true;
}

// Splits at the last plus sign: "08:30:00+3600" is a start of 08:30:00 and a length of 3600
// seconds. The period is built in a local, so a start that fails halfway adds nothing to periods.
std::string ReadPeriod(const Item& item, std::vector<CountdownPeriod>& periods) {
  const std::size_t plus = item.value.rfind('+');
  CountdownPeriod period;
  const std::optional<std::int64_t> seconds =
      plus == std::string_view::npos ? std::nullopt
                                     : WholeNumber(item.value.substr(plus + 1), 1, kLongestPeriod);
  // The order matters: without a plus sign seconds is empty, and the whole value is refused before
  // ReadStart sees it.
  if (!seconds || !ReadStart(item.value.substr(0, plus), period)) {
    return "period " + Quoted(item.value) +
           " is not START+SECONDS (START now, HH:MM:SS or YYYY-MM-DDTHH:MM:SS)";
  }
  if (periods.size() == 100) {
    return "a countdown takes at most 100 periods";
  }
  period.seconds = static_cast<std::uint32_t>(*seconds);
  periods.push_back(period);
  return {};
}

// Shown in the messages for unknown keys; keep it in step with the keys ApplyLookItem tests.
constexpr std::string_view kLookKeys =
    "x, y, anchor, color, transparency, size, font, height, seconds";

}  // namespace

std::string ParseTextRequest(std::string_view value, TextRequest& request) {
  std::vector<Item> items;
  std::string error = SplitItems(value, "text", items);
  // Kept apart from the text itself, so that an empty text= still counts as given.
  bool has_text = false;
  for (const Item& item : items) {
    if (!error.empty()) {
      break;
    }
    if (item.key == "file") {
      if (item.value.empty()) {
        return "file needs a file name";
      }
      request.file = item.value;
      continue;
    }
    if (item.key == "text") {
      has_text = true;
      if (!Utf8ToUtf16(item.value, &request.text)) {
        return "text is not UTF-8";
      }
      // Counts UTF-16 units, so a character outside the basic plane, such as an emoji, takes two.
      // The message spells out the limit and has to change along with kLongestText.
      if (request.text.size() > kLongestText) {
        return "text is " + std::to_string(request.text.size()) +
               " UTF-16 units long; the most is 259";
      }
      continue;
    }
    std::optional<std::string> look = ApplyLookItem(item, request.look);
    error = look ? *look : UnknownKey(item, std::string(kLookKeys) + ", file, text (last)");
  }
  // Can only be judged after the loop, once all items are in. An empty file= was refused above, so
  // a file name that is not empty means the key was given.
  if (error.empty() && has_text && !request.file.empty()) {
    error = "takes text=TEXT or file=PATH, not both";
  }
  if (error.empty() && !has_text && request.file.empty()) {
    error = "needs text=TEXT as its last setting, or file=PATH";
  }
  return error;
}

std::string ParseClockRequest(std::string_view value, ClockRequest& request) {
  std::vector<Item> items;
  std::string error = SplitItems(value, {}, items);
  for (const Item& item : items) {
    if (!error.empty()) {
      break;
    }
    bool known = false;
    error = ReadClockItem(item, request.flags, known);
    // The error is empty for a key ReadClockItem does not know, so replacing it here loses
    // nothing.
    if (!known) {
      std::optional<std::string> look = ApplyLookItem(item, request.look);
      error = look ? *look : UnknownKey(item, std::string(kLookKeys) + ", date, hours");
    }
  }
  return error;
}

std::string ParseCountdownRequest(std::string_view value, CountdownRequest& request) {
  std::vector<Item> items;
  std::string error = SplitItems(value, {}, items);
  for (const Item& item : items) {
    if (!error.empty()) {
      break;
    }
    bool known = false;
    error = ReadClockItem(item, request.flags, known);
    if (known) {
      continue;
    }
    if (item.key == "clock") {
      error = ReadYesNo(item, request.show_clock);
    } else if (item.key == "line") {
      error = ReadAnchor(item, request.line_anchor);
    } else if (item.key == "period") {
      // Each period item adds one more to the schedule in the order given, while a repeated clock
      // or line replaces the earlier setting.
      error = ReadPeriod(item, request.periods);
    } else {
      std::optional<std::string> look = ApplyLookItem(item, request.look);
      error = look
                  ? *look
                  : UnknownKey(item, std::string(kLookKeys) + ", date, hours, clock, line, period");
    }
  }
  return error;
}

}  // namespace kelvo_overlay
