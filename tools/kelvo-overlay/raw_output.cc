/*
 * Writes each picture's bytes to the descriptor unchanged, with no buffer of its own, which leaves
 * Finish nothing to flush.
 */
#include "raw_output.h"

#include <cerrno>
#include <system_error>
#include <utility>

#include <unistd.h>

#include "tool_error.h"

namespace kelvo_overlay {

RawOutput::RawOutput(int descriptor, std::string name)
    : descriptor_(descriptor), name_(std::move(name)) {}

void RawOutput::Write(VideoFrameItem& item) {
  const YuyvFrame& frame = *item.picture;
  std::size_t written = 0;
  while (written < frame.byte_count()) {
    const ssize_t count = write(descriptor_, frame.data() + written, frame.byte_count() - written);
    if (count > 0) {
      // A short write continues from where it stopped, and EINTR repeats the call, so a signal
      // does not cut a frame.
      written += static_cast<std::size_t>(count);
    } else if (count < 0 && errno != EINTR) {
      throw RuntimeFailure("cannot write to " + name_ + ": " +
                           std::generic_category().message(errno));
    }
  }
}

}  // namespace kelvo_overlay
