// The size a picture file's header claims, read before the file is decoded, so that a file
// claiming a size beyond the picture bounds is refused before anything is decoded or
// allocated for it. PNG, GIF, BMP and JPEG; other formats are left to the decoder's own check.
#ifndef KELVO_PLATFORM_PICTURE_HEADER_H_
#define KELVO_PLATFORM_PICTURE_HEADER_H_

#include <cstddef>
#include <cstdint>

#include "platform/picture_file.h"

namespace kelvo::platform {

// The first bytes of a file that ReadHeaderSize looks at (a JPEG's frame header may come
// after large metadata segments; one further on is left to the decoder).
inline constexpr std::size_t kPictureHeaderBytes = std::size_t{256} * 1024;

// kTooLarge when the bytes (a file's first bytes, or all of it) begin a picture whose header
// gives a size beyond PictureSizeFits; kOk otherwise, also when the size cannot be told.
PictureStatus CheckHeaderSize(const std::uint8_t* data, std::size_t size);

}  // namespace kelvo::platform

#endif  // KELVO_PLATFORM_PICTURE_HEADER_H_
