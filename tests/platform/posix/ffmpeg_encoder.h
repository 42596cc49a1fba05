// Encodes test pictures with FFmpeg's encoders, for formats the tests do not write by hand.
#ifndef KELVO_TESTS_PLATFORM_POSIX_FFMPEG_ENCODER_H_
#define KELVO_TESTS_PLATFORM_POSIX_FFMPEG_ENCODER_H_

#include <map>
#include <string>

#include "support/picture_files.h"

namespace kelvo_test {

// The picture encoded whole by the named encoder ("mjpeg", "libwebp") from the named pixel
// format ("yuvj444p", "bgra"), with encoder options; empty when encoding fails.
Bytes EncodeWithFfmpeg(const TestPicture& picture, const char* encoder, const char* pixel_format,
                       const std::map<std::string, std::string>& options);

}  // namespace kelvo_test

#endif  // KELVO_TESTS_PLATFORM_POSIX_FFMPEG_ENCODER_H_
