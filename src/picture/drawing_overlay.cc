/*
 * Accumulates host drawings on a frame-sized layer, blends that layer into each frame, and keeps
 * an ARGB mirror that is copied to a device surface when there is one. A drawing enters through
 * SetParam, is copied and converted without the lock, and is composed under it once the frame size
 * is confirmed unchanged. SetFrameSize has to provide the layer and mirror first, or a drawing has
 * nowhere to go. The lock guards the state shared by these paths, and shown_ decides whether
 * Process blends.
 */
#include "picture/drawing_overlay.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>
#include <utility>

#include "core/buffer.h"
#include "core/color_space.h"
#include "core/device_record.h"
#include "core/record_writer.h"
#include "core/scoped_lock.h"
#include "kelvo/codes.h"
#include "picture/drawing_composition.h"
#include "picture/layer_blend.h"
#include "platform/host_drawing.h"

namespace kelvo {
namespace {

// 0, 1 and 2 stand for the three anchors; any other value is used as it is.
std::int32_t AnchorOf(std::uint32_t anchor) {
  // Each value below ANCHOR_LEFT is moved up by it, so 2 becomes 0x20000003.
  constexpr auto kFirst = static_cast<std::uint32_t>(ANCHOR_LEFT);
  return static_cast<std::int32_t>(anchor < kFirst ? anchor + kFirst : anchor);
}

// Sizes and key transparencies no drawing can have: refused before anything changes.
bool Acceptable(const DrawingContent& content) {
  // Within this range the key share floor(kt * 256 / 100) stays within 0 to 256, as the 16-bit
  // arithmetic of the row composition needs.
  if (content.keyTransparency < 0 || content.keyTransparency > 100) {
    return false;
  }
  if (content.hdc == nullptr) {
    return true;  // the size is not read
  }
  if (content.width < 0 || content.height < 0) {
    return false;
  }
  // A width or height of 0 is a copy that fails, as the platform's own call would.
  return content.width == 0 || content.height == 0 ||
         platform::DrawingSizeFits(content.width, content.height);
}

}  // namespace

CKelvoOverlayDC::CKelvoOverlayDC() {
  // GetParam hands out the address of this record, so the fixed fields are set once here, while
  // MakeSurface and DropSurface keep the surface and rectangles current.
  surface_info_.format = SURFACE_FORMAT_A8R8G8B8;
  surface_info_.alpha = 1.0F;
  surface_info_.lock = common_.lock.Native();
}

std::size_t CKelvoOverlayDC::mirror_bytes() const { return layer_.pixel_count() * 4; }

void CKelvoOverlayDC::ClearMirror() {
  if (mirror_) {
    std::fill_n(mirror_.get(), mirror_bytes(), std::uint8_t{0});
  }
}

void CKelvoOverlayDC::SetFrameSize(std::int32_t width, std::int32_t height) {
  ScopedLock guard(&common_.lock);
  // The same size again keeps the drawings; a new size drops them all, and nothing shows until
  // another drawing is composed.
  if (width == width_ && height == height_) {
    return;
  }
  width_ = width;
  height_ = height;
  shown_ = 0;
  layer_.Reset();
  mirror_.reset();
  const std::optional<std::size_t> mirror_size = CheckedProduct(width, height, 4);
  if (width > 0 && height > 0 && mirror_size && layer_.Allocate(width, height)) {
    mirror_ = AllocateBuffer<std::uint8_t>(*mirror_size);
    if (mirror_) {
      ClearMirror();
    } else {
      layer_.Reset();  // the layer and the mirror are held together or not at all
    }
  }
  // The surface has the frame's size, so it must be made anew along with the layer.
  if (device_.hdDevice != nullptr) {
    DropSurface();
    MakeSurface();
  }
}

std::int32_t CKelvoOverlayDC::SetParam(std::uint32_t code, void* record) {
  if (const std::optional<std::int32_t> answered = common_.HandleCommonSet(code, record)) {
    return *answered;
  }
  switch (code) {
    case PARAM_CONTENT: {
      DrawingContent content{};
      std::memcpy(&content, record, sizeof content);
      // Called without the lock, because CaptureDrawing takes it for short stretches only; holding
      // it here would make Process wait for the whole copy and conversion.
      return CaptureDrawing(content);
    }
    // Accepted but not stored: duration_ follows the drawings alone, -1 on a capture and 0 after a
    // clear.
    case PARAM_DURATION:
      return RESULT_OK;
    case PARAM_COLOR_SPACE: {
      const std::optional<YuvConstants> constants =
          ConstantsOfRecord(record, kFullRangeBt601Rounded);
      if (!constants) {
        return RESULT_BAD_ARGUMENT;
      }
      ScopedLock guard(&common_.lock);
      // Drawings already on the layer keep the values they were converted to.
      color_constants_ = *constants;
      return RESULT_OK;
    }
    case PARAM_DEVICE: {
      ScopedLock guard(&common_.lock);
      device_ = ReadDeviceRecord(record);
      DropSurface();
      if (device_.hdDevice != nullptr) {
        // The mirror is not copied here; the new surface receives the earlier drawings when the
        // next one is composed.
        MakeSurface();
      }
      return RESULT_OK;
    }
    default:
      return RESULT_NOT_HANDLED;
  }
}

std::int32_t CKelvoOverlayDC::GetParam(std::uint32_t code, void* record) {
  if (const std::optional<std::int32_t> answered = common_.HandleCommonGet(code, record)) {
    return *answered;
  }
  ScopedLock guard(&common_.lock);
  switch (code) {
    case PARAM_DURATION:
      std::memcpy(record, &duration_, sizeof duration_);
      return RESULT_OK;
    case PARAM_LAYOUT:
      std::memcpy(record, &shown_, sizeof shown_);
      return RESULT_OK;
    case PARAM_BOUNDS:
      WriteAddress(record, offsetof(BoundsRecord, surfaceInfo), &surface_info_);
      WriteMember(record, offsetof(BoundsRecord, visible), shown_ != 0 ? 1 : 0);
      return RESULT_OK;
    default:
      return RESULT_NOT_HANDLED;
  }
}

std::int32_t CKelvoOverlayDC::Process(void* data, void* /*data2*/, std::int32_t stride,
                                      std::int32_t /*extra*/) {
  if (data == nullptr) {
    return RESULT_OK;
  }
  ScopedFrameLock guard(&common_.lock);
  // A YUY2 row takes 2 bytes a pixel, so a frame 1920 wide needs a stride of at least 3840; the
  // product is formed in 64 bits so that a large width cannot overflow.
  if (shown_ == 0 || !layer_.held() || layer_.width() != width_ || layer_.height() != height_ ||
      stride < 2 * static_cast<std::int64_t>(width_)) {
    return RESULT_OK;
  }
  // Placement was applied when the drawings were composed, so the layer maps onto the frame from
  // 0, 0 at full size.
  const picture::LayerRectangle whole{layer_.values(), layer_.weights(), width_, 0, 0,
                                      width_,          height_};
  picture::BlendLayer(picture::BestDrawingBlendRowKernel(), static_cast<std::uint8_t*>(data),
                      stride, whole);
  return RESULT_OK;
}

std::int32_t CKelvoOverlayDC::CaptureDrawing(const DrawingContent& content) {
  if (!Acceptable(content)) {
    return RESULT_NOT_HANDLED;
  }
  const bool replace = content.replace != 0;
  std::int32_t frame_width = 0;
  std::int32_t frame_height = 0;
  YuvConstants constants{};
  {
    ScopedLock guard(&common_.lock);
    duration_ = -1;
    constants = color_constants_;
    // Replacing with no drawing context is the request to empty the overlay.
    if (replace && content.hdc == nullptr) {
      ClearLocked();
      return RESULT_OK;
    }
    // The size is remembered so that the second locked part can tell whether SetFrameSize ran in
    // between; 0 means no layer is held, and then no fresh one is allocated.
    frame_width = layer_.held() ? layer_.width() : 0;
    frame_height = layer_.held() ? layer_.height() : 0;
  }

  // Outside the lock: the fresh layer of a replacing drawing, the copy and the conversion.
  picture::PictureLayer fresh;
  const bool fresh_held = replace && frame_width > 0 && fresh.Allocate(frame_width, frame_height);
  platform::DrawingPixels copy;
  const platform::DrawingStatus status =
      content.hdc == nullptr
          ? platform::DrawingStatus::kNoContext
          : platform::CopyHostDrawing(content.hdc, content.width, content.height, &copy);
  if (status != platform::DrawingStatus::kOk) {
    // A failed copy empties the overlay only for a replacing drawing; an added one leaves the
    // earlier composition in place.
    if (replace) {
      ScopedLock guard(&common_.lock);
      ClearLocked();
    }
    return RESULT_OK;
  }
  const picture::DrawingRows rows{copy.pixels.get(), copy.stride, copy.width, copy.height};
  picture::ConvertedDrawing converted;
  if (!picture::ConvertDrawing(rows, content.keyColor, converted, constants)) {
    return RESULT_OK;  // dropped: the layer and the mirror stay as they were
  }

  // Declared after fresh, copy and converted, so it is destroyed before them and their buffers are
  // freed with the lock already released.
  ScopedLock guard(&common_.lock);
  if (!layer_.held() || layer_.width() != frame_width || layer_.height() != frame_height ||
      (replace && !fresh_held)) {
    return RESULT_OK;  // the frame size changed meanwhile (dropping the composition) or none
  }
  if (replace) {
    // There is only one mirror, so it is cleared in place while the layer is built afresh; Process
    // cannot run between the two steps because the lock is held.
    ClearMirror();
    ComposeLocked(content, rows, converted, fresh);
    std::swap(layer_, fresh);  // the old layer is freed with fresh, after the lock is left
  } else {
    ComposeLocked(content, rows, converted, layer_);
  }
  return RESULT_OK;
}

void CKelvoOverlayDC::ComposeLocked(const DrawingContent& content, const picture::DrawingRows& rows,
                                    const picture::ConvertedDrawing& converted,
                                    picture::PictureLayer& target) {
  x_ = content.x;
  y_ = content.y;
  anchor_ = AnchorOf(content.anchor);
  picture_width_ = converted.width;
  picture_height_ = converted.height;
  key_ = converted.key;
  // The converted width is used, not the host's: a drawing 102 pixels wide is placed as one of
  // 100.
  picture::PlaceLayer({width_, height_, picture_width_, picture_height_, x_, y_, anchor_},
                      placement_);
  key_transparency_ = content.keyTransparency;
  if (!picture::PlacementFits(placement_, target.width(), target.height(), converted.width,
                              converted.height)) {
    // A replacing drawing that lies off the frame hides the overlay, since its empty layer is
    // swapped in afterwards; an added one leaves what is already shown.
    if (content.replace != 0) {
      shown_ = 0;
    }
    return;
  }
  picture::ComposeDrawing(converted, placement_, key_transparency_, target);
  // The mirror always holds the same composition, so that a surface made later receives
  // every drawing with the next one.
  picture::MirrorPixels mirror{mirror_.get(), target.width(), target.height()};
  picture::ComposeDrawingMirror(rows, converted, placement_, key_transparency_, mirror);
  if (device_.hdDevice != nullptr) {
    // During a replacement layer_ is still the old layer, but only its size is read, which
    // CaptureDrawing has found equal to the target's.
    FillDrawingSurface();
  }
  shown_ = 1;
}

void CKelvoOverlayDC::ClearLocked() {
  ClearMirror();
  shown_ = 0;
  duration_ = 0;
  layer_.Clear();
  if (surface_) {
    platform::ClearSurface(device_.d3dDevice, surface_.get());
  }
}

void CKelvoOverlayDC::FillDrawingSurface() {
  if (!surface_ || !mirror_) {
    return;
  }
  platform::LockedSurface locked;
  // A failed lock loses nothing for good, because the mirror keeps the content and the next
  // composed drawing copies all of it again.
  if (!platform::LockSurfaceRows(surface_.get(), layer_.width(), &locked)) {
    return;
  }
  const std::size_t row_bytes = static_cast<std::size_t>(layer_.width()) * 4;
  for (std::int32_t row = 0; row < layer_.height(); ++row) {
    // Mirror rows are packed while surface rows are pitch bytes apart, so one copy of the whole
    // block would skew the picture.
    std::memcpy(locked.bits + static_cast<std::ptrdiff_t>(row) * locked.pitch,
                mirror_.get() + row * row_bytes, row_bytes);
  }
  platform::UnlockSurface(surface_.get());
}

void CKelvoOverlayDC::MakeSurface() {
  surface_.reset(platform::CreateArgbSurface(device_.hdDevice, width_, height_, device_.pool,
                                             platform::SurfaceType::kVideoOutput));
  // Stored even when creation failed, so the host then reads a null surface; the rectangles stay
  // empty because the callers run DropSurface first.
  surface_info_.surface = surface_.get();
  if (!surface_) {
    return;
  }
  if (device_.d3dDevice != nullptr) {
    platform::ClearSurface(device_.d3dDevice, surface_.get());
  }
  surface_info_.source = KelvoRect{0, 0, width_, height_};
  surface_info_.target = KelvoRect{0, 0, width_, height_};
}

void CKelvoOverlayDC::DropSurface() {
  // The reported pointer is cleared along with the handle, under the caller's lock, so that the
  // record does not go on naming a released surface.
  surface_.reset();
  surface_info_.surface = nullptr;
  surface_info_.source = KelvoRect{};
  surface_info_.target = KelvoRect{};
}

}  // namespace kelvo
