// An anti-aliased copy of a GDI font, for drawing glyph coverage with the host's own font.
#ifndef KELVO_PLATFORM_WIN32_ANTIALIASED_FONT_H_
#define KELVO_PLATFORM_WIN32_ANTIALIASED_FONT_H_

#include <windows.h>

namespace kelvo::platform {

// A new font with font's description at ANTIALIASED_QUALITY, owned by the caller, or null
// when the description cannot be read or the font made.
HFONT AntialiasedCopy(HFONT font);

}  // namespace kelvo::platform

#endif  // KELVO_PLATFORM_WIN32_ANTIALIASED_FONT_H_
