// The test pattern as a frame source: a fixed number of frames, drawn on demand.
#ifndef KELVO_OVERLAY_TEST_PATTERN_SOURCE_H_
#define KELVO_OVERLAY_TEST_PATTERN_SOURCE_H_

#include <cstdint>
#include <optional>

#include "frame_source.h"

namespace kelvo_overlay {

class TestPatternSource final : public FrameSource {
 public:
  // size: width even and positive, height positive.
  TestPatternSource(FrameSize size, AVRational frame_rate, std::int64_t frame_count);

  [[nodiscard]] const VideoFormat& format() const override { return format_; }
  [[nodiscard]] std::optional<std::int64_t> frame_count() const override { return frame_count_; }
  bool Next(PipelineItem& item, YuyvFramePool& pool) override;

 private:
  VideoFormat format_;
  std::int64_t frame_count_;
  std::int64_t next_frame_ = 0;
};

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_TEST_PATTERN_SOURCE_H_
