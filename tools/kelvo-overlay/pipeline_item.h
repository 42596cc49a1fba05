// What travels between the stages of a run: a video frame on its way from the input to the
// outputs, or a packet of another stream that an output copies unchanged.
#ifndef KELVO_OVERLAY_PIPELINE_ITEM_H_
#define KELVO_OVERLAY_PIPELINE_ITEM_H_

#include <cstdint>
#include <memory>
#include <variant>

#include "ffmpeg_pointers.h"
#include "yuyv_frame.h"

namespace kelvo_overlay {

struct VideoFrameItem {
  std::int64_t number = 0;     // counted from 0
  std::int64_t timestamp = 0;  // in the source's time base; later frames have later times
  bool interlaced = false;
  bool top_field_first = false;
  FramePointer decoded;                // the decoded picture, until it is converted to YUY2
  std::unique_ptr<YuyvFrame> picture;  // the YUY2 picture the overlays draw into
  FramePointer encoder_frame;          // the picture converted for the encoder
};

// A packet of one of the input's other streams; its stream_index is the input's.
struct CopiedPacket {
  PacketPointer packet;
};

using PipelineItem = std::variant<VideoFrameItem, CopiedPacket>;

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_PIPELINE_ITEM_H_
