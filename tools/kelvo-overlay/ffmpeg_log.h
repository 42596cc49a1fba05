// FFmpeg's log: kept off the terminal, so that a failure reads as one line, but its last
// error is remembered to explain that failure.
#ifndef KELVO_OVERLAY_FFMPEG_LOG_H_
#define KELVO_OVERLAY_FFMPEG_LOG_H_

#include <string>

namespace kelvo_overlay {

// verbose: FFmpeg prints its messages as usual (level info). Otherwise nothing is printed and
// the last error-level message is kept for TakeLastFfmpegLogError.
void RouteFfmpegLog(bool verbose);

// The last error FFmpeg logged since the previous call, on one line; empty when none.
std::string TakeLastFfmpegLogError();

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_FFMPEG_LOG_H_
