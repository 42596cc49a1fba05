// YUY2 frames of one size kept for reuse, so that a run does not allocate and clear a frame
// for every picture. Safe to use from several threads.
#ifndef KELVO_OVERLAY_YUYV_FRAME_POOL_H_
#define KELVO_OVERLAY_YUYV_FRAME_POOL_H_

#include <memory>
#include <mutex>
#include <vector>

#include "frame_size.h"
#include "yuyv_frame.h"

namespace kelvo_overlay {

class YuyvFramePool {
 public:
  explicit YuyvFramePool(FrameSize size) : size_(size) {}

  // A frame of the pool's size: one given back earlier, or a new black one.
  std::unique_ptr<YuyvFrame> Take();
  // Keeps frame for a later Take.
  void Give(std::unique_ptr<YuyvFrame> frame);

 private:
  FrameSize size_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<YuyvFrame>> free_;
};

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_YUYV_FRAME_POOL_H_
