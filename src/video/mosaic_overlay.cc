#include "video/mosaic_overlay.h"

#include <cstring>
#include <optional>

#include "core/scoped_lock.h"
#include "kelvo/codes.h"
#include "video/mosaic_average.h"
#include "video/mosaic_fill.h"

namespace kelvo {

void CKelvoOverlayMosaic::SetFrameSize(std::int32_t width, std::int32_t height) {
  ScopedLock guard(&common_.lock);
  width_ = width;
  height_ = height;
  UpdateEffectiveRegion();
}

void CKelvoOverlayMosaic::UpdateEffectiveRegion() {
  if (width_ == 0 || height_ == 0) {
    return;  // the region is clipped once the frame size is known
  }
  Region clipped;
  clipped.left = requested_.left & ~1;
  if (clipped.left < 0) {
    clipped.left = 0;
  }
  clipped.top = requested_.top < 0 ? 0 : requested_.top;
  clipped.right = requested_.right | 1;
  // The last whole macro-pixel: an odd frame width ends in half a macro-pixel, which the
  // four-byte block writes would overrun. A negative frame size leaves no column or row.
  const std::int32_t last_column = width_ > 0 ? (width_ & ~1) - 1 : -1;
  if (clipped.right > last_column) {
    clipped.right = last_column;
  }
  const std::int32_t last_row = height_ > 0 ? height_ - 1 : -1;
  clipped.bottom = requested_.bottom > last_row ? last_row : requested_.bottom;
  effective_ = clipped;
  region_valid_ = clipped.left <= clipped.right && clipped.top <= clipped.bottom;
}

std::int32_t CKelvoOverlayMosaic::SetParam(std::uint32_t code, void* record) {
  if (const std::optional<std::int32_t> answered = common_.HandleCommonSet(code, record)) {
    return *answered;
  }
  ScopedLock guard(&common_.lock);
  switch (code) {
    case PARAM_CONTENT: {
      MosaicRegion region{};
      std::memcpy(&region, record, sizeof region);
      requested_ = Region{region.left, region.top, region.right, region.bottom};
      level_ = region.level;
      UpdateEffectiveRegion();
      return RESULT_OK;
    }
    case PARAM_MOSAIC_MODE: {
      std::int32_t mode = 0;
      std::memcpy(&mode, record, sizeof mode);
      if (!video::IsMosaicMode(mode)) {
        return RESULT_BAD_ARGUMENT;
      }
      mode_ = mode;
      return RESULT_OK;
    }
    default:
      return RESULT_NOT_HANDLED;
  }
}

std::int32_t CKelvoOverlayMosaic::GetParam(std::uint32_t code, void* record) {
  return common_.HandleCommonGet(code, record).value_or(RESULT_NOT_HANDLED);
}

std::int32_t CKelvoOverlayMosaic::Process(void* data, void* /*data2*/, std::int32_t stride,
                                          std::int32_t /*extra*/) {
  if (data == nullptr) {
    return RESULT_OK;
  }
  // Shown and the region are read under the lock: SetParam may change them on another thread.
  ScopedFrameLock guard(&common_.lock);
  if (common_.display_time.shown() == 0 || !region_valid_) {
    return RESULT_OK;
  }
  // A frame size of 0 keeps the clipping made for the previous size, but such a frame has no
  // rows or columns to draw into.
  if (width_ <= 0 || height_ <= 0) {
    return RESULT_OK;
  }
  if (common_.display_time.Expire()) {
    return RESULT_OK;
  }
  const int block = video::MosaicBlockSize(level_);
  // Rows shorter than the frame width would make the region's rows overlap.
  if (block == 0 || stride < 2 * static_cast<std::int64_t>(width_)) {
    return RESULT_OK;
  }
  const video::MosaicArea area{effective_.left, effective_.top,
                               effective_.right - effective_.left + 1,
                               effective_.bottom - effective_.top + 1};
  if (mode_ == MOSAIC_MODE_AVERAGE) {
    video::MosaicAverage(static_cast<std::uint8_t*>(data), stride, area, block);
  } else {
    video::MosaicFill(static_cast<std::uint8_t*>(data), stride, area, block);
  }
  return RESULT_OK;
}

}  // namespace kelvo
