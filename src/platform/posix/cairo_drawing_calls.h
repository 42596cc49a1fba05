// The cairo call of a host drawing copy that fails only for want of memory, as a table, so
// that tests can make it fail.
#ifndef KELVO_PLATFORM_POSIX_CAIRO_DRAWING_CALLS_H_
#define KELVO_PLATFORM_POSIX_CAIRO_DRAWING_CALLS_H_

#include <cairo.h>

#include <cstdint>

#include "platform/host_drawing.h"

namespace kelvo::platform {

struct CairoDrawingCalls {
  // cairo_image_surface_create: on failure a surface in an error state (kNoBitmap).
  cairo_surface_t* (*create_image_surface)(cairo_format_t, int, int);
};

// The system's cairo functions.
const CairoDrawingCalls& SystemCairoDrawingCalls();

// CopyHostDrawing through the given calls.
DrawingStatus CopyHostDrawingWith(const CairoDrawingCalls& calls, cairo_t* context,
                                  std::int32_t width, std::int32_t height, DrawingPixels* out);

}  // namespace kelvo::platform

#endif  // KELVO_PLATFORM_POSIX_CAIRO_DRAWING_CALLS_H_
