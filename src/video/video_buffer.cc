#include "video/video_buffer.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "core/scoped_lock.h"
#include "kelvo/codes.h"
#include "video/video_blend.h"

namespace kelvo {
namespace {

// The most bytes one converted frame may take; a placement beyond it takes no frames.
constexpr std::int64_t kLargestImageBytes = std::int64_t{1} << 30;

// The inclusive span from first to last as a count, saturated to the int32 range.
std::int32_t SpanLength(std::int32_t first, std::int32_t last) {
  // First 10 and last 109 give 100. A last edge before the first gives 0 or less, which
  // SizeTakesFrames later refuses.
  const std::int64_t length = std::int64_t{last} - first + 1;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      length, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Two bytes a pixel: 32768 x 16384 is exactly 2^30 bytes and still passes. The product of two
// positive 32-bit sizes and 2 fits in 64 bits.
bool SizeTakesFrames(std::int32_t width, std::int32_t height) {
  return width > 0 && height > 0 && 2 * std::int64_t{width} * height <= kLargestImageBytes;
}

// The timestamp a swept entry gets: before every present time, so that it never counts as
// a frame still to come and is never chosen over a fresh frame that is due.
constexpr std::int64_t kSweptTimestamp = std::numeric_limits<std::int64_t>::min();

}  // namespace

COverlayVideoBuffer::COverlayVideoBuffer(video::ScalerSource* scalers)
    : scalers_(scalers != nullptr ? scalers : video::LibraryScalerSource()) {}

COverlayVideoBuffer::~COverlayVideoBuffer() {
  scaler_.reset();
  EmptyQueue();
}

std::int32_t COverlayVideoBuffer::Configure(const VideoStreamDesc& descriptor) {
  id_ = descriptor.id;
  descriptor_ = descriptor;
  const std::int32_t old_width = buffer_width_;
  const std::int32_t old_height = buffer_height_;
  buffer_width_ = SpanLength(descriptor.left, descriptor.right) & ~1;
  buffer_height_ = SpanLength(descriptor.top, descriptor.bottom);
  Hide();
  accepts_frames_ = false;
  const bool usable = SizeTakesFrames(buffer_width_, buffer_height_) &&
                      SizeTakesFrames(descriptor.sourceWidth, descriptor.sourceHeight);
  if (!usable ||
      (buffer_width_ == descriptor.sourceWidth && buffer_height_ == descriptor.sourceHeight)) {
    scaler_.reset();
  } else {
    const bool new_scaler = !scaler_;
    if (new_scaler) {
      scaler_.reset(scalers_->CreateScaler());
      if (!scaler_) {
        return RESULT_OUT_OF_MEMORY;
      }
      scaler_->ReservedA();
      if (scale_filter_ >= 0) {
        scaler_->SetParam(PARAM_SCALE_FILTER, &scale_filter_);
      }
    }
    scaler_->SetFrameSize(descriptor.sourceWidth, descriptor.sourceHeight);
    // A new scaler has no output size yet, even when the buffer kept its size: the size may
    // have come from a configuration that failed for want of a scaler.
    if (new_scaler || buffer_width_ != old_width || buffer_height_ != old_height) {
      std::int32_t sizes[6] = {buffer_width_,  buffer_height_, buffer_width_,
                               buffer_height_, buffer_width_,  buffer_height_};
      scaler_->SetParam(video::kScalerOutputSize, sizes);
    }
  }
  PlaceOn(frame_width_, frame_height_);
  EmptyQueue();
  accepts_frames_ = usable;
  return RESULT_OK;
}

std::int32_t COverlayVideoBuffer::ConfigureLocked(const VideoStreamDesc& descriptor) {
  // EmptyQueue, called from Configure, enters these two locks again, so the thread holding them
  // must be able to re-enter.
  ScopedLock intake(&intake_lock_);
  ScopedLock queue(&queue_lock_);
  return Configure(descriptor);
}

void COverlayVideoBuffer::SetScaleFilter(std::int32_t filter) {
  ScopedLock intake(&intake_lock_);
  scale_filter_ = filter;
  if (scaler_) {
    scaler_->SetParam(PARAM_SCALE_FILTER, &scale_filter_);
  }
}

std::int32_t COverlayVideoBuffer::SetTargetSize(std::int32_t width, std::int32_t height) {
  // DrawFreshest reads the placement under this lock, so it does not change in the middle of that
  // draw.
  ScopedLock draw(&draw_lock_);
  PlaceOn(width, height);
  return RESULT_OK;
}

void COverlayVideoBuffer::GetDesc(VideoStreamDesc* out) const {
  // Takes no lock itself, so the caller must keep Configure from running at the same time.
  if (out != nullptr) {
    *out = descriptor_;
  }
}

void COverlayVideoBuffer::Hide() {
  visible_ = false;
  placement_ = Placement{};
}

void COverlayVideoBuffer::PlaceOn(std::int32_t width, std::int32_t height) {
  frame_width_ = width;
  frame_height_ = height;
  // A zero size is remembered, but visibility and placement stay as they were.
  if (width == 0 || height == 0) {
    return;
  }
  // Computed in 64 bits: the descriptor's rectangle is the host's and may lie anywhere.
  const std::int64_t frame_width = width;
  const std::int64_t frame_height = height;
  // Clearing the low bit rounds towards the left for negative values too: -5 becomes -6. Two-pixel
  // units of the picture and the frame thus stay aligned.
  const std::int64_t x = descriptor_.left & ~1;
  const std::int64_t y = descriptor_.top;
  const std::int64_t right = x + buffer_width_ - 1;
  const std::int64_t bottom = y + buffer_height_ - 1;
  // The rectangle must reach the frame on both axes. Across, a start in the last column is too
  // late, since a two-pixel unit no longer fits there.
  if (x >= frame_width - 1 || right <= 0 || y > frame_height - 1 || bottom < 0) {
    Hide();
    return;
  }
  const std::int64_t target_x = std::max<std::int64_t>(x, 0);
  const std::int64_t target_y = std::max<std::int64_t>(y, 0);
  // With a frame 640 wide, x = -6 and a buffer 100 wide, right is 93 and 94 pixels are drawn from
  // source column 6.
  std::int64_t draw_width = right > frame_width - 1 ? frame_width - target_x : right - target_x + 1;
  const std::int64_t draw_height =
      bottom > frame_height - 1 ? frame_height - target_y : bottom - target_y + 1;
  // Only a clipped width is rounded and tested: 41 visible pixels become 40, and fewer than 4 hide
  // the buffer. An unclipped width is already even and is kept even when it is 2.
  if (draw_width != buffer_width_) {
    draw_width &= ~std::int64_t{1};
    if (draw_width < 4) {
      Hide();
      return;
    }
  }
  visible_ = true;
  placement_.target_x = static_cast<std::int32_t>(target_x);
  placement_.target_y = static_cast<std::int32_t>(target_y);
  // Columns and rows cut off at the left and top are skipped in the image. As x is even, the skip
  // never splits a two-pixel unit.
  placement_.source_x = static_cast<std::int32_t>(x <= 0 ? -x : 0);
  placement_.source_y = static_cast<std::int32_t>(y <= 0 ? -y : 0);
  placement_.draw_width = static_cast<std::int32_t>(draw_width);
  placement_.draw_height = static_cast<std::int32_t>(draw_height);
}

void COverlayVideoBuffer::SetColorConstants(const YuvConstants& constants) {
  ScopedLock intake(&intake_lock_);
  bgra_conversion_ = video::BgraConversion(constants);
}

void COverlayVideoBuffer::EmptyQueue() {
  ScopedLock intake(&intake_lock_);
  ScopedLock queue(&queue_lock_);
  // The draw lock is needed as well, because DrawFreshest blends from an entry after it has left
  // the queue lock.
  ScopedLock draw(&draw_lock_);
  for (QueuedFrame& entry : queue_) {
    entry = QueuedFrame{};
  }
  queued_ = 0;
}

int COverlayVideoBuffer::ChooseFreshest() const {
  // The queue's order decides: the first entry not swept is taken, without a look at timestamps.
  // -1 means there is none.
  for (int i = 0; i < queued_; ++i) {
    if (queue_[i].stale == 0) {
      return i;
    }
  }
  return -1;
}

int COverlayVideoBuffer::ChooseTimed(std::int64_t present_time) const {
  if (queued_ == 0) {
    return -1;
  }
  // A front entry that is still to come is shown anyway, so a queue with entries always yields
  // one.
  if (queue_[0].timestamp > present_time) {
    return 0;
  }
  int chosen = 0;
  // Moves on while the next entry is unswept and strictly earlier than the present: with
  // timestamps 100, 200 and 300, a present time of 250 or 300 chooses index 1, and 301 chooses
  // index 2.
  while (chosen + 1 < queued_ && queue_[chosen + 1].stale == 0 &&
         queue_[chosen + 1].timestamp < present_time) {
    ++chosen;
  }
  return chosen;
}

void COverlayVideoBuffer::Sweep() {
  // Swept entries go to the back, so the front-most unswept entry is always the front.
  for (int swept = 0; swept < queued_; ++swept) {
    QueuedFrame& front = queue_[0];
    // Stops at the first entry that is already swept or has a timestamp of 0 or more. Timestamps
    // -5, -3 and 40 take two rounds and leave 40 at the front.
    if (front.stale != 0 || front.timestamp >= 0) {
      return;
    }
    front.stale = 1;
    front.timestamp = kSweptTimestamp;
    // Rotates just the entries in use, which keeps the unswept ones in order. The reference above
    // names slot 0, which holds the next entry from here on.
    std::rotate(queue_.begin(), queue_.begin() + 1, queue_.begin() + queued_);
  }
}

void COverlayVideoBuffer::Blend(const QueuedFrame& entry, std::uint8_t* data,
                                std::int32_t stride) const {
  const Placement& p = placement_;
  if (!visible_ || p.draw_width <= 0 || p.draw_height <= 0 || !entry.drawable ||
      entry.width != buffer_width_ || entry.height != buffer_height_) {
    return;
  }
  // A frame size with no rows or columns keeps the placement made for the previous size, but
  // such a frame has nothing to draw into; rows closer together than the frame's width would
  // overlap, and the last one would run past the frame.
  if (frame_width_ <= 0 || frame_height_ <= 0 || stride < 2 * std::int64_t{frame_width_}) {
    return;
  }
  const std::ptrdiff_t pitch = 2 * std::ptrdiff_t{buffer_width_};
  std::uint8_t* target =
      data + std::ptrdiff_t{p.target_y} * stride + 2 * std::ptrdiff_t{p.target_x};
  const std::uint8_t* image =
      entry.image.get() + pitch * p.source_y + 2 * std::ptrdiff_t{p.source_x};
  if (entry.mask) {
    const std::uint8_t* mask =
        entry.mask.get() + std::ptrdiff_t{buffer_width_} * p.source_y + p.source_x;
    video::BlendMasked(target, stride, image, pitch, mask, buffer_width_, p.draw_width,
                       p.draw_height);
  } else {
    video::BlendConstant(target, stride, image, pitch, p.draw_width, p.draw_height,
                         descriptor_.transparency);
  }
}

std::int32_t COverlayVideoBuffer::DrawFreshest(std::uint8_t* data, std::int32_t stride) {
  int index = -1;
  {
    ScopedLock queue(&queue_lock_);
    index = ChooseFreshest();
    if (index < 0 || !queue_[index].image) {
      return RESULT_E_FAIL;
    }
  }
  ScopedLock draw(&draw_lock_);
  // Blend returns without drawing when the buffer is hidden or the sizes differ, and the result is
  // RESULT_OK all the same.
  Blend(queue_[index], data, stride);
  return RESULT_OK;
}

std::int32_t COverlayVideoBufferListNode::SetTargetSizeChain(std::int32_t width,
                                                             std::int32_t height) {
  // Each lock is held until the whole chain is placed, entered in chain order.
  for (COverlayVideoBufferListNode* node = this; node != nullptr; node = node->next) {
    // The queue lock is the one DrawChain holds while it blends. The chain's links must not change
    // before the second loop, or the locks entered and left would no longer match.
    node->queue_lock_.Enter();
    node->PlaceOn(width, height);
  }
  for (COverlayVideoBufferListNode* node = this; node != nullptr; node = node->next) {
    node->queue_lock_.Leave();
  }
  return RESULT_OK;
}

std::int32_t COverlayVideoBufferListNode::DrawChain(std::uint8_t* data, std::int32_t stride,
                                                    std::int64_t present_time) {
  for (COverlayVideoBufferListNode* node = this; node != nullptr; node = node->next) {
    ScopedLock queue(&node->queue_lock_);
    // An untimed stream shows its latest frame: the front entry may be the older one.
    const int index = node->timed() ? node->ChooseTimed(present_time) : node->ChooseFreshest();
    if (index < 0 || !node->entry(index).image) {
      return RESULT_E_FAIL;
    }
    node->Blend(node->entry(index), data, stride);
    if (node->timed()) {
      node->Sweep();
    }
  }
  return RESULT_OK;
}

}  // namespace kelvo
