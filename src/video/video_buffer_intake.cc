// Frame intake of the video buffer: checks, conversion and scaling into the two-entry queue.
#include <cstddef>
#include <utility>

#include "core/scoped_lock.h"
#include "kelvo/codes.h"
#include "video/bgra_intake.h"
#include "video/byte_buffer.h"
#include "video/key_mask.h"
#include "video/row_copy.h"
#include "video/video_buffer.h"

namespace kelvo {
namespace {

// Slack after each image and mask: room for routines that finish a row as a whole group.
constexpr std::size_t kImageSlack = 64;
constexpr std::size_t kMaskSlack = 16;

// Both sides are widened before the multiplication, so the product is not formed in 32 bits. A 640
// x 480 YUY2 image takes 2 * 640 * 480 + 64 = 614464 bytes.
std::size_t ImageBytes(std::int32_t width, std::int32_t height) {
  return 2 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height) + kImageSlack;
}

std::size_t MaskBytes(std::int32_t width, std::int32_t height) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) + kMaskSlack;
}

int BytesPerPixel(std::uint32_t fourcc) { return fourcc == FOURCC_BGRA ? 4 : 2; }

}  // namespace

// Checks a frame against the source size of the current descriptor, not against the placement,
// because conversion reads the source at its own size. The sums are done in 64 bits so that a
// large stride or height cannot wrap and let a short frame through.
bool COverlayVideoBuffer::FrameFits(const VideoFrameRecord& frame, std::uint32_t fourcc) const {
  if (frame.data == nullptr) {
    return false;
  }
  const std::int64_t row_bytes = std::int64_t{BytesPerPixel(fourcc)} * descriptor_.sourceWidth;
  if (frame.stride < row_bytes) {
    return false;
  }
  if (frame.length == FRAME_LENGTH_UNKNOWN) {
    return true;  // the host vouches for stride x height bytes
  }
  // The last row needs only its pixels, not a whole stride. For YUY2 at 640 x 480 with a stride of
  // 1300 that is 1300 * 479 + 1280 = 623980 bytes, so a host may leave out the padding after the
  // final row.
  const std::int64_t needed =
      std::int64_t{frame.stride} * (descriptor_.sourceHeight - 1) + row_bytes;
  return frame.length >= needed;
}

bool COverlayVideoBuffer::EnsureWorkingPlane() {
  const std::int32_t width = descriptor_.sourceWidth;
  const std::int32_t height = descriptor_.sourceHeight;
  if (working_plane_ && working_width_ == width && working_height_ == height) {
    return true;
  }
  working_plane_.reset();
  // The converted frame, then its alpha plane.
  working_plane_ = video::AllocateBytes(ImageBytes(width, height) + MaskBytes(width, height));
  working_width_ = working_plane_ ? width : 0;
  working_height_ = working_plane_ ? height : 0;
  return working_plane_ != nullptr;
}

std::int32_t COverlayVideoBuffer::Intake(QueuedFrame& entry, const std::uint8_t* source,
                                         std::int32_t stride, std::uint32_t fourcc,
                                         const ColorKey* key) {
  const std::int32_t width = buffer_width_;
  const std::int32_t height = buffer_height_;
  const std::int32_t pitch = 2 * width;
  const std::int32_t transparency = descriptor_.transparency;
  const bool keyed = fourcc != FOURCC_BGRA && key != nullptr && key->keyTransparency != 0;
  if (fourcc == FOURCC_BGRA || keyed) {
    if (!entry.mask) {
      entry.mask = video::AllocateBytes(MaskBytes(width, height));
      if (!entry.mask) {
        return RESULT_OUT_OF_MEMORY;
      }
    }
  } else {
    entry.mask.reset();  // blended with the constant transparency
  }
  if (fourcc == FOURCC_BGRA) {
    if (scaler_) {
      if (!EnsureWorkingPlane()) {
        return RESULT_OUT_OF_MEMORY;
      }
      const std::int32_t source_width = descriptor_.sourceWidth;
      const std::int32_t source_height = descriptor_.sourceHeight;
      // One pass over the source writes the working frame and its alpha plane, which the
      // scaler then reads.
      std::uint8_t* const alpha = working_plane_.get() + ImageBytes(source_width, source_height);
      video::TakeBgraImage(bgra_conversion_, source, stride, source_width, source_height,
                           transparency, working_plane_.get(), 2 * std::ptrdiff_t{source_width},
                           alpha, source_width);
      video::PlaneScaleRequest request{video::kPlaneScaleMode, 0,    alpha, entry.mask.get(),
                                       source_width,           width};
      if (scaler_->GetParam(video::kScalerScalePlane, &request) != RESULT_OK) {
        return RESULT_E_FAIL;
      }
      if (scaler_->Process(working_plane_.get(), entry.image.get(), 2 * source_width, pitch) !=
          RESULT_OK) {
        return RESULT_E_FAIL;
      }
    } else {
      video::TakeBgraImage(bgra_conversion_, source, stride, width, height, transparency,
                           entry.image.get(), pitch, entry.mask.get(), width);
    }
    return RESULT_OK;
  }
  if (scaler_) {
    // The scaler reads the source only; the interface's pointers are not const.
    if (scaler_->Process(const_cast<std::uint8_t*>(source), entry.image.get(), stride, pitch) !=
        RESULT_OK) {
      return RESULT_E_FAIL;
    }
  } else {
    video::CopyRows(source, stride, entry.image.get(), pitch, pitch, height);
  }
  if (keyed) {
    video::BuildKeyMask(entry.image.get(), pitch, width, height, *key, transparency,
                        entry.mask.get());
  }
  return RESULT_OK;
}

std::int32_t COverlayVideoBuffer::PushFrame(const VideoFrameRecord& frame, std::uint32_t fourcc,
                                            std::int32_t /*unused*/, const ColorKey* key) {
  ScopedLock intake(&intake_lock_);
  if (frame.id != id_ || !accepts_frames_ || !FrameFits(frame, fourcc)) {
    return RESULT_REJECTED;
  }
  const auto* source = static_cast<const std::uint8_t*>(frame.data);
  if (queued_ < 2) {
    QueuedFrame entry;
    entry.image = video::AllocateBytes(ImageBytes(buffer_width_, buffer_height_));
    if (!entry.image) {
      return RESULT_OUT_OF_MEMORY;
    }
    // A frame that could not be converted is dropped; the queue stays as it was.
    if (const std::int32_t failed = Intake(entry, source, frame.stride, fourcc, key);
        failed != RESULT_OK) {
      return failed;
    }
    entry.width = buffer_width_;
    entry.height = buffer_height_;
    entry.drawable = true;
    entry.timestamp = frame.timestamp;
    ScopedLock queue(&queue_lock_);
    queue_[queued_] = std::move(entry);
    ++queued_;
    if (queued_ == 2) {
      queue_[0].stale = 1;
    }
    return RESULT_OK;
  }
  const int target = queue_[1].stale != 0 ? 1 : 0;
  const int other = 1 - target;
  const std::int32_t failed = Intake(queue_[target], source, frame.stride, fourcc, key);
  ScopedLock queue(&queue_lock_);
  if (failed != RESULT_OK) {
    // The stale entry the frame went to may hold part of it: it is never drawn again, and the
    // other entry stays the freshest.
    queue_[target].drawable = false;
    return failed;
  }
  queue_[target].drawable = true;
  queue_[target].stale = 0;
  queue_[target].timestamp = frame.timestamp;
  queue_[other].stale = 1;
  return RESULT_OK;
}

}  // namespace kelvo
