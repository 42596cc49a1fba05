// Fonts on Windows: GDI fonts, which are what hosts hand in.
#include <windows.h>

#include <cstring>

#include "platform/font.h"

namespace kelvo::platform {

// Both conversions below copy the raw bytes of one struct over the other, so a field added to just
// one of them has to stop the build here.
static_assert(sizeof(LOGFONTW) == sizeof(FontDescription));

KelvoFontHandle CreateFontFromDescription(const FontDescription& description) {
  LOGFONTW logfont{};
  std::memcpy(&logfont, &description, sizeof logfont);
  return CreateFontIndirectW(&logfont);
}

bool ReadFontDescription(KelvoFontHandle font, FontDescription* description) {
  if (font == nullptr || description == nullptr) {
    return false;
  }
  LOGFONTW logfont{};
  // GetObjectW returns the number of bytes it stored. A handle of another kind, such as a bitmap,
  // gives a different count and is refused.
  if (GetObjectW(font, sizeof logfont, &logfont) != static_cast<int>(sizeof logfont)) {
    return false;
  }
  std::memcpy(description, &logfont, sizeof logfont);
  return true;
}

void DeleteFont(KelvoFontHandle font) {
  if (font != nullptr) {
    DeleteObject(font);
  }
}

}  // namespace kelvo::platform
