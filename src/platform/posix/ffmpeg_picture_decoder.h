// Decodes the bytes of a picture file with FFmpeg, entirely in memory.
#ifndef KELVO_PLATFORM_POSIX_FFMPEG_PICTURE_DECODER_H_
#define KELVO_PLATFORM_POSIX_FFMPEG_PICTURE_DECODER_H_

#include <cstddef>
#include <cstdint>

#include "platform/picture_file.h"

namespace kelvo::platform {

// Decodes the first picture of a BMP, PNG, JPEG, GIF, TIFF, WebP or ICO file into straight
// BGRA (A = 255 without alpha; a 32-bit BMP without an alpha mask has no alpha; an icon entry
// without alpha takes its AND mask as Windows does, see ico_and_mask.h). FFmpeg reads
// only the given bytes: it opens no file, URL or protocol, and only picture demuxers are used.
PictureStatus DecodePictureWithFfmpeg(const std::uint8_t* data, std::size_t size,
                                      PicturePixels* out);

}  // namespace kelvo::platform

#endif  // KELVO_PLATFORM_POSIX_FFMPEG_PICTURE_DECODER_H_
