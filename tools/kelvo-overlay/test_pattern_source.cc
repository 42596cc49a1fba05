#include "test_pattern_source.h"

#include "test_pattern.h"

namespace kelvo_overlay {

TestPatternSource::TestPatternSource(FrameSize size, AVRational frame_rate,
                                     std::int64_t frame_count)
    : format_{size, frame_rate, av_inv_q(frame_rate), AVCOL_SPC_SMPTE170M},
      frame_count_(frame_count) {}

bool TestPatternSource::Read(YuyvFrame& frame, std::int64_t& timestamp) {
  if (next_frame_ >= frame_count_) {
    return false;
  }
  RenderTestPattern(next_frame_, format_.size, frame.data(), frame.stride());
  timestamp = next_frame_++;  // the time base is one frame
  return true;
}

}  // namespace kelvo_overlay
