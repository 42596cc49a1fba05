/*
 * Shows a second video inside the main frame by means of two buffers, of which Process draws only
 * the front one. A style record merely stores a pending placement and a crop; the next accepted
 * content record configures the back buffer with that placement, pushes its frame there and swaps
 * the two. Later content goes straight to the front buffer. SetStyle, ReadStyle and TakeFrame
 * touch the shared state without locking, so they must be called with common_.lock held, as
 * SetParam and GetParam do.
 */
#include "video/single_video_overlay.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>

#include "core/color_space.h"
#include "core/scoped_lock.h"
#include "kelvo/codes.h"

namespace kelvo {
namespace {

// The part of VideoContent that every version carries; the key follows from version 2 on.
constexpr std::size_t kContentWithoutKey = offsetof(VideoContent, key);

// 32-bit arithmetic that wraps instead of overflowing, as the records' fields do.
std::int32_t Wrapped(std::int64_t value) {
  // Going through the unsigned type keeps the low 32 bits: 2147483648 becomes -2147483648.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// Every format other than BGRA is counted as two bytes per pixel.
int BytesPerPixel(std::uint32_t fourcc) { return fourcc == FOURCC_BGRA ? 4 : 2; }

}  // namespace

CKelvoOverlaySingleVideo::CKelvoOverlaySingleVideo(video::ScalerSource* scalers)
    : buffers_{COverlayVideoBuffer(scalers), COverlayVideoBuffer(scalers)} {}

void CKelvoOverlaySingleVideo::SetFrameSize(std::int32_t width, std::int32_t height) {
  ScopedLock guard(&common_.lock);
  // An unchanged size leaves the buffers alone, so repeated calls with the same size cost only the
  // lock.
  if (width == width_ && height == height_) {
    return;
  }
  width_ = width;
  height_ = height;
  // Both buffers get the size, because the back one becomes the front at the next swap. The colour
  // constants and the scale filter are handed to both for the same reason.
  for (COverlayVideoBuffer& buffer : buffers_) {
    buffer.SetTargetSize(width, height);
  }
}

std::int32_t CKelvoOverlaySingleVideo::SetParam(std::uint32_t code, void* record) {
  if (const std::optional<std::int32_t> answered = common_.HandleCommonSet(code, record)) {
    return *answered;
  }
  ScopedLock guard(&common_.lock);
  switch (code) {
    case PARAM_CONTENT:
      return TakeFrame(record);
    case PARAM_STYLE:
      return SetStyle(record);
    case PARAM_COLOR_SPACE: {
      const std::optional<YuvConstants> constants = ConstantsOfRecord(record, kStudioRangeBt601);
      // Constants that cannot be read are refused before either buffer is changed, so the two
      // never differ.
      if (!constants) {
        return RESULT_BAD_ARGUMENT;
      }
      for (COverlayVideoBuffer& buffer : buffers_) {
        buffer.SetColorConstants(*constants);
      }
      return RESULT_OK;
    }
    case PARAM_SCALE_FILTER: {
      const std::int32_t result = video::ReadScaleFilter(record, scale_filter_);
      if (result == RESULT_OK) {
        for (COverlayVideoBuffer& buffer : buffers_) {
          buffer.SetScaleFilter(scale_filter_);
        }
      }
      return result;
    }
    default:
      return RESULT_NOT_HANDLED;
  }
}

std::int32_t CKelvoOverlaySingleVideo::GetParam(std::uint32_t code, void* record) {
  if (const std::optional<std::int32_t> answered = common_.HandleCommonGet(code, record)) {
    return *answered;
  }
  ScopedLock guard(&common_.lock);
  if (code == PARAM_STYLE) {
    return ReadStyle(record);
  }
  if (code == PARAM_SCALE_FILTER) {
    std::memcpy(record, &scale_filter_, sizeof scale_filter_);
    return RESULT_OK;
  }
  return RESULT_NOT_HANDLED;
}

// Stores a placement for the next frame instead of applying it, since the source size and format
// are known only from a content record. A second style arriving before that frame replaces the
// first.
std::int32_t CKelvoOverlaySingleVideo::SetStyle(void* record) {
  VideoStyle style{};
  std::memcpy(&style, record, sizeof style);
  // Disabling is handled before the version test, so it works with a record of any version. The
  // pending placement and the crop stay as they were.
  if (style.enable == 0) {
    common_.display_time.SetDuration(0);
    return RESULT_OK;
  }
  if (style.version < VIDEO_STYLE_VERSION) {
    return RESULT_NOT_SUPPORTED;
  }
  VideoStreamDesc pending{};
  pending.enable = 1;
  pending.left = style.left;
  pending.top = style.top;
  // Right and bottom are inclusive: left 10 and width 100 give right 109. ReadStyle adds the 1
  // back to return the width.
  pending.right = Wrapped(std::int64_t{style.left} + style.width - 1);
  pending.bottom = Wrapped(std::int64_t{style.top} + style.height - 1);
  pending.transparency = style.transparency;
  pending_style_ = pending;
  crop_ = Crop{style.cropLeft, style.cropTop, style.cropRight, style.cropBottom};
  return RESULT_OK;
}

// The record is both input and output: its version is checked first, then the filled-in copy is
// written back over it.
std::int32_t CKelvoOverlaySingleVideo::ReadStyle(void* record) {
  VideoStyle style{};
  std::memcpy(&style, record, sizeof style);
  if (style.version < VIDEO_STYLE_VERSION) {
    return RESULT_NOT_SUPPORTED;
  }
  VideoStreamDesc descriptor{};
  // A placement still waiting for its frame is reported in preference to the one on screen, so a
  // caller reads back what it last set.
  if (pending_style_) {
    descriptor = *pending_style_;
  } else {
    front().GetDesc(&descriptor);
  }
  style.enable = common_.display_time.shown();
  style.mode = VIDEO_STYLE_MODE;
  style.left = descriptor.left;
  style.top = descriptor.top;
  style.width = Wrapped(std::int64_t{descriptor.right} - descriptor.left + 1);
  style.height = Wrapped(std::int64_t{descriptor.bottom} - descriptor.top + 1);
  style.transparency = descriptor.transparency;
  style.cropLeft = crop_.left;
  style.cropTop = crop_.top;
  style.cropRight = crop_.right;
  style.cropBottom = crop_.bottom;
  std::memcpy(record, &style, sizeof style);
  return RESULT_OK;
}

std::int32_t CKelvoOverlaySingleVideo::TakeFrame(const void* record) {
  VideoContent content{};
  // Only the part common to all versions is copied first, as a record older than the key may end
  // there. The key is fetched once the version shows it is present.
  std::memcpy(&content, record, kContentWithoutKey);
  // A frame that arrives while nothing is shown is dropped, and a pending style stays in place for
  // a later frame.
  if (common_.display_time.shown() == 0) {
    return RESULT_OK;
  }
  const bool keyed = content.version >= VIDEO_CONTENT_KEY_VERSION;
  if (keyed) {
    std::memcpy(reinterpret_cast<std::uint8_t*>(&content) + kContentWithoutKey,
                static_cast<const std::uint8_t*>(record) + kContentWithoutKey,
                sizeof content - kContentWithoutKey);
  }

  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t crop_width = content.width;
  std::int32_t crop_height = content.height;
  // A zero in either right or bottom means no crop, and the whole frame is used.
  if (crop_.right != 0 && crop_.bottom != 0) {
    // The crop edges are inclusive, so they are limited to the last column and row. A crop of a
    // single column or row is refused below.
    const std::int64_t right = std::min<std::int64_t>(crop_.right, std::int64_t{content.width} - 1);
    const std::int64_t bottom =
        std::min<std::int64_t>(crop_.bottom, std::int64_t{content.height} - 1);
    // A crop that starts before the frame would read in front of it.
    if (right <= crop_.left || bottom <= crop_.top || crop_.left < 0 || crop_.top < 0) {
      // Returning here leaves the pending style unspent and the buffers unswapped, so a later
      // frame can still use it.
      return RESULT_BAD_ARGUMENT;
    }
    // The start moves down to a whole macro-pixel and the width is rounded down to even: left 5
    // and right 105 give x 4 and width 101 & ~1 = 100, which is columns 4 to 103.
    x = crop_.left & ~1;
    y = crop_.top;
    crop_width = static_cast<std::int32_t>((right - crop_.left + 1) & ~std::int64_t{1});
    crop_height = static_cast<std::int32_t>(bottom - crop_.top + 1);
  }

  std::int32_t result = RESULT_OK;
  COverlayVideoBuffer* target = &front();
  if (pending_style_) {
    // The frame supplies what the style could not know: stream id, source size after cropping, and
    // format.
    pending_style_->id = content.id;
    pending_style_->sourceWidth = crop_width;
    pending_style_->sourceHeight = crop_height;
    pending_style_->fourcc = content.fourcc;
    result = back().Configure(*pending_style_);
    // When Configure fails there is no target: the frame is not pushed, and the failure is what
    // the caller gets.
    target = result == RESULT_OK ? &back() : nullptr;
  }
  VideoStreamDesc configured{};
  if (target != nullptr) {
    target->GetDesc(&configured);
  }
  // Later frames must keep the size of the first frame after the style; one that does not
  // is dropped rather than read at the size it does not have.
  if (target != nullptr && configured.sourceWidth == crop_width &&
      configured.sourceHeight == crop_height) {
    // The crop starts bytes-per-pixel x x bytes into each row, for BGRA as for YUY2.
    const std::int64_t offset =
        std::int64_t{BytesPerPixel(content.fourcc)} * x + std::int64_t{y} * content.stride;
    // An unknown length vouches for stride x height bytes of the whole frame; the cropped
    // frame may use what follows its first byte, and no more.
    const std::int64_t available = content.length != FRAME_LENGTH_UNKNOWN
                                       ? std::int64_t{content.length}
                                       : std::int64_t{content.stride} * content.height;
    // For YUY2 with x 4, y 10, stride 1280 and height 480, the offset is 8 + 12800 = 12808, and of
    // 614400 bytes 601592 remain. The bounds keep that remainder from being negative.
    if (content.data != nullptr && offset >= 0 && offset <= available) {
      // The cap of one below FRAME_LENGTH_UNKNOWN fits the length into 32 bits and keeps it from
      // being equal to that marker.
      const auto length = static_cast<std::int32_t>(
          std::min<std::int64_t>(available - offset, FRAME_LENGTH_UNKNOWN - 1));
      const VideoFrameRecord frame{content.id,
                                   0,
                                   static_cast<const std::uint8_t*>(content.data) + offset,
                                   content.stride,
                                   length,
                                   content.timestamp,
                                   0};
      // Frames of another stream or size are dropped without a word; one that could not be
      // converted is reported.
      const std::int32_t pushed = target->PushFrame(frame, content.fourcc, content.reserved,
                                                    keyed ? &content.key : nullptr);
      if (pushed != RESULT_REJECTED) {
        result = pushed;
      }
    }
  }
  if (pending_style_) {
    pending_style_.reset();
    // The swap comes after the push, so the new front buffer has been offered its first frame
    // before Process can draw from it.
    front_index_ = 1 - front_index_;
  }
  return result;
}

std::int32_t CKelvoOverlaySingleVideo::Process(void* data, void* /*data2*/, std::int32_t stride,
                                               std::int32_t /*extra*/) {
  if (data == nullptr) {
    return RESULT_OK;
  }
  ScopedFrameLock guard(&common_.lock);
  // Expire is asked only while the overlay is shown, and the frame on which it reports the end is
  // no longer drawn on.
  if (common_.display_time.shown() == 0 || common_.display_time.Expire()) {
    return RESULT_OK;
  }
  front().DrawFreshest(static_cast<std::uint8_t*>(data), stride);
  return RESULT_OK;
}

}  // namespace kelvo
