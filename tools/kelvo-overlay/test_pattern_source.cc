/*
 * Hands out the drawn pattern one frame per call to Next, each in a picture taken from the pool,
 * until the fixed count is reached.
 */
#include "test_pattern_source.h"

#include <utility>

#include "test_pattern.h"

namespace kelvo_overlay {

TestPatternSource::TestPatternSource(FrameSize size, AVRational frame_rate,
                                     std::int64_t frame_count)
    : frame_count_(frame_count) {
  format_.size = size;
  format_.frame_rate = frame_rate;
  // The reciprocal of the rate: 30000/1001 frames a second gives 1001/30000 of a second.
  format_.time_base = av_inv_q(frame_rate);
  format_.color_space = AVCOL_SPC_SMPTE170M;
}

bool TestPatternSource::Next(PipelineItem& item, YuyvFramePool& pool) {
  // At the end neither item nor the pool is touched.
  if (next_frame_ >= frame_count_) {
    return false;
  }
  VideoFrameItem frame;
  frame.picture = pool.Take();
  RenderTestPattern(next_frame_, format_.size, frame.picture->data(), frame.picture->stride());
  frame.number = next_frame_;
  frame.timestamp = next_frame_;  // the time base is one frame
  item = std::move(frame);
  ++next_frame_;
  return true;
}

}  // namespace kelvo_overlay
