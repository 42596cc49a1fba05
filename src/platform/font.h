// Fonts: made from a LOGFONTW-shaped description, read back, deleted; and the screen's
// vertical resolution that point sizes are converted with.
#ifndef KELVO_PLATFORM_FONT_H_
#define KELVO_PLATFORM_FONT_H_

#include <cstdint>
#include <memory>
#include <type_traits>

#include "kelvo/font.h"

namespace kelvo::platform {

using FontDescription = KelvoLogFont;

// The largest character (em) height, in pixels, that fonts are drawn at: FreeType takes no
// larger size, and GDI's TrueType path none that it draws faithfully (Wine's makes a font one
// pixel tall beyond it).
inline constexpr std::int32_t kLargestFontHeight = 0xFFFF;

// CreateFontIndirectW: a new font, or null when none can be made.
KelvoFontHandle CreateFontFromDescription(const FontDescription& description);
// GetObjectW with 92 bytes: the description of a font handle. False when the handle is null
// or not a font.
bool ReadFontDescription(KelvoFontHandle font, FontDescription* description);
// DeleteObject on a font; null is ignored.
void DeleteFont(KelvoFontHandle font);

struct FontDeleter {
  void operator()(KelvoFontHandle font) const { DeleteFont(font); }
};
// Owns one font.
using FontPtr = std::unique_ptr<std::remove_pointer_t<KelvoFontHandle>, FontDeleter>;

// The screen's vertical dots per inch (GetDeviceCaps with LOGPIXELSY on the screen's
// context): 96 on Linux.
std::int32_t ScreenPixelsPerInchY();
// The distance, in logical units, between the device points (0, device_distance) and (0, 0)
// of the screen's context (DPtoLP). The identity on Linux.
std::int32_t ScreenLogicalDistanceY(std::int32_t device_distance);

}  // namespace kelvo::platform

#endif  // KELVO_PLATFORM_FONT_H_
