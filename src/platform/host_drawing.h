// Host drawings: copy width x height pixels from the host's drawing context.
// Windows: a memory DC compatible with the host's HDC (CreateCompatibleDC), a 24-bit
// bottom-up DIB section on the HDC (CreateDIBSection, DIB_RGB_COLORS), selected into the
// memory DC, and BitBlt (0, 0, width, height) from the HDC at (0, 0) with SRCCOPY; the DIB's
// rows are copied out and every GDI object is released before the call returns.
// Linux: the context is a cairo_t*; its target surface is painted (CAIRO_OPERATOR_SOURCE)
// at its origin into a cairo RGB24 image surface of width x height, so that a pixel the host
// left partly transparent reads as its colour over black.
//
// The copy holds no handle of the host's context and needs no lock: the drawing-surface
// overlay calls it outside its lock, on buffers of the call.
#ifndef KELVO_PLATFORM_HOST_DRAWING_H_
#define KELVO_PLATFORM_HOST_DRAWING_H_

#include <cstddef>
#include <cstdint>
#include <memory>

#include "kelvo/drawing_context.h"

namespace kelvo::platform {

// Largest drawing, in pixels of 4 bytes: the copy and the DIB both fit in 1 GiB.
inline constexpr std::size_t kMaxDrawingPixels = std::size_t{1} << 28;
// Largest width or height of a drawing.
inline constexpr std::int32_t kMaxDrawingSide = 32767;
// Spare bytes after the last row of a copied drawing, all 0.
inline constexpr std::size_t kDrawingSpareBytes = 16;

// Outcome of a copy. Each failure is a distinct step, so the overlay's status for it stays
// reachable on both platforms; a failure leaves the output untouched.
enum class DrawingStatus {
  kOk = 0,
  kNoContext,   // a null context (the overlay's "no drawing" case)
  kBadSize,     // width or height below 1, or beyond kMaxDrawingSide / kMaxDrawingPixels
  kNoMemoryDc,  // CreateCompatibleDC failed; Linux: the cairo context is in an error state
  kNoBitmap,    // CreateDIBSection (or selecting it) failed; Linux: no image surface
  kCopyFailed,  // BitBlt failed; Linux: painting the target failed
  kNoMemory,    // the copy of the pixels could not be allocated
};

// Short English name of a status, for test messages.
const char* DrawingStatusName(DrawingStatus status);

// A copied drawing: bytes B, G, R and 255 per pixel, rows top first (top row = row 0 of the
// host's context), stride = width * 4, then kDrawingSpareBytes zero bytes.
struct DrawingPixels {
  std::unique_ptr<std::uint8_t[]> pixels;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t stride = 0;
};

// Copies the drawing at the context's origin, width x height pixels.
DrawingStatus CopyHostDrawing(KelvoDrawingContext context, std::int32_t width, std::int32_t height,
                              DrawingPixels* out);

// True when width x height is a drawing size CopyHostDrawing accepts.
bool DrawingSizeFits(std::int32_t width, std::int32_t height);

// Allocates out for width x height (DrawingSizeFits must hold), spare bytes zeroed; false
// when the allocation fails.
bool AllocateDrawingPixels(std::int32_t width, std::int32_t height, DrawingPixels* out);

}  // namespace kelvo::platform

#endif  // KELVO_PLATFORM_HOST_DRAWING_H_
