// The frames of a second video for --pip and --mix: a video file, or the built-in pattern
// in other colours (its U and V swapped) at 25 frames a second, each frame shown from its own
// time on against the main video's time, as FFmpeg's overlay filter pairs them.
#ifndef KELVO_OVERLAY_VIDEO_SOURCE_H_
#define KELVO_OVERLAY_VIDEO_SOURCE_H_

#include <cstdint>
#include <memory>
#include <optional>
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

  [[nodiscard]] FrameSize size() const { return shown_.size(); }

  // The frame due at time, in 100-nanosecond units since the main video's first frame: the
  // last one whose own time since the source's first frame is not later (the first frame
  // before that), and the last frame for good once the source has no more. Times are expected
  // not to go back. Reads one frame ahead.
  const YuyvFrame& At(std::int64_t time);

  // The number of the frame At gave last, counted from 0; -1 before the first.
  [[nodiscard]] std::int64_t shown_number() const { return shown_number_; }

 private:
  // Reads the source's next frame into target and its time into time; false at the end.
  bool Read(YuyvFrame& target, std::int64_t& time);

  std::unique_ptr<FrameSource> reader_;
  bool recolour_;
  YuyvFramePool pool_;
  FrameConverter converter_;
  YuyvFrame shown_;
  YuyvFrame next_;
  bool started_ = false;
  bool has_next_ = false;
  std::int64_t next_time_ = 0;
  std::int64_t shown_number_ = -1;
  std::optional<std::int64_t> first_timestamp_;  // in the source's time base
};

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_VIDEO_SOURCE_H_
