// KEY=VALUE items of the overlay options (--text, --clock, --countdown, --marquee) and the
// readers of their values. Each reader returns an error text naming the key, or an empty
// string when the value is good.
#ifndef KELVO_OVERLAY_OPTION_ITEMS_H_
#define KELVO_OVERLAY_OPTION_ITEMS_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo_overlay {

struct Item {
  std::string_view key;
  std::string_view value;
};

// Splits KEY=VALUE items at commas; with rest_key given, an item with that key takes the
// rest of the value, commas included, and ends the list.
std::string SplitItems(std::string_view value, std::string_view rest_key, std::vector<Item>& items);

// A whole decimal number within [minimum, maximum], or nothing.
std::optional<std::int64_t> WholeNumber(std::string_view text, std::int64_t minimum,
                                        std::int64_t maximum);

// Reads a whole decimal number within [minimum, maximum] into value. Returns an error text
// ("'x' is not a whole number", "5 is out of range (1 to 4)") or an empty string.
std::string ParseNumber(std::string_view text, std::int64_t minimum, std::int64_t maximum,
                        std::int64_t& value);

std::string NotInRange(const Item& item, std::int64_t minimum, std::int64_t maximum);

std::string ReadNumber(const Item& item, std::int64_t minimum, std::int64_t maximum,
                       std::int32_t& value);

// RRGGBB in hexadecimal, as 0x00RRGGBB.
std::string ReadRgb(const Item& item, std::uint32_t& rgb);

std::string ReadYesNo(const Item& item, bool& value);

// The most UTF-16 units of a font face name, and the tallest font in pixels.
inline constexpr std::size_t kLongestFontFace = 31;
inline constexpr std::int64_t kTallestFont = 1000;

// A face name of 1 to 31 characters, kept as UTF-8.
std::string ReadFontFace(const Item& item, std::string& face);
// A character height of 1 to kTallestFont pixels.
std::string ReadFontHeight(const Item& item, std::int32_t& height);

std::string UnknownKey(const Item& item, std::string_view known);

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_OPTION_ITEMS_H_
