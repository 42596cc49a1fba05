// The AND mask of an icon, which FFmpeg's icon decoder does not apply.
//
// An icon entry stored as a BMP holds its colour (XOR) image and then a 1-bit AND mask of the
// same size: rows bottom-up, each padded to 32 bits, a set bit marking a transparent pixel.
// Windows' icon decoder makes those pixels transparent whenever the colour image carries no
// alpha: entries of 1 to 24 bits a pixel, and 32-bit entries whose alpha bytes are all 0.
// A 32-bit entry with any alpha keeps its alpha; a PNG entry keeps its own.
#ifndef KELVO_PLATFORM_POSIX_ICO_AND_MASK_H_
#define KELVO_PLATFORM_POSIX_ICO_AND_MASK_H_

#include <cstddef>
#include <cstdint>

#include "platform/picture_file.h"

namespace kelvo::platform {

// Where the first entry of an icon file keeps its AND mask.
struct IcoAndMask {
  const std::uint8_t* rows = nullptr;  // the bottom row first
  std::size_t row_bytes = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// Finds the AND mask that applies to the first entry of the icon file in data: false for
// anything but an icon whose first entry is an uncompressed BMP (BITMAPINFOHEADER) without
// alpha and whose colour image and mask lie wholly inside the entry and the data. The bytes
// are untrusted: every offset and size is checked before it is used.
bool FindIcoAndMask(const std::uint8_t* data, std::size_t size, IcoAndMask* mask);

// Sets A to 0 where the mask's bit is set and to 255 elsewhere; the colours stay as they
// are. Does nothing when the picture's size is not the mask's.
void ApplyIcoAndMask(const IcoAndMask& mask, PicturePixels* picture);

}  // namespace kelvo::platform

#endif  // KELVO_PLATFORM_POSIX_ICO_AND_MASK_H_
