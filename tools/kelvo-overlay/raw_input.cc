/*
 * Cuts a byte stream into frames of fixed size, numbered from 0. Next borrows a picture from the
 * pool and gives it back when Read finds no further frame.
 */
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

bool RawInput::Next(PipelineItem& item, YuyvFramePool& pool) {
  std::unique_ptr<YuyvFrame> picture = pool.Take();
  if (!Read(*picture)) {
    pool.Give(std::move(picture));
    return false;
  }
  VideoFrameItem frame;
  frame.number = next_frame_;
  frame.timestamp = next_frame_;  // the time base is one frame
  frame.picture = std::move(picture);
  item = std::move(frame);
  ++next_frame_;
  return true;
}

bool RawInput::Read(YuyvFrame& frame) {
  std::size_t filled = 0;
  while (filled < frame.byte_count()) {
    // A read may return less than asked for, as pipes often do: for an 8-byte frame, 5 bytes and
    // then 3 take two rounds.
    const ssize_t count = read(descriptor_, frame.data() + filled, frame.byte_count() - filled);
    if (count > 0) {
      filled += static_cast<std::size_t>(count);
      continue;
    }
    if (count == 0) {
      // The end of input is normal only on a frame boundary.
      if (filled == 0) {
        return false;
      }
      throw RuntimeFailure(name_ + " ended inside a frame (" + std::to_string(filled) + " of " +
                           std::to_string(frame.byte_count()) + " bytes; is --size right?)");
    }
    if (errno == EINTR) {
      // An interrupt drops a partly filled frame; after another signal the read is tried again.
      if (Interrupted()) {
        return false;
      }
      continue;
    }
    throw RuntimeFailure("cannot read " + name_ + ": " + std::generic_category().message(errno));
  }
  return true;
}

}  // namespace kelvo_overlay
