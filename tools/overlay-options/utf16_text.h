// UTF-8 from the command line converted to the UTF-16 that the library's records carry.
#ifndef KELVO_OVERLAY_UTF16_TEXT_H_
#define KELVO_OVERLAY_UTF16_TEXT_H_

#include <string>
#include <string_view>

namespace kelvo_overlay {

// Converts UTF-8 to UTF-16. Returns false, leaving *text unspecified, for bytes that are not
// UTF-8 (stray continuation bytes, overlong forms, surrogates, values above U+10FFFF,
// sequences cut short).
bool Utf8ToUtf16(std::string_view utf8, std::u16string* text);

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_UTF16_TEXT_H_
