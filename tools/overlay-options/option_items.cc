/*
 * Cuts an option's value into KEY=VALUE items and turns single values into numbers, colours,
 * switches and font settings. SplitItems runs first and checks the shape but not the keys; the
 * caller then picks a reader for each key and uses UnknownKey for the rest. Most integer readers
 * go through WholeNumber and word their failure with NotInRange, while ParseNumber serves values
 * that have no key. The readers write their result after the checks, so a refused value leaves the
 * target unchanged.
 */
#include "option_items.h"

#include <charconv>
#include <system_error>

#include "terminal_text.h"
#include "utf16_text.h"

namespace kelvo_overlay {

std::string SplitItems(std::string_view value, std::string_view rest_key,
                       std::vector<Item>& items) {
  std::size_t start = 0;
  // Start may equal the size: after the trailing comma of "a=1,", or for an empty value, one more
  // turn finds an empty item and refuses it.
  while (start <= value.size()) {
    const std::size_t equals = value.find('=', start);
    const std::size_t comma = value.find(',', start);
    // A comma ahead of the next equals sign means that this item has none of its own: in "a,b=1"
    // the item "a" is refused.
    if (equals == std::string_view::npos || (comma != std::string_view::npos && comma < equals)) {
      const std::string_view item = value.substr(start, comma - start);
      return Quoted(item) + " is not KEY=VALUE";
    }
    const std::string_view key = value.substr(start, equals - start);
    // Ends the list at once, so commas and equals signs in the rest are kept as they are.
    if (!rest_key.empty() && key == rest_key) {
      items.push_back({key, value.substr(equals + 1)});
      return {};
    }
    const std::size_t end = value.find(',', equals);
    // The items are views into value, so the text behind it must outlive them.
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

std::optional<std::int64_t> WholeNumber(std::string_view text, std::int64_t minimum,
                                        std::int64_t maximum) {
  std::int64_t parsed = 0;
  const char* const last = text.data() + text.size();
  // from_chars takes a minus sign but no plus sign or leading space. Comparing end with last
  // refuses trailing characters, as in "5x".
  const auto [end, status] = std::from_chars(text.data(), last, parsed);
  if (text.empty() || end != last || status != std::errc() || parsed < minimum ||
      parsed > maximum) {
    return std::nullopt;
  }
  return parsed;
}

std::string ParseNumber(std::string_view text, std::int64_t minimum, std::int64_t maximum,
                        std::int64_t& value) {
  std::int64_t parsed = 0;
  const char* const first = text.data();
  const char* const last = text.data() + text.size();
  const auto [end, status] = std::from_chars(first, last, parsed);
  const std::string range =
      " is out of range (" + std::to_string(minimum) + " to " + std::to_string(maximum) + ")";
  // A number too large for 64 bits still has its digits consumed up to last, so it passes this
  // test and gets the range message. With a letter after it, it is no whole number.
  if (text.empty() || end != last ||
      (status != std::errc() && status != std::errc::result_out_of_range)) {
    return Quoted(text) + " is not a whole number";
  }
  if (status == std::errc::result_out_of_range) {
    // Quotes the text because parsed holds no usable number after an overflow.
    return Quoted(text) + range;
  }
  if (parsed < minimum || parsed > maximum) {
    return std::to_string(parsed) + range;
  }
  value = parsed;
  return {};
}

std::string NotInRange(const Item& item, std::int64_t minimum, std::int64_t maximum) {
  return std::string(item.key) + " " + Quoted(item.value) + " is not a whole number from " +
         std::to_string(minimum) + " to " + std::to_string(maximum);
}

std::string ReadNumber(const Item& item, std::int64_t minimum, std::int64_t maximum,
                       std::int32_t& value) {
  const std::optional<std::int64_t> parsed = WholeNumber(item.value, minimum, maximum);
  if (!parsed) {
    return NotInRange(item, minimum, maximum);
  }
  // The cast keeps the value as long as the caller's bounds fit in 32 bits.
  value = static_cast<std::int32_t>(*parsed);
  return {};
}

std::string ReadRgb(const Item& item, std::uint32_t& rgb) {
  std::uint32_t parsed = 0;
  const char* const last = item.value.data() + item.value.size();
  // In base 16 from_chars takes no "0x" prefix, and no minus sign for an unsigned type. With
  // exactly six digits the result stays within 0xFFFFFF: "FF8000" gives 0x00FF8000.
  const auto [end, status] = std::from_chars(item.value.data(), last, parsed, 16);
  if (item.value.size() != 6 || end != last || status != std::errc()) {
    return std::string(item.key) + " " + Quoted(item.value) + " is not RRGGBB in hexadecimal";
  }
  rgb = parsed;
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

std::string ReadFontFace(const Item& item, std::string& face) {
  std::u16string units;
  // The conversion serves to check the encoding and count UTF-16 units; the name itself is stored
  // as the UTF-8 it came in.
  if (item.value.empty() || !Utf8ToUtf16(item.value, &units) || units.size() > kLongestFontFace) {
    return std::string(item.key) + " " + Quoted(item.value) +
           " is not a face name of 1 to 31 characters";
  }
  face = std::string(item.value);
  return {};
}

std::string ReadFontHeight(const Item& item, std::int32_t& height) {
  return ReadNumber(item, 1, kTallestFont, height);
}

std::string UnknownKey(const Item& item, std::string_view known) {
  return "unknown setting " + Quoted(item.key) + " (settings: " + std::string(known) + ")";
}

}  // namespace kelvo_overlay
