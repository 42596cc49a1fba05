// A drawing surface for the marquee's text: measures and draws one line, or several lines
// centred under each other, white on black, and reads the picture back as 24-bit rows.
// Windows: DrawTextW on a memory device context; Linux: lines laid out over the text canvas.
#ifndef KELVO_PLATFORM_MARQUEE_CANVAS_H_
#define KELVO_PLATFORM_MARQUEE_CANVAS_H_

#include <cstddef>
#include <cstdint>
#include <memory>

#include "kelvo/font.h"
#include "platform/text_canvas.h"

namespace kelvo::platform {

enum class MarqueeTextFormat : std::uint8_t {
  kSingleLine,    // DT_SINGLELINE: everything on one line
  kCentredLines,  // DT_CENTER: lines split at line feeds, each centred in the widest
};

// Bytes of one row of a 24-bit picture of the given width: whole 32-bit words.
constexpr std::int64_t MarqueeMaskStride(std::int64_t width) {
  return ((24 * width + 31) / 32) * 4;
}

class MarqueeCanvas {
 public:
  virtual ~MarqueeCanvas() = default;

  // Draws anti-aliased glyphs from the next SelectFont and PrepareBitmap on (true): ReadMask
  // then gives each pixel's coverage, 0 to 255, in its first byte. False when the canvas has
  // no such mode; it then draws as before.
  virtual bool SetCoverage(bool /*coverage*/) { return false; }
  // Selects the font for Measure and Draw; false when it cannot be selected.
  virtual bool SelectFont(KelvoFontHandle font) = 0;
  // DrawTextW with DT_CALCRECT: the widest line's width and the lines' count times the
  // font's cell height. Text is taken literally ("&" is no mnemonic prefix).
  virtual bool Measure(WideText text, MarqueeTextFormat format, TextExtent* extent) = 0;
  // A bitmap of width x height, cleared to 0, to draw into; kNoBitmap when none can be made.
  virtual CanvasStatus PrepareBitmap(std::int32_t width, std::int32_t height) = 0;
  // Draws the text white on black into the bitmap's whole rectangle.
  virtual CanvasStatus Draw(WideText text, MarqueeTextFormat format) = 0;
  // GetDIBits into a 24-bit bottom-up image of MarqueeMaskStride(width) bytes a row: a text
  // pixel's first byte is not 0. size is the number of bytes at mask; kReadFailed when it
  // cannot hold the image or the read fails.
  virtual CanvasStatus ReadMask(std::uint8_t* mask, std::size_t size) = 0;
};

// Makes canvases, so that tests can hand the marquee canvases that fail on demand.
class MarqueeCanvasFactory {
 public:
  virtual ~MarqueeCanvasFactory() = default;
  // A new canvas, or null when no drawing context can be created.
  virtual std::unique_ptr<MarqueeCanvas> CreateCanvas() = 0;
};

// CreateCompatibleDC with no device: the platform's canvas, or null when no drawing context
// can be created.
std::unique_ptr<MarqueeCanvas> CreateMarqueeCanvas();

}  // namespace kelvo::platform

#endif  // KELVO_PLATFORM_MARQUEE_CANVAS_H_
