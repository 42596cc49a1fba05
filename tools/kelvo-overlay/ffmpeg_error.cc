/*
 * Joins FFmpeg's text for an error code with the last logged error; taking that error clears it,
 * so a later failure cannot repeat it.
 */
#include "ffmpeg_error.h"

extern "C" {
#include <libavutil/error.h>
}

#include "ffmpeg_log.h"

namespace kelvo_overlay {

std::string DescribeFfmpegError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  std::string description = text;
  const std::string logged = TakeLastFfmpegLogError();
  if (!logged.empty()) {
    description += " (" + logged + ")";
  }
  return description;
}

}  // namespace kelvo_overlay
