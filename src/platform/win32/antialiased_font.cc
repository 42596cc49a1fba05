/*
 * Clones a GDI font through its description, leaving the original untouched.
 */
#include "platform/win32/antialiased_font.h"

namespace kelvo::platform {

HFONT AntialiasedCopy(HFONT font) {
  LOGFONTW description{};
  if (GetObjectW(font, sizeof description, &description) != sizeof description) {
    return nullptr;
  }
  // Height, weight and face stay as read, so only smoothing differs.
  description.lfQuality = ANTIALIASED_QUALITY;
  return CreateFontIndirectW(&description);
}

}  // namespace kelvo::platform
