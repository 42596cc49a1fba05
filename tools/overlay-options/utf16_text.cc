/*
 * Decodes one UTF-8 sequence at a time: the lead byte gives the length, the first payload bits and
 * the smallest code that length may carry, and each continuation byte adds six bits. The checked
 * code is then written as one or two UTF-16 units.
 */
#include "utf16_text.h"

#include <cstddef>
#include <cstdint>

namespace kelvo_overlay {

bool Utf8ToUtf16(std::string_view utf8, std::u16string* text) {
  text->clear();
  std::size_t index = 0;
  while (index < utf8.size()) {
    const auto lead = static_cast<std::uint8_t>(utf8[index]);
    std::size_t length = 0;
    std::uint32_t code = 0;
    std::uint32_t smallest = 0;
    if (lead < 0x80) {
      length = 1;
      code = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      code = lead & 0x1Fu;
      smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      code = lead & 0x0Fu;
      smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      code = lead & 0x07u;
      smallest = 0x10000;
    } else {
      return false;
    }
    // Checked before the loop below, which would otherwise read past the end.
    if (utf8.size() - index < length) {
      return false;
    }
    for (std::size_t i = 1; i < length; ++i) {
      const auto next = static_cast<std::uint8_t>(utf8[index + i]);
      if ((next & 0xC0) != 0x80) {
        return false;
      }
      code = code << 6 | (next & 0x3Fu);
    }
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    // A surrogate pair carries 20 bits: U+1F600 leaves 0xF600, written as 0xD83D and 0xDE00.
    if (code >= 0x10000) {
      code -= 0x10000;
      text->push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      text->push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      text->push_back(static_cast<char16_t>(code));
    }
    index += length;
  }
  return true;
}

}  // namespace kelvo_overlay
