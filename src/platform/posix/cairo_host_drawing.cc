// The Linux host drawing: the host's cairo context's target painted into an RGB24 image.
#include <cairo.h>

#include <cstring>
#include <memory>

#include "platform/host_drawing.h"
#include "platform/posix/cairo_drawing_calls.h"
#include "platform/posix/cairo_handles.h"

namespace kelvo::platform {

const CairoDrawingCalls& SystemCairoDrawingCalls() {
  static constexpr CairoDrawingCalls kCalls = {cairo_image_surface_create};
  return kCalls;
}

DrawingStatus CopyHostDrawing(KelvoDrawingContext context, std::int32_t width, std::int32_t height,
                              DrawingPixels* out) {
  return CopyHostDrawingWith(SystemCairoDrawingCalls(), context, width, height, out);
}

// kNoBitmap: no image of width x height could be made (cairo is out of memory). kCopyFailed:
// the host's target cannot be read, such as a surface the host has finished.
DrawingStatus CopyHostDrawingWith(const CairoDrawingCalls& calls, cairo_t* context,
                                  std::int32_t width, std::int32_t height, DrawingPixels* out) {
  if (context == nullptr) {
    return DrawingStatus::kNoContext;
  }
  if (!DrawingSizeFits(width, height)) {
    return DrawingStatus::kBadSize;
  }
  cairo_t* host = context;
  if (cairo_status(host) != CAIRO_STATUS_SUCCESS) {
    return DrawingStatus::kNoMemoryDc;
  }
  cairo_surface_t* target = cairo_get_target(host);
  CairoSurface image(calls.create_image_surface(CAIRO_FORMAT_RGB24, width, height));
  if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) {
    return DrawingStatus::kNoBitmap;
  }
  CairoContext copy(cairo_create(image.get()));
  // The host's pending drawing reaches its target before it is read.
  cairo_surface_flush(target);
  cairo_set_source_surface(copy.get(), target, 0, 0);
  cairo_set_operator(copy.get(), CAIRO_OPERATOR_SOURCE);
  cairo_paint(copy.get());
  if (cairo_status(copy.get()) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_status(target) != CAIRO_STATUS_SUCCESS) {
    return DrawingStatus::kCopyFailed;
  }
  cairo_surface_flush(image.get());
  DrawingPixels pixels;
  if (!AllocateDrawingPixels(width, height, &pixels)) {
    return DrawingStatus::kNoMemory;
  }
  const std::uint8_t* rows = cairo_image_surface_get_data(image.get());
  const int image_stride = cairo_image_surface_get_stride(image.get());
  for (std::int32_t y = 0; y < height; ++y) {
    const std::uint8_t* from = rows + static_cast<std::size_t>(image_stride) * y;
    std::uint8_t* to = pixels.pixels.get() + static_cast<std::size_t>(pixels.stride) * y;
    for (std::int32_t x = 0; x < width; ++x, from += 4, to += 4) {
      std::memcpy(to, from, 3);  // RGB24 keeps B, G, R in its low three bytes
      to[3] = 255;
    }
  }
  *out = std::move(pixels);
  return DrawingStatus::kOk;
}

}  // namespace kelvo::platform
