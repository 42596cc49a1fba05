/*
 * Recycles frames through a mutex-guarded stack; a reused frame keeps its old pixels.
 */
#include "yuyv_frame_pool.h"

#include <utility>

namespace kelvo_overlay {

std::unique_ptr<YuyvFrame> YuyvFramePool::Take() {
  {
    const std::lock_guard lock(mutex_);
    if (!free_.empty()) {
      std::unique_ptr<YuyvFrame> frame = std::move(free_.back());
      free_.pop_back();
      return frame;
    }
  }
  // The lock is already released, so filling a new frame holds up no other thread.
  return std::make_unique<YuyvFrame>(size_);
}

void YuyvFramePool::Give(std::unique_ptr<YuyvFrame> frame) {
  if (!frame || frame->size() != size_) {
    return;
  }
  const std::lock_guard lock(mutex_);
  free_.push_back(std::move(frame));
}

}  // namespace kelvo_overlay
