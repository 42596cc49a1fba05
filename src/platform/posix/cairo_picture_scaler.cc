/*
 * Crops and resizes a straight-alpha picture in one or two passes through cairo. The first pass
 * scales premultiplied pixels, so that colour counts by its coverage, and settles the alpha and
 * the visible colours. If the crop holds a fully transparent pixel, a second pass scales the raw
 * colours as if opaque. The last loop merges both surfaces into straight pixels. The result is
 * built aside and moved to the caller at the end, so a failure leaves out as it was.
 */
#include "platform/posix/cairo_picture_scaler.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

#include "platform/posix/cairo_handles.h"

namespace kelvo::platform {
namespace {

using Surface = CairoSurface;
using Context = CairoContext;
using Pattern = CairoPattern;

// Premultiplied (or opaque) copy of a source rectangle, in cairo's ARGB32 layout.
struct SourceCopy {
  // ScaleCopy lays a cairo surface over this buffer without copying it, so it must outlive that
  // surface.
  std::unique_ptr<std::uint8_t[]> bytes;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// The 127 rounds to the nearest value: 150 at alpha 100 gives 15127 / 255 = 59, where plain
// division gives 58. The result never exceeds alpha, as premultiplied pixels require.
std::uint8_t Premultiply(std::uint8_t colour, std::uint8_t alpha) {
  return static_cast<std::uint8_t>((colour * alpha + 127) / 255);
}

// Copies the rectangle; premultiplied when opaque is false, else with A = 255 and the
// straight colours. Tells whether any pixel of the rectangle is fully transparent.
bool CopySource(const PicturePixels& picture, const PictureRect& rect, bool opaque,
                SourceCopy* copy, bool* any_transparent) {
  // The copy's rows are packed without gaps; ScaleCopy relies on it when it passes width * 4 as
  // the stride.
  const std::size_t row_bytes = static_cast<std::size_t>(rect.width) * 4;
  copy->bytes.reset(new (std::nothrow) std::uint8_t[row_bytes * rect.height]);
  if (!copy->bytes) {
    return false;
  }
  copy->width = rect.width;
  copy->height = rect.height;
  bool transparent = false;
  for (std::int32_t y = 0; y < rect.height; ++y) {
    // The crop gets its own buffer, so padding later repeats the crop's edge pixels and the filter
    // cannot pull in neighbours from outside the rectangle.
    const std::uint8_t* from = picture.pixels.get() +
                               static_cast<std::size_t>(rect.y + y) * picture.stride +
                               static_cast<std::size_t>(rect.x) * 4;
    std::uint8_t* to = copy->bytes.get() + row_bytes * y;
    for (std::int32_t x = 0; x < rect.width; ++x, from += 4, to += 4) {
      const std::uint8_t alpha = from[3];
      transparent = transparent || alpha == 0;
      if (opaque) {
        std::memcpy(to, from, 3);
        to[3] = 255;
      } else {
        to[0] = Premultiply(from[0], alpha);
        to[1] = Premultiply(from[1], alpha);
        to[2] = Premultiply(from[2], alpha);
        to[3] = alpha;
      }
    }
  }
  *any_transparent = transparent;
  return true;
}

// Paints the copy scaled to width x height into a new ARGB32 surface; null on failure.
Surface ScaleCopy(SourceCopy& copy, std::int32_t width, std::int32_t height,
                  cairo_filter_t filter) {
  // cairo reports a failed creation through an object in an error state, not through null, hence
  // the status checks here and below.
  Surface source(cairo_image_surface_create_for_data(copy.bytes.get(), CAIRO_FORMAT_ARGB32,
                                                     copy.width, copy.height, copy.width * 4));
  Surface target(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  if (cairo_surface_status(source.get()) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_status(target.get()) != CAIRO_STATUS_SUCCESS) {
    return nullptr;
  }
  Pattern pattern(cairo_pattern_create_for_surface(source.get()));
  Context context(cairo_create(target.get()));
  if (cairo_pattern_status(pattern.get()) != CAIRO_STATUS_SUCCESS ||
      cairo_status(context.get()) != CAIRO_STATUS_SUCCESS) {
    return nullptr;
  }
  cairo_pattern_set_filter(pattern.get(), filter);
  // Without padding, the filter would mix transparent black from beyond the edges into the border
  // pixels.
  cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
  cairo_matrix_t matrix;
  // A pattern matrix maps target to source coordinates, so the factor is source over target: 200
  // pixels scaled to 50 give 4.0, and target x = 10 reads around source x = 40.
  cairo_matrix_init_scale(&matrix, static_cast<double>(copy.width) / width,
                          static_cast<double>(copy.height) / height);
  cairo_pattern_set_matrix(pattern.get(), &matrix);
  cairo_set_operator(context.get(), CAIRO_OPERATOR_SOURCE);
  cairo_set_source(context.get(), pattern.get());
  cairo_paint(context.get());
  // Errors stick to a context, so this one check covers the source and paint calls above.
  if (cairo_status(context.get()) != CAIRO_STATUS_SUCCESS) {
    return nullptr;
  }
  // The caller reads the surface's bytes directly, so pending drawing must be finished first.
  cairo_surface_flush(target.get());
  return target;
}

// Undoes Premultiply with rounding: 59 at alpha 100 gives 15095 / 100 = 150. alpha must not be 0.
// The cap catches a colour above its alpha, such as 101 at alpha 100, which would give 258 and
// wrap.
std::uint8_t Unpremultiply(std::uint8_t colour, std::uint8_t alpha) {
  const unsigned value = (colour * 255U + alpha / 2U) / alpha;
  return static_cast<std::uint8_t>(value > 255 ? 255 : value);
}

}  // namespace

PictureStatus ScalePictureWithCairo(const PicturePixels& picture, const PictureRect& source,
                                    std::int32_t width, std::int32_t height, PicturePixels* out) {
  SourceCopy premultiplied;
  bool any_transparent = false;
  if (!CopySource(picture, source, false, &premultiplied, &any_transparent)) {
    return PictureStatus::kScaleFailed;
  }
  Surface scaled = ScaleCopy(premultiplied, width, height, CAIRO_FILTER_BEST);
  // The scaled surface owns its pixels, so the copy can go before a second one of the same size is
  // allocated.
  premultiplied.bytes.reset();
  if (!scaled) {
    return PictureStatus::kScaleFailed;
  }
  // The straight colours, scaled as if opaque, for the pixels that come out transparent;
  // cairo's good filter (a box filter when shrinking) is enough for colours nobody sees
  // directly and costs a fraction of the best one.
  Surface colours;
  if (any_transparent) {
    SourceCopy opaque;
    if (!CopySource(picture, source, true, &opaque, &any_transparent)) {
      return PictureStatus::kScaleFailed;
    }
    colours = ScaleCopy(opaque, width, height, CAIRO_FILTER_GOOD);
    if (!colours) {
      return PictureStatus::kScaleFailed;
    }
  }
  PicturePixels result;
  if (!AllocatePicturePixels(width, height, &result)) {
    return PictureStatus::kNoMemory;
  }
  const std::uint8_t* scaled_bytes = cairo_image_surface_get_data(scaled.get());
  const int scaled_stride = cairo_image_surface_get_stride(scaled.get());
  const std::uint8_t* colour_bytes =
      colours ? cairo_image_surface_get_data(colours.get()) : nullptr;
  // Each surface chooses its own stride, so rows are located separately in each.
  const int colour_stride = colours ? cairo_image_surface_get_stride(colours.get()) : 0;
  for (std::int32_t y = 0; y < height; ++y) {
    const std::uint8_t* from = scaled_bytes + static_cast<std::size_t>(scaled_stride) * y;
    const std::uint8_t* colour = colour_bytes != nullptr
                                     ? colour_bytes + static_cast<std::size_t>(colour_stride) * y
                                     : nullptr;
    std::uint8_t* to = result.pixels.get() + static_cast<std::size_t>(result.stride) * y;
    for (std::int32_t x = 0; x < width; ++x, from += 4, to += 4) {
      const std::uint8_t alpha = from[3];
      // At alpha 0 the premultiplied colour is lost, so it comes from the opaque pass at the same
      // position.
      if (alpha == 0 && colour != nullptr) {
        std::memcpy(to, colour + static_cast<std::size_t>(x) * 4, 3);
      } else if (alpha == 0) {
        // No source pixel was fully transparent, so there was no second pass to take a colour
        // from.
        std::memset(to, 0, 3);
      } else if (alpha == 255) {
        std::memcpy(to, from, 3);
      } else {
        to[0] = Unpremultiply(from[0], alpha);
        to[1] = Unpremultiply(from[1], alpha);
        to[2] = Unpremultiply(from[2], alpha);
      }
      to[3] = alpha;
    }
  }
  *out = std::move(result);
  return PictureStatus::kOk;
}

}  // namespace kelvo::platform
