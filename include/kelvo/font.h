// Fonts handed to the text overlays (TextStyle.font). On Windows a font is a GDI HFONT that
// the host makes with CreateFontIndirectW; elsewhere the library makes fonts from the same
// LOGFONTW-shaped description with KelvoCreateFont.
#ifndef KELVO_FONT_H_
#define KELVO_FONT_H_

#include <cstddef>
#include <cstdint>

#include "kelvo/export.h"
#include "kelvo/wide_char.h"

// The layout of LOGFONTW: 92 bytes. Heights and widths are in pixels; a negative height asks
// for the character (em) height, a positive one for the cell height, 0 for a default.
struct KelvoLogFont {
  std::int32_t lfHeight;
  std::int32_t lfWidth;
  std::int32_t lfEscapement;
  std::int32_t lfOrientation;
  std::int32_t lfWeight;
  std::uint8_t lfItalic;
  std::uint8_t lfUnderline;
  std::uint8_t lfStrikeOut;
  std::uint8_t lfCharSet;
  std::uint8_t lfOutPrecision;
  std::uint8_t lfClipPrecision;
  std::uint8_t lfQuality;
  std::uint8_t lfPitchAndFamily;
  KelvoWideChar lfFaceName[32];
};

// Character set of a description that leaves the choice of face to the font mapper.
inline constexpr std::uint8_t KELVO_DEFAULT_CHARSET = 1;

static_assert(sizeof(KelvoLogFont) == 92);
static_assert(offsetof(KelvoLogFont, lfHeight) == 0);
static_assert(offsetof(KelvoLogFont, lfWidth) == 4);
static_assert(offsetof(KelvoLogFont, lfEscapement) == 8);
static_assert(offsetof(KelvoLogFont, lfOrientation) == 12);
static_assert(offsetof(KelvoLogFont, lfWeight) == 16);
static_assert(offsetof(KelvoLogFont, lfItalic) == 20);
static_assert(offsetof(KelvoLogFont, lfUnderline) == 21);
static_assert(offsetof(KelvoLogFont, lfStrikeOut) == 22);
static_assert(offsetof(KelvoLogFont, lfCharSet) == 23);
static_assert(offsetof(KelvoLogFont, lfOutPrecision) == 24);
static_assert(offsetof(KelvoLogFont, lfClipPrecision) == 25);
static_assert(offsetof(KelvoLogFont, lfQuality) == 26);
static_assert(offsetof(KelvoLogFont, lfPitchAndFamily) == 27);
static_assert(offsetof(KelvoLogFont, lfFaceName) == 28);

#if defined(_WIN32)
struct HFONT__;
// The GDI font handle (HFONT).
using KelvoFontHandle = HFONT__*;
#else
struct KelvoFont;
using KelvoFontHandle = KelvoFont*;

extern "C" {
// Makes a font from a description; null for a null description or when no face can be
// loaded. The caller owns the font and frees it with KelvoDeleteFont.
KELVO_API KelvoFontHandle KelvoCreateFont(const KelvoLogFont* description);
// Writes the font's description, as it was given to KelvoCreateFont, to *description.
// Returns the number of bytes written (92), or 0 for a null font or description.
KELVO_API std::int32_t KelvoGetFontDescription(KelvoFontHandle font, KelvoLogFont* description);
// Frees a font made by KelvoCreateFont; null is ignored.
KELVO_API void KelvoDeleteFont(KelvoFontHandle font);
}
#endif

#endif  // KELVO_FONT_H_
