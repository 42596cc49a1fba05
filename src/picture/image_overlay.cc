#include "picture/image_overlay.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>

#include "core/color_space.h"
#include "core/device_record.h"
#include "core/record_writer.h"
#include "core/scoped_lock.h"
#include "core/surface_rectangles.h"
#include "kelvo/codes.h"
#include "picture/layer_blend.h"
#include "picture/picture_conversion.h"

namespace kelvo {
namespace {

// Transparency taken as unsigned and capped at 100, so a negative value becomes 100.
std::int32_t CappedTransparency(std::int32_t transparency) {
  return static_cast<std::int32_t>(std::min(static_cast<std::uint32_t>(transparency), 100u));
}

}  // namespace

CKelvoOverlayImage::CKelvoOverlayImage() {
  surface_info_.format = SURFACE_FORMAT_A8R8G8B8;
  surface_info_.alpha = 1.0F;
  surface_info_.lock = common_.lock.Native();
}

void CKelvoOverlayImage::WaitForLoad() {
  while (loading_ && common_.lock.HeldOnce()) {
    common_.lock.Wait();
  }
}

void CKelvoOverlayImage::SetFrameSize(std::int32_t width, std::int32_t height) {
  ScopedLock guard(&common_.lock);
  WaitForLoad();
  if (width == width_ && height == height_) {
    return;
  }
  width_ = width;
  height_ = height;
  placement_ = picture::LayerPlacement{};
  if (LoadPicture() != RESULT_OK) {
    Hide();
  }
}

std::int32_t CKelvoOverlayImage::SetParam(std::uint32_t code, void* record) {
  // Every change waits for a load in progress, so that changes land in the order they were
  // made.
  ScopedLock guard(&common_.lock);
  WaitForLoad();
  if (const std::optional<std::int32_t> answered = common_.HandleCommonSet(code, record)) {
    return *answered;
  }
  switch (code) {
    case PARAM_CONTENT: {
      ImageContent content{};
      std::memcpy(&content, record, sizeof content);
      return SetContent(content);
    }
    case PARAM_LAYOUT: {
      OverlayLayout layout{};
      std::memcpy(&layout, record, sizeof layout);
      return SetLayout(layout);
    }
    case PARAM_DEVICE:
      device_ = ReadDeviceRecord(record);
      return RESULT_OK;
    case PARAM_STYLE: {
      ImageStyle style{};
      std::memcpy(&style, record, sizeof style);
      return SetStyle(style);
    }
    case PARAM_COLOR_SPACE: {
      const std::optional<YuvConstants> constants = ConstantsOfRecord(record, kFullRangeBt601);
      if (!constants) {
        return RESULT_BAD_ARGUMENT;
      }
      color_constants_ = *constants;
      // The picture held is converted again; without one, the next picture takes them.
      if (pixels_.pixels) {
        ConvertPicture();
      }
      return RESULT_OK;
    }
    default:
      return RESULT_NOT_HANDLED;
  }
}

std::int32_t CKelvoOverlayImage::SetContent(const ImageContent& content) {
  if (content.path == nullptr) {
    Hide();
    return RESULT_NOT_HANDLED;
  }
  // A name that does not fit the path with its terminator is refused whole, leaving the
  // overlay as it was: a cut name could name another file.
  const platform::WideChar* const end = std::find(content.path, content.path + path_.size(), 0);
  if (end == content.path + path_.size()) {
    return RESULT_NOT_HANDLED;
  }
  std::copy(content.path, end + 1, path_.begin());
  // The new path is kept even when the load fails, so a later SetFrameSize tries it again. Success
  // does not itself show the overlay; that is left to the layout and style.
  if (LoadPicture() != RESULT_OK) {
    Hide();
    return RESULT_NOT_HANDLED;
  }
  return RESULT_OK;
}

std::int32_t CKelvoOverlayImage::SetLayout(const OverlayLayout& layout) {
  common_.display_time.SetShown(layout.show);
  if (layout.show == 0) {
    return RESULT_OK;
  }
  if (layout.x == x_ && layout.y == y_ && layout.transparency == transparency_) {
    return RESULT_OK;
  }
  x_ = layout.x;
  y_ = layout.y;
  transparency_ = CappedTransparency(layout.transparency);
  // Both the placement and the layer's contents depend on these values, so the layer is rebuilt.
  // Without pixels they just wait for LoadPicture.
  return pixels_.pixels ? ConvertPicture() : RESULT_OK;
}

std::int32_t CKelvoOverlayImage::SetStyle(const ImageStyle& style) {
  if (style.layout.show == 0) {
    Hide();
    return RESULT_OK;
  }
  const bool applies_crop = style.version == IMAGE_STYLE_VERSION_CROP;
  // A requested size that no picture can have (negative, or too large to hold) is refused
  // before anything changes; 0 leaves the size to the picture.
  if (applies_crop &&
      (style.width < 0 || style.height < 0 ||
       (style.width > 1 && style.height > 0 &&
        !platform::PictureSizeFits(style.width & ~std::int32_t{1}, style.height)))) {
    return RESULT_NOT_HANDLED;
  }
  const std::int32_t transparency = CappedTransparency(style.layout.transparency);
  const bool changed =
      style.layout.x != x_ || style.layout.y != y_ || transparency != transparency_;
  transparency_ = transparency;
  x_ = style.layout.x;
  y_ = style.layout.y;

  if (applies_crop) {
    // Left is lowered to an even column, so 5 becomes 4, and a negative left or top becomes 0.
    // Right and bottom are limited later, in LoadPicture, where the picture's size is known.
    const Crop crop{std::max(style.cropLeft, 0) & ~std::int32_t{1}, std::max(style.cropTop, 0),
                    style.cropRight, style.cropBottom};
    const bool same =
        crop == crop_ && style.width == requested_width_ && style.height == requested_height_;
    // Without pixels even an unchanged crop goes this way, since there is nothing to convert yet.
    if (!same || !pixels_.pixels) {
      const Crop previous_crop = crop_;
      const std::int32_t previous_width = requested_width_;
      const std::int32_t previous_height = requested_height_;
      crop_ = crop;
      requested_width_ = style.width;
      requested_height_ = style.height;
      if (!pixels_.pixels) {
        common_.display_time.SetShown(1);  // the picture is read later, with this crop and size
        return RESULT_OK;
      }
      const std::int32_t result = LoadPicture();
      if (result != RESULT_OK) {
        // A crop or size the file refused is not kept: the held pixels are still those of
        // the previous one, and the same record sent again must be refused again.
        if (result == RESULT_E_FAIL) {
          // RESULT_NOT_HANDLED is different: the old pixels are then released or already replaced,
          // so the new crop and size stay.
          crop_ = previous_crop;
          requested_width_ = previous_width;
          requested_height_ = previous_height;
        }
        Hide();
        return RESULT_NOT_HANDLED;
      }
      common_.display_time.SetShown(1);
      return RESULT_OK;
    }
    if (!changed) {
      common_.display_time.SetShown(1);
      return RESULT_OK;
    }
  }
  // Reached when the picture moves or its transparency changes, and by a showing record without
  // crop fields. Without pixels this returns RESULT_NOT_HANDLED, yet the overlay is marked shown
  // and can appear once a picture loads.
  const std::int32_t result = ConvertPicture();
  common_.display_time.SetShown(1);
  return result;
}

std::int32_t CKelvoOverlayImage::GetParam(std::uint32_t code, void* record) {
  if (const std::optional<std::int32_t> answered = common_.HandleCommonGet(code, record)) {
    return *answered;
  }
  ScopedLock guard(&common_.lock);
  switch (code) {
    case PARAM_LAYOUT:
      WriteLayout(record);
      return RESULT_OK;
    case PARAM_BOUNDS:
      WriteBounds(record);
      return RESULT_OK;
    case PARAM_STYLE: {
      std::uint32_t version = 0;
      std::memcpy(&version, record, sizeof version);
      // The version is the caller's own, read from the record: crop and size are written only if
      // it announces them, while the layout is written for every version.
      if (version >= IMAGE_STYLE_VERSION_CROP) {
        WriteMember(record, offsetof(ImageStyle, cropLeft), crop_.left);
        WriteMember(record, offsetof(ImageStyle, cropTop), crop_.top);
        WriteMember(record, offsetof(ImageStyle, cropRight), crop_.right);
        WriteMember(record, offsetof(ImageStyle, cropBottom), crop_.bottom);
        WriteMember(record, offsetof(ImageStyle, width), requested_width_);
        WriteMember(record, offsetof(ImageStyle, height), requested_height_);
      }
      WriteLayout(static_cast<std::uint8_t*>(record) + offsetof(ImageStyle, layout));
      return RESULT_OK;
    }
    default:
      return RESULT_NOT_HANDLED;
  }
}

// Writes show, transparency, x, y and anchor; fontSize and color stay as the caller left them.
void CKelvoOverlayImage::WriteLayout(void* layout) {
  WriteMember(layout, offsetof(OverlayLayout, show), common_.display_time.shown());
  WriteMember(layout, offsetof(OverlayLayout, transparency), transparency_);
  WriteMember(layout, offsetof(OverlayLayout, x), x_);
  WriteMember(layout, offsetof(OverlayLayout, y), y_);
  WriteMember(layout, offsetof(OverlayLayout, anchor), ANCHOR_LEFT);
}

void CKelvoOverlayImage::WriteBounds(void* record) {
  // Expire runs first so that a display time that has run out is already reflected in visible.
  common_.display_time.Expire();
  const std::int32_t visible =
      common_.display_time.shown() != 0 && placement_.placed != 0 && transparency_ != 100 ? 1 : 0;
  // Refreshed on each query because LoadPicture can replace the surface and SetLayout the
  // placement.
  surface_info_.surface = surface_.get();
  surface_info_.lock = common_.lock.Native();
  SetSurfaceRectangles(placement_, surface_info_);
  WriteAddress(record, offsetof(BoundsRecord, surfaceInfo), &surface_info_);
  WriteMember(record, offsetof(BoundsRecord, visible), visible);
}

std::int32_t CKelvoOverlayImage::Process(void* data, void* /*data2*/, std::int32_t stride,
                                         std::int32_t /*extra*/) {
  if (data == nullptr) {
    return RESULT_OK;
  }
  ScopedFrameLock guard(&common_.lock);
  if (common_.display_time.shown() == 0 || placement_.placed == 0 || !layer_.held() ||
      transparency_ == 100) {
    return RESULT_OK;
  }
  if (common_.display_time.Expire()) {
    return RESULT_OK;
  }
  // Rows shorter than the frame would overlap; a placement always lies inside the frame and
  // the layer it was made for, which the check restates before any byte is touched.
  const picture::LayerPlacement& p = placement_;
  if (stride < 2 * static_cast<std::int64_t>(width_) ||
      !picture::PlacementFits(p, width_, height_, layer_.width(), layer_.height())) {
    return RESULT_OK;
  }
  const std::ptrdiff_t first =
      static_cast<std::ptrdiff_t>(p.source_y) * layer_.width() + p.source_x;
  const picture::LayerRectangle rectangle{layer_.values() + 2 * first,
                                          layer_.weights() + first,
                                          layer_.width(),
                                          p.target_x,
                                          p.target_y,
                                          p.visible_width,
                                          p.visible_height};
  picture::BlendLayer(picture::BestImageBlendRowKernel(), static_cast<std::uint8_t*>(data), stride,
                      rectangle);
  return RESULT_OK;
}

std::int32_t CKelvoOverlayImage::LoadPicture() {
  if (path_[0] == 0) {
    return RESULT_E_FAIL;
  }
  LoadRequest request;
  request.path = path_;
  request.crop = crop_;
  request.requested_width = requested_width_;
  request.requested_height = requested_height_;
  LoadedPicture loaded;
  if (common_.lock.HeldOnce()) {
    loading_ = true;
    common_.lock.Leave();
    loaded = ReadPicture(request);
    common_.lock.Enter();
    loading_ = false;
    common_.lock.NotifyAll();
  } else {
    loaded = ReadPicture(request);  // a host holds the lock: frames wait in any case
  }
  return InstallPicture(request, loaded);
}

CKelvoOverlayImage::LoadedPicture CKelvoOverlayImage::ReadPicture(
    const LoadRequest& request) const {
  LoadedPicture loaded;
  std::unique_ptr<picture::PictureFile> file =
      reader_ != nullptr ? reader_->NewFile() : picture::NewPlatformPictureFile();
  // Only the pixel copy's allocation (in Scale) is the failure of result 1; a file that
  // cannot be opened, for whatever reason, is E_FAIL.
  if (!file || file->Open(request.path.data()) != platform::PictureStatus::kOk) {
    loaded.status = platform::PictureStatus::kCannotOpen;
    return loaded;
  }
  const std::int32_t picture_width = file->width();
  const std::int32_t picture_height = file->height();
  if (picture_width <= 0 || picture_height <= 0) {
    return loaded;
  }
  // The crop's left and top must lie before the last column and row, so a picture one pixel
  // wide or high is refused with or without a crop.
  Crop crop = request.crop;
  if (crop.left >= picture_width - 1 || crop.top >= picture_height - 1) {
    return loaded;
  }
  platform::PictureRect area{0, 0, picture_width, picture_height};
  if (crop != Crop{}) {
    crop.right = std::min(crop.right, picture_width - 1);
    crop.bottom = std::min(crop.bottom, picture_height - 1);
    loaded.crop_clamped = true;
    loaded.crop = crop;
    if (crop.right <= crop.left || crop.bottom <= crop.top) {
      return loaded;
    }
    area = {crop.left, crop.top, (crop.right - crop.left + 1) & ~std::int32_t{1},
            crop.bottom - crop.top + 1};
  }
  std::int32_t scaled_width = area.width & ~std::int32_t{1};
  std::int32_t scaled_height = area.height;
  if (request.requested_width != 0 && request.requested_height != 0) {
    scaled_width = request.requested_width & ~std::int32_t{1};
    scaled_height = request.requested_height;
  }
  if (scaled_width <= 0 || scaled_height <= 0) {
    return loaded;  // no bitmap of no size
  }
  loaded.status = file->Scale(area, scaled_width, scaled_height, &loaded.pixels);
  return loaded;
}

std::int32_t CKelvoOverlayImage::InstallPicture(const LoadRequest& request, LoadedPicture& loaded) {
  // The clamped crop is stored back, unless the crop changed meanwhile (a host holding the
  // lock made a change of its own while the file was read).
  if (loaded.crop_clamped && crop_ == request.crop) {
    crop_ = loaded.crop;
  }
  if (loaded.status == platform::PictureStatus::kNoMemory) {
    // The old pixels are given up for the copy, as is the layer made from them.
    pixels_ = platform::PicturePixels{};
    layer_.Reset();
    placement_ = picture::LayerPlacement{};
    return RESULT_NOT_HANDLED;
  }
  if (loaded.status != platform::PictureStatus::kOk) {
    return RESULT_E_FAIL;
  }
  pixels_ = std::move(loaded.pixels);
  if (device_.hdDevice != nullptr) {
    FillPictureSurface();
  }
  return ConvertPicture();
}

void CKelvoOverlayImage::FillPictureSurface() {
  // Released before the new one is created; the next line alone would hold two surfaces for a
  // moment.
  surface_.reset();
  surface_.reset(platform::CreateArgbSurface(device_.hdDevice, pixels_.width, pixels_.height,
                                             device_.pool, platform::SurfaceType::kVideoInput));
  if (!surface_) {
    return;
  }
  platform::LockedSurface locked;
  if (!platform::LockSurfaceRows(surface_.get(), pixels_.width, &locked)) {
    return;
  }
  const std::int32_t opacity = 100 - transparency_;
  for (std::int32_t row = 0; row < pixels_.height; ++row) {
    const std::uint8_t* source =
        pixels_.pixels.get() + static_cast<std::ptrdiff_t>(row) * pixels_.stride;
    std::uint8_t* target = locked.bits + static_cast<std::ptrdiff_t>(row) * locked.pitch;
    for (std::int32_t x = 0; x < pixels_.width; ++x, source += 4, target += 4) {
      target[0] = source[0];
      target[1] = source[1];
      target[2] = source[2];
      // Colours stay as read and only alpha is scaled: alpha 200 at transparency 25 gives 75 * 200
      // / 100 = 150.
      target[3] = static_cast<std::uint8_t>(opacity * source[3] / 100);
    }
  }
  platform::UnlockSurface(surface_.get());
}

std::int32_t CKelvoOverlayImage::ConvertPicture() {
  layer_.Reset();
  if (!pixels_.pixels || !layer_.Allocate(pixels_.width, pixels_.height)) {
    layer_.Reset();
    return RESULT_NOT_HANDLED;
  }
  picture::PlaceLayer({width_, height_, pixels_.width, pixels_.height, x_, y_, ANCHOR_LEFT},
                      placement_);
  const picture::BgraPicture picture{pixels_.pixels.get(), pixels_.stride, pixels_.width,
                                     pixels_.height};
  picture::ConvertPictureWith(picture::BestPictureRowConverter(), color_constants_, picture,
                              picture::OpacityFactor(transparency_), layer_);
  return RESULT_OK;
}

}  // namespace kelvo
