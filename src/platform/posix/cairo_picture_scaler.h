// Crops and scales straight BGRA pictures with cairo.
#ifndef KELVO_PLATFORM_POSIX_CAIRO_PICTURE_SCALER_H_
#define KELVO_PLATFORM_POSIX_CAIRO_PICTURE_SCALER_H_

#include <cstdint>

#include "platform/picture_file.h"

namespace kelvo::platform {

// Scales the source rectangle of picture to width x height with CAIRO_FILTER_BEST on
// premultiplied pixels, the rectangle's edges padded (CAIRO_EXTEND_PAD), and gives straight
// BGRA back. Where the result is fully transparent its colour is the straight colour of the
// source scaled on its own, so transparent pixels keep their colour instead of black.
// The rectangle must lie inside the picture and both sizes satisfy PictureSizeFits.
PictureStatus ScalePictureWithCairo(const PicturePixels& picture, const PictureRect& source,
                                    std::int32_t width, std::int32_t height, PicturePixels* out);

}  // namespace kelvo::platform

#endif  // KELVO_PLATFORM_POSIX_CAIRO_PICTURE_SCALER_H_
