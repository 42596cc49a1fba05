// Where the frames come from: a video file, raw YUY2 on standard input or the test pattern.
// The source runs on the first stage of the pipeline.
#ifndef KELVO_OVERLAY_FRAME_SOURCE_H_
#define KELVO_OVERLAY_FRAME_SOURCE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

extern "C" {
struct AVStream;
}

#include "pipeline_item.h"
#include "video_format.h"
#include "yuyv_frame_pool.h"

namespace kelvo_overlay {

class FrameSource {
 public:
  virtual ~FrameSource() = default;

  [[nodiscard]] virtual const VideoFormat& format() const = 0;
  // How many frames the source holds, when it is known before reading them.
  [[nodiscard]] virtual std::optional<std::int64_t> frame_count() const = 0;
  // The input's streams besides its video, which an output may copy (a file's only).
  [[nodiscard]] virtual std::vector<const AVStream*> other_streams() const { return {}; }
  // From now on, Next also hands on the packets of these streams (indices of the input's).
  virtual void CopyStreams(const std::vector<int>& /*stream_indices*/) {}

  // Fills item with the next video frame (its picture decoded, or in YUY2 from pool) or
  // packet to copy; its timestamp and number are set. False at the end. Throws ToolError
  // when the input cannot be read on, or ends before what it declares.
  virtual bool Next(PipelineItem& item, YuyvFramePool& pool) = 0;

  // After the end: a warning about damage the decoder concealed, or an empty string.
  [[nodiscard]] virtual std::string ConcealedDamage() const { return {}; }
};

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_FRAME_SOURCE_H_
