// Where the frames come from: a video file, raw YUY2 on standard input or the test pattern.
#ifndef KELVO_OVERLAY_FRAME_SOURCE_H_
#define KELVO_OVERLAY_FRAME_SOURCE_H_

#include <cstdint>
#include <optional>

#include "video_format.h"
#include "yuyv_frame.h"

namespace kelvo_overlay {

class FrameSource {
 public:
  virtual ~FrameSource() = default;

  [[nodiscard]] virtual const VideoFormat& format() const = 0;
  // How many frames the source holds, when it is known before reading them.
  [[nodiscard]] virtual std::optional<std::int64_t> frame_count() const = 0;
  // Fills frame (of format().size) with the next picture and sets timestamp to its time in
  // units of format().time_base; false once there is none. Throws ToolError when reading
  // fails.
  virtual bool Read(YuyvFrame& frame, std::int64_t& timestamp) = 0;
};

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_FRAME_SOURCE_H_
