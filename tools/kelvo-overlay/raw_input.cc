#include "raw_input.h"

#include <cerrno>
#include <system_error>
#include <utility>

#include <unistd.h>

#include "interrupt.h"
#include "tool_error.h"

namespace kelvo_overlay {

RawInput::RawInput(int descriptor, const VideoFormat& format, std::string name)
    : descriptor_(descriptor), format_(format), name_(std::move(name)) {}

bool RawInput::Read(YuyvFrame& frame, std::int64_t& timestamp) {
  std::size_t filled = 0;
  while (filled < frame.byte_count()) {
    const ssize_t count = read(descriptor_, frame.data() + filled, frame.byte_count() - filled);
    if (count > 0) {
      filled += static_cast<std::size_t>(count);
      continue;
    }
    if (count == 0) {
      if (filled == 0) {
        return false;
      }
      throw RuntimeFailure(name_ + " ended inside a frame (" + std::to_string(filled) + " of " +
                           std::to_string(frame.byte_count()) + " bytes; is --size right?)");
    }
    if (errno == EINTR) {
      if (Interrupted()) {
        return false;
      }
      continue;
    }
    throw RuntimeFailure("cannot read " + name_ + ": " + std::generic_category().message(errno));
  }
  timestamp = next_frame_++;  // the time base is one frame
  return true;
}

}  // namespace kelvo_overlay
