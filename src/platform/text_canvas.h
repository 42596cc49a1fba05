// A drawing surface for text: measures strings in a font, draws them white on black into a
// monochrome bitmap and reads the bitmap back as a 1-bit mask. Windows: a memory device
// context with a compatible bitmap; Linux: FreeType, HarfBuzz and fontconfig.
#ifndef KELVO_PLATFORM_TEXT_CANVAS_H_
#define KELVO_PLATFORM_TEXT_CANVAS_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/dcheck.h"
#include "kelvo/font.h"
#include "kelvo/wide_char.h"

namespace kelvo::platform {

using WideText = std::basic_string_view<KelvoWideChar>;

// Outcome of a canvas call. Each failure has its own value so that callers can report it.
enum class CanvasStatus : std::uint8_t {
  kOk,
  kNoContext,   // no drawing context could be created
  kNoBitmap,    // no drawing bitmap could be created
  kDrawFailed,  // the text output failed
  kReadFailed,  // the bitmap could not be read back
  kNoMemory,    // a buffer could not be allocated
};

// Width and height in pixels of a measured string: the sum of the advance widths and the
// font's cell height (ascent plus descent), also for an empty string.
struct TextExtent {
  std::int32_t cx = 0;
  std::int32_t cy = 0;
};

// Bytes of one row of a 1-bit mask of the given width: whole 32-bit words. The caller keeps
// width within 0 to 2^31 - 32.
constexpr std::int32_t MaskStride(std::int32_t width) {
  KELVO_DCHECK(width >= 0 && width <= INT32_MAX - 32);
  return ((width + 31) / 32) * 4;
}

class TextCanvas {
 public:
  virtual ~TextCanvas() = default;

  // Selects the font that Measure and Draw use and remembers the one selected before. A null
  // font, or one that cannot be selected, leaves the canvas's default font in use and
  // returns false.
  virtual bool SelectFont(KelvoFontHandle font) = 0;
  // Selects back the font that was selected before the last SelectFont.
  virtual void RestoreFont() = 0;

  // GetTextExtentPoint32W / A. The narrow form reads one byte as one Latin-1 character.
  virtual bool Measure(WideText text, TextExtent* extent) = 0;
  virtual bool MeasureNarrow(std::string_view text, TextExtent* extent) = 0;

  // Makes a bitmap of width x height current and clears it to 0. A held bitmap of that size
  // is kept; one of another size is replaced. kNoBitmap when none can be made.
  virtual CanvasStatus PrepareBitmap(std::int32_t width, std::int32_t height) = 0;
  // Deletes the held bitmap, if any.
  virtual void ReleaseBitmap() = 0;

  // ExtTextOutW / A with options opaque and clipped: draws the string into the current
  // bitmap in white on black, the top-left corner of its first cell at (x, y). Glyph pixels
  // become 1, the cells' background 0. kDrawFailed without a bitmap or when output fails.
  virtual CanvasStatus Draw(std::int32_t x, std::int32_t y, WideText text) = 0;
  virtual CanvasStatus DrawNarrow(std::int32_t x, std::int32_t y, std::string_view text) = 0;

  // Draws with anti-aliased glyphs, 8-bit coverage a pixel, from the next SelectFont and
  // PrepareBitmap on (true), or in monochrome as GDI's monochrome bitmaps (false, the
  // default). False when the canvas has no such mode; it then stays monochrome.
  virtual bool SetCoverage(bool coverage) { return !coverage; }
  // Writes the current bitmap as coverage: width bytes a row, height rows, the top row first,
  // 0 for the background to 255 for a pixel the glyphs cover whole (a monochrome bitmap gives
  // 0 and 255 alone). size must hold the whole image; kReadFailed otherwise or without a
  // bitmap.
  virtual CanvasStatus ReadCoverage(std::uint8_t* /*coverage*/, std::size_t /*size*/) {
    return CanvasStatus::kReadFailed;
  }

  // GetDIBits: writes the current bitmap as a 1-bit bottom-up image of MaskStride(width)
  // bytes a row, height rows, pixel 8k of a row in bit 7 of byte k. size is the number of
  // bytes at mask and must hold the whole image; kReadFailed otherwise. A bitmap drawn with
  // coverage gives 1 where the coverage is 128 or more.
  virtual CanvasStatus ReadMask(std::uint8_t* mask, std::size_t size) = 0;
};

// Makes drawing contexts. The text overlays make theirs through one, so that tests can hand
// them contexts that fail on demand.
class TextCanvasFactory {
 public:
  virtual ~TextCanvasFactory() = default;
  // A new canvas, or null when no drawing context can be created.
  virtual std::unique_ptr<TextCanvas> CreateCanvas() = 0;
};

// CreateCompatibleDC with no device: a new canvas of the platform, or null.
std::unique_ptr<TextCanvas> CreateTextCanvas();

}  // namespace kelvo::platform

#endif  // KELVO_PLATFORM_TEXT_CANVAS_H_
