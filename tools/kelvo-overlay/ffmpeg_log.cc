/*
 * Switches FFmpeg's logging between its own printing and a callback that keeps the newest error.
 * The callback and TakeLastFfmpegLogError share one text under a mutex, and taking the text
 * empties it.
 */
#include "ffmpeg_log.h"

#include <cstdarg>
#include <mutex>
#include <utility>

extern "C" {
#include <libavutil/log.h>
}

#include "terminal_text.h"

namespace kelvo_overlay {
namespace {

// Decoders and encoders log from their own threads.
struct LastError {
  std::mutex mutex;
  std::string text;
};

LastError& TheLastError() {
  static LastError last_error;
  return last_error;
}

void KeepErrors(void* object, int level, const char* format, va_list arguments) {
  // FFmpeg's levels rise as messages get less severe.
  if (level > AV_LOG_ERROR) {
    return;
  }
  char line[1024];
  int print_prefix = 0;
  // print_prefix 0 leaves out FFmpeg's own prefix; text beyond the buffer is cut off.
  av_log_format_line2(object, level, format, arguments, line, sizeof line, &print_prefix);
  std::string text = OneLine(line);
  if (text.empty()) {
    return;
  }
  // The name of the component that logged, as FFmpeg's own prefix shows it, without the
  // object's address.
  if (object != nullptr) {
    // An object passed to av_log starts with a pointer to its AVClass.
    const AVClass* const component = *static_cast<const AVClass* const*>(object);
    if (component != nullptr && component->item_name != nullptr) {
      text = std::string(component->item_name(object)) + ": " + text;
    }
  }
  LastError& last_error = TheLastError();
  // Formatting is already done, so the lock covers just the move.
  const std::lock_guard lock(last_error.mutex);
  last_error.text = std::move(text);
}

}  // namespace

void RouteFfmpegLog(bool verbose) {
  if (verbose) {
    av_log_set_level(AV_LOG_INFO);
    // The default callback keeps nothing, so TakeLastFfmpegLogError gets no new text in this mode.
    av_log_set_callback(av_log_default_callback);
  } else {
    av_log_set_level(AV_LOG_ERROR);
    av_log_set_callback(KeepErrors);
  }
}

std::string TakeLastFfmpegLogError() {
  LastError& last_error = TheLastError();
  const std::lock_guard lock(last_error.mutex);
  return std::exchange(last_error.text, std::string());
}

}  // namespace kelvo_overlay
