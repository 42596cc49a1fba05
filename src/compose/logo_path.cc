/*
 * Builds the logo's path one UTF-16 unit at a time, and every unit goes through one bounds-checked
 * append. Outside Windows the folder is first decoded from UTF-8 to code points, and those above
 * 0xFFFF become surrogate pairs. A refused unit or malformed sequence stops the work and empties
 * the path, so a caller sees a whole path or none.
 */
#include "compose/logo_path.h"

#include <cstdint>

namespace kelvo {
namespace {

constexpr char kLogoName[] = "QuenloLogo.bmp";

// Appends one unit, keeping room for the terminator.
bool Put(KelvoWideChar (&path)[kLogoPathCapacity], std::size_t* length, char32_t unit) {
  // With 260 units the last one accepted goes to index 258, which leaves index 259 for the zero.
  if (*length + 1 >= kLogoPathCapacity) {
    return false;
  }
  path[(*length)++] = static_cast<KelvoWideChar>(unit);
  return true;
}

#if !defined(_WIN32)
bool PutCodePoint(KelvoWideChar (&path)[kLogoPathCapacity], std::size_t* length, char32_t code) {
  if (code < 0x10000) {
    return Put(path, length, code);
  }
  // Code point 0x1F600 leaves 0xF600 here, which gives the pair 0xD83D, 0xDE00.
  code -= 0x10000;
  return Put(path, length, 0xD800 + (code >> 10)) && Put(path, length, 0xDC00 + (code & 0x3FF));
}

// Decodes the next UTF-8 sequence at text; false for a malformed one.
bool NextCodePoint(const char*& text, char32_t* code) {
  const auto lead = static_cast<unsigned char>(*text++);
  int extra = 0;
  char32_t value = 0;
  if (lead < 0x80) {
    *code = lead;
    return true;
  }
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    value = lead & 0x07;
  } else {
    return false;
  }
  for (int i = 0; i < extra; ++i) {
    const auto next = static_cast<unsigned char>(*text);
    // The string's closing zero fails this test too, so a cut-off sequence is never read past the
    // end.
    if ((next & 0xC0) != 0x80) {
      return false;
    }
    ++text;
    value = (value << 6) | (next & 0x3F);
  }
  static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  // Overlong forms are refused: 0xC0 0x80 decodes to 0, below the 0x80 that two bytes must reach.
  if (value < kSmallest[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return false;
  }
  *code = value;
  return true;
}
#endif

}  // namespace

bool FormLogoPath(const platform::PathChar* folder, KelvoWideChar (&path)[kLogoPathCapacity]) {
  path[0] = 0;
  if (folder == nullptr || folder[0] == 0) {
    return false;
  }
  std::size_t length = 0;
#if defined(_WIN32)
  for (const wchar_t* c = folder; *c != 0; ++c) {
    if (!Put(path, &length, static_cast<char32_t>(*c))) {
      path[0] = 0;
      return false;
    }
  }
#else
  for (const char* c = folder; *c != 0;) {
    char32_t code = 0;
    if (!NextCodePoint(c, &code) || !PutCodePoint(path, &length, code)) {
      path[0] = 0;
      return false;
    }
  }
#endif
  // No separator is put in between, so the folder has to end with its own.
  for (const char c : kLogoName) {
    if (c == 0) {
      break;
    }
    if (!Put(path, &length, static_cast<char32_t>(c))) {
      path[0] = 0;
      return false;
    }
  }
  path[length] = 0;
  return true;
}

}  // namespace kelvo
