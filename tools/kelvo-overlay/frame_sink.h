// Where processed frames go, one after another: a video file or raw YUY2 on standard output.
#ifndef KELVO_OVERLAY_FRAME_SINK_H_
#define KELVO_OVERLAY_FRAME_SINK_H_

#include "yuyv_frame.h"

namespace kelvo_overlay {

class FrameSink {
 public:
  virtual ~FrameSink() = default;

  // Throws ToolError when writing fails.
  virtual void Write(const YuyvFrame& frame) = 0;
  // Writes what is still buffered and closes the output; throws ToolError when that fails.
  virtual void Finish() = 0;
};

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_FRAME_SINK_H_
