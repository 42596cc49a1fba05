// The frames of a second video for --pip and --mix: a video file, or the built-in pattern
// in other colours (its U and V swapped), read one frame per frame of the main video.
#ifndef KELVO_OVERLAY_VIDEO_SOURCE_H_
#define KELVO_OVERLAY_VIDEO_SOURCE_H_

#include <memory>
#include <string>

#include "frame_converter.h"
#include "frame_size.h"
#include "frame_source.h"
#include "yuyv_frame.h"
#include "yuyv_frame_pool.h"

namespace kelvo_overlay {

class VideoSource {
 public:
  // source: kPatternSource for the pattern (of pattern_size), else a video file. Throws
  // ToolError when the file cannot be read.
  VideoSource(const std::string& source, FrameSize pattern_size);

  [[nodiscard]] FrameSize size() const { return frame_.size(); }
  // The next frame, or the last one again once the source has no more.
  const YuyvFrame& Next();

 private:
  std::unique_ptr<FrameSource> reader_;
  bool recolour_;
  bool ended_ = false;
  YuyvFramePool pool_;
  FrameConverter converter_;
  YuyvFrame frame_;
};

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_VIDEO_SOURCE_H_
