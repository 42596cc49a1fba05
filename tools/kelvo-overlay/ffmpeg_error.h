// FFmpeg error codes as text for the tool's messages.
#ifndef KELVO_OVERLAY_FFMPEG_ERROR_H_
#define KELVO_OVERLAY_FFMPEG_ERROR_H_

#include <string>

namespace kelvo_overlay {

// The text of an AVERROR code, followed by the last error FFmpeg logged when there is one,
// e.g. "Invalid argument (libx264: height not divisible by 2 (64x33))".
std::string DescribeFfmpegError(int code);

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_FFMPEG_ERROR_H_
