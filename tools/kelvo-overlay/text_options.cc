/*
 * Parses the KEY=VALUE lists that describe text, clock and countdown overlays. Each Parse function
 * splits its value into items with SplitItems, then offers every item to the readers for its kind
 * of overlay and to ApplyLookItem for the settings all kinds share. Errors travel as strings,
 * where an empty one means success, and the first error ends the parsing. The request is filled in
 * as items are read, so after an error it may hold part of the settings and should not be used.
 */
#include "text_options.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <system_error>
#include <vector>

#include "terminal_text.h"
#include "utf16_text.h"

namespace kelvo_overlay {
namespace {

// Anchor and font size values overlap (0x20000001 is both left and large), so each is meaningful
// only in its own field. The date and hours values are separate bits that are combined in one
// flags field.
constexpr std::int32_t kAnchorLeft = 0x20000001;
constexpr std::int32_t kAnchorCenter = 0x20000002;
constexpr std::int32_t kAnchorRight = 0x20000003;
constexpr std::int32_t kFontSmall = 0x20000000;
constexpr std::int32_t kFontLarge = 0x20000001;
constexpr std::int32_t kShowDate = 1;
constexpr std::int32_t kTwelveHour = 2;
constexpr std::int64_t kFarthestPosition = 65535;
constexpr std::int64_t kLongestSeconds = 1'000'000;
constexpr std::int64_t kTallestFont = 1000;
// The largest std::uint32_t, so the cast in ReadPeriod loses nothing.
constexpr std::int64_t kLongestPeriod = 4'294'967'295;

// Both views point into the value being parsed, which must outlive the items.
struct Item {
  std::string_view key;
  std::string_view value;
};

// Accepts the text only if the number fills it entirely: "12x", "+5", " 5" and "" give
// std::nullopt, as does a number too large for 64 bits. A leading minus is read, and the minimum
// then decides.
std::optional<std::int64_t> WholeNumber(std::string_view text, std::int64_t minimum,
                                        std::int64_t maximum) {
  std::int64_t parsed = 0;
  const char* const last = text.data() + text.size();
  const auto [end, status] = std::from_chars(text.data(), last, parsed);
  if (text.empty() || end != last || status != std::errc() || parsed < minimum ||
      parsed > maximum) {
    return std::nullopt;
  }
  return parsed;
}

std::string NotInRange(const Item& item, std::int64_t minimum, std::int64_t maximum) {
  return std::string(item.key) + " " + Quoted(item.value) + " is not a whole number from " +
         std::to_string(minimum) + " to " + std::to_string(maximum);
}

// The limits passed in must fit 32 bits, since the range check is all that protects the cast. On
// an error value keeps what it had.
std::string ReadNumber(const Item& item, std::int64_t minimum, std::int64_t maximum,
                       std::int32_t& value) {
  const std::optional<std::int64_t> parsed = WholeNumber(item.value, minimum, maximum);
  if (!parsed) {
    return NotInRange(item, minimum, maximum);
  }
  value = static_cast<std::int32_t>(*parsed);
  return {};
}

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

std::string ReadYesNo(const Item& item, bool& value) {
  if (item.value == "yes") {
    value = true;
  } else if (item.value == "no") {
    value = false;
  } else {
    return std::string(item.key) + " " + Quoted(item.value) + " is not yes or no";
  }
  return {};
}

// RRGGBB in hexadecimal, as a COLORREF (0x00BBGGRR).
std::string ReadColor(const Item& item, std::uint32_t& color) {
  std::uint32_t rgb = 0;
  const char* const last = item.value.data() + item.value.size();
  const auto [end, status] = std::from_chars(item.value.data(), last, rgb, 16);
  // The length check refuses short forms such as "FFF", and the end check refuses "12345G", where
  // parsing stops at the G. A "0x" prefix is refused too, because std::from_chars stops at the x.
  if (item.value.size() != 6 || end != last || status != std::errc()) {
    return "color " + Quoted(item.value) + " is not RRGGBB in hexadecimal";
  }
  // Swaps red and blue and leaves green in place: FF8000 is read as 0xFF8000 and becomes 0x0080FF.
  color = (rgb >> 16 & 0xFFu) | (rgb & 0xFF00u) | (rgb & 0xFFu) << 16;
  return {};
}

// The keys every text overlay takes. Returns std::nullopt for a key it does not know.
std::optional<std::string> ApplyLookItem(const Item& item, TextLook& look) {
  // The result has three meanings: std::nullopt for a key that belongs to someone else, an empty
  // string for a setting taken, and any other string for an error.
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
    // Must be an empty string and not {}, which would make an empty optional and report size as an
    // unknown key.
    return std::string();
  }
  if (item.key == "font") {
    std::u16string face;
    // The UTF-16 form serves only to check the encoding and measure the length; the look keeps the
    // name in UTF-8.
    if (item.value.empty() || !Utf8ToUtf16(item.value, &face) || face.size() > kLongestFontFace) {
      return "font " + Quoted(item.value) + " is not a face name of 1 to 31 characters";
    }
    look.font_face = std::string(item.value);
    return std::string();
  }
  if (item.key == "height") {
    return ReadNumber(item, 1, kTallestFont, look.font_height);
  }
  if (item.key == "seconds") {
    std::string error = ReadNumber(item, -1, kLongestSeconds, look.seconds);
    // 0 lies inside the range from -1 that ReadNumber checks, so it has to be refused separately.
    if (error.empty() && look.seconds == 0) {
      error = "seconds 0 would never show it; give -1 (endless) or a positive number";
    }
    return error;
  }
  return std::nullopt;
}

// known tells the caller whether the key was one of these, even when its value was wrong. Without
// it a bad date value would be passed on and reported as an unknown key.
std::string ReadClockItem(const Item& item, std::int32_t& flags, bool& known) {
  known = true;
  if (item.key == "date") {
    bool date = false;
    std::string error = ReadYesNo(item, date);
    // Changes one bit and keeps the other: with flags 3, date=no leaves 2, the twelve-hour bit.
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
  // The size is tested first, so the characters looked at by index exist. 2030-05-06T07:08:09 has
  // 19 characters with the T at index 10.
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
    // Drops the date and the T, leaving the same eight characters as a start without a date, so
    // one check serves both forms.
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

std::string ReadPeriod(const Item& item, std::vector<CountdownPeriod>& periods) {
  // In "now+90" the plus is at index 3, which gives the start "now" and 90 seconds. With no plus,
  // seconds stays empty and the start is not examined.
  const std::size_t plus = item.value.rfind('+');
  CountdownPeriod period;
  const std::optional<std::int64_t> seconds =
      plus == std::string_view::npos ? std::nullopt
                                     : WholeNumber(item.value.substr(plus + 1), 1, kLongestPeriod);
  if (!seconds || !ReadStart(item.value.substr(0, plus), period)) {
    return "period " + Quoted(item.value) +
           " is not START+SECONDS (START now, HH:MM:SS or YYYY-MM-DDTHH:MM:SS)";
  }
  // Tested before adding, so the list never grows past 100; the 101st period is the error.
  if (periods.size() == 100) {
    return "a countdown takes at most 100 periods";
  }
  period.seconds = static_cast<std::uint32_t>(*seconds);
  // Periods add up in the order given, whereas repeating a setting such as x replaces the earlier
  // value.
  periods.push_back(period);
  return {};
}

// Splits KEY=VALUE items at commas; with rest_key given, an item with that key takes the
// rest of the value, commas included, and ends the list.
std::string SplitItems(std::string_view value, std::string_view rest_key,
                       std::vector<Item>& items) {
  std::size_t start = 0;
  // With <= an empty value or a trailing comma still gets a turn, finds no equals sign and is
  // reported instead of being ignored.
  while (start <= value.size()) {
    const std::size_t equals = value.find('=', start);
    const std::size_t comma = value.find(',', start);
    // A comma before the next equals sign means this item has none of its own: in "x,y=5" the item
    // "x" is refused. When there is no comma the length is huge and substr stops at the end.
    if (equals == std::string_view::npos || (comma != std::string_view::npos && comma < equals)) {
      const std::string_view item = value.substr(start, comma - start);
      return Quoted(item) + " is not KEY=VALUE";
    }
    const std::string_view key = value.substr(start, equals - start);
    if (!rest_key.empty() && key == rest_key) {
      items.push_back({key, value.substr(equals + 1)});
      return {};
    }
    // The search starts at the equals sign, so a value may contain further ones. For "x=10,y=20"
    // equals is 1 and end is 4, the value is the 2 characters "10", and the next item starts at 5.
    const std::size_t end = value.find(',', equals);
    items.push_back(
        {key, value.substr(equals + 1, end == std::string_view::npos ? std::string_view::npos
                                                                     : end - equals - 1)});
    if (end == std::string_view::npos) {
      break;
    }
    start = end + 1;
  }
  return {};
}

std::string UnknownKey(const Item& item, std::string_view known) {
  return "unknown setting " + Quoted(item.key) + " (settings: " + std::string(known) + ")";
}

constexpr std::string_view kLookKeys =
    "x, y, anchor, color, transparency, size, font, height, seconds";

}  // namespace

std::string ParseTextRequest(std::string_view value, TextRequest& request) {
  std::vector<Item> items;
  // Naming text as the rest key lets it hold commas: "x=5,text=Hi, all" gives the text "Hi, all".
  // Settings written after text= therefore become part of the text.
  std::string error = SplitItems(value, "text", items);
  bool has_text = false;
  for (const Item& item : items) {
    // Also covers an error from SplitItems, which can leave items read before the faulty one; none
    // of them is applied then.
    if (!error.empty()) {
      break;
    }
    if (item.key == "text") {
      has_text = true;
      if (!Utf8ToUtf16(item.value, &request.text)) {
        return "text is not UTF-8";
      }
      if (request.text.size() > kLongestText) {
        return "text is " + std::to_string(request.text.size()) +
               " UTF-16 units long; the most is 259";
      }
      continue;
    }
    std::optional<std::string> look = ApplyLookItem(item, request.look);
    error = look ? *look : UnknownKey(item, std::string(kLookKeys) + ", text (last)");
  }
  // Asked only when nothing else failed, so an earlier error is not replaced by this one.
  if (error.empty() && !has_text) {
    error = "needs text=TEXT as its last setting";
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
    // A key that is not a clock setting came back with an empty error, so the look's answer can
    // take its place.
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
    // Skips the other readers but keeps error, which the check at the top of the next turn or the
    // final return picks up.
    if (known) {
      continue;
    }
    if (item.key == "clock") {
      error = ReadYesNo(item, request.show_clock);
    } else if (item.key == "line") {
      error = ReadAnchor(item, request.line_anchor);
    } else if (item.key == "period") {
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
