// Where processed frames go, one after another: a video file or raw YUY2 on standard output.
// Prepare runs on the stage before the one that runs Write, Copy and Finish, so that the
// conversion for the encoder and the encoding overlap.
#ifndef KELVO_OVERLAY_FRAME_SINK_H_
#define KELVO_OVERLAY_FRAME_SINK_H_

#include "pipeline_item.h"

namespace kelvo_overlay {

class FrameSink {
 public:
  virtual ~FrameSink() = default;

  // Makes what Write needs from the item's picture (item.encoder_frame), if anything; a
  // sink that sets encoder_frame no longer needs the picture. Throws ToolError.
  virtual void Prepare(VideoFrameItem& /*item*/) {}
  // Throws ToolError when writing fails.
  virtual void Write(VideoFrameItem& item) = 0;
  // Writes a packet of a stream the sink copies. Throws ToolError when writing fails.
  virtual void Copy(CopiedPacket& /*packet*/) {}
  // Writes what is still buffered and closes the output; throws ToolError when that fails.
  virtual void Finish() = 0;
};

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_FRAME_SINK_H_
