/*
 * Turns the host's parameter records into raster settings and blends the rendered mask into
 * frames. SetParam copies a record into the settings and, for layout, style, smoothing and shadow,
 * calls Render, which runs the subclass's RenderContent and keeps its status. Process draws the
 * mask those renderings left and does not render itself, except where a TimeCheck override does.
 * The public entry points take the lock in common_ before touching the raster, so the helpers
 * without a guard expect it to be held.
 */
#include "text/text_overlay_base.h"

#include <cstddef>
#include <cstring>
#include <optional>

#include "core/color_space.h"
#include "core/device_record.h"
#include "core/record_writer.h"
#include "core/scoped_lock.h"
#include "core/surface_rectangles.h"
#include "text/surface_fill.h"

namespace kelvo::text {
namespace {

bool IsAnchor(std::int32_t anchor) {
  return anchor == ANCHOR_LEFT || anchor == ANCHOR_CENTER || anchor == ANCHOR_RIGHT;
}

// Needed before SelectFontSize, which takes every value other than FONT_SMALL as the large size.
bool IsFontSizeSelector(std::int32_t selector) {
  return selector == FONT_SMALL || selector == FONT_LARGE;
}

// GetParam with PARAM_STYLE writes from show on and leaves reserved alone.
constexpr std::size_t kStyleWrittenOffset = offsetof(TextStyle, show);

}  // namespace

// The raster's option comes from the parameter because traits_ is declared after raster_ and is
// not yet initialised when the raster is built.
TextOverlayBase::TextOverlayBase(const Traits& traits)
    : raster_(RasterOptions{traits.keeps_canvas}), traits_(traits) {
  raster_.settings.transparency = traits.transparency;
  raster_.settings.text_color = 0xFFFFFF;
  raster_.settings.background_color = 0;
  raster_.settings.anchor = ANCHOR_LEFT;
  // The raster's own constructor built the cache for a transparency of 0, so it is rebuilt for the
  // values just set. A transparency of 100 gives weight 256, a box that leaves the video
  // unchanged.
  raster_.UpdateColorCache();
  surface_info_.format = SURFACE_FORMAT_A8R8G8B8;
  surface_info_.alpha = 1.0F;
}

void TextOverlayBase::SetCanvasFactory(platform::TextCanvasFactory* factory) {
  ScopedLock guard(&common_.lock);
  raster_.SetCanvasFactory(factory);
}

// Keeps the exact outcome in status_, which Process can return later, and gives the caller only
// RESULT_OK or RESULT_NOT_HANDLED.
std::int32_t TextOverlayBase::Render() {
  status_ = RenderContent();
  return status_ == RenderStatus::kOk ? RESULT_OK : RESULT_NOT_HANDLED;
}

void TextOverlayBase::FillSurface() {
  if (device_.hdDevice == nullptr) {
    return;
  }
  const RasterSettings& settings = raster_.settings;
  text::FillSurface(device_, raster_.mask(), settings.text_color, settings.background_color,
                    settings.transparency, &surface_);
  // surface_info_ holds a plain pointer, so it must follow surface_ after each fill; a fill that
  // leaves no surface makes it null.
  surface_info_.surface = surface_.get();
}

void TextOverlayBase::SetFrameSize(std::int32_t width, std::int32_t height) {
  ScopedLock guard(&common_.lock);
  // A negative size describes no frame that could be drawn into: it counts as empty.
  const auto frame_width = static_cast<std::uint32_t>(width < 0 ? 0 : width);
  const auto frame_height = static_cast<std::uint32_t>(height < 0 ? 0 : height);
  if (!traits_.renders_same_size && frame_width == raster_.settings.frame_width &&
      frame_height == raster_.settings.frame_height) {
    return;
  }
  width_ = width;
  height_ = height;
  raster_.settings.frame_width = frame_width;
  raster_.settings.frame_height = frame_height;
  // These three calls depend on each other in this order: the width gives both sizes, the selector
  // picks one as the font size, and the size font is made from it. A style font in use stays in
  // use.
  raster_.ComputeFontSizes();
  raster_.SelectFontSize(selector_);
  raster_.RemakeSizeFont();
  if (!traits_.frame_size_keeps_placement) {
    // A rendering that fails before it places the mask then leaves no position computed for the
    // old frame size.
    raster_.ClearPlacement();
    raster_.ReleaseBitmap();
  }
  Render();  // a failure shows in the status, not here
}

void TextOverlayBase::SetPlacementValues(std::int32_t x, std::int32_t y, std::int32_t anchor,
                                         std::uint32_t transparency, std::uint32_t color) {
  raster_.settings.x = x;
  raster_.settings.y = y;
  raster_.settings.anchor = anchor;
  // A negative transparency in a layout record arrives as a large unsigned value and ends as 100:
  // -1 comes in as 4294967295.
  raster_.settings.transparency = transparency <= 100u ? transparency : 100u;
  raster_.settings.text_color = color;
}

// Stores show first, so it takes effect whatever the rest of the record holds. A hidden layout
// ends there: its other fields are ignored, and the settings and the mask stay as they are.
std::int32_t TextOverlayBase::SetLayout(const OverlayLayout& layout) {
  common_.display_time.SetShown(layout.show);
  if (layout.show == 0) {
    return RESULT_OK;
  }
  if (!IsAnchor(layout.anchor) || !IsFontSizeSelector(layout.fontSize)) {
    return RESULT_NOT_HANDLED;
  }
  SetPlacementValues(layout.x, layout.y, layout.anchor,
                     static_cast<std::uint32_t>(layout.transparency),
                     static_cast<std::uint32_t>(layout.color));
  selector_ = layout.fontSize;
  raster_.SelectFontSize(selector_);
  raster_.ReleaseBitmap();
  raster_.RemakeSizeFont();
  raster_.UseSizeFont();
  return Render();
}

std::int32_t TextOverlayBase::SetStyle(const TextStyle& style) {
  common_.display_time.SetShown(style.show);
  if (style.show == 0) {
    return RESULT_OK;
  }
  if (!IsAnchor(style.anchor) || !IsFontSizeSelector(style.fontSize)) {
    return RESULT_NOT_HANDLED;
  }
  SetPlacementValues(style.x, style.y, style.anchor, style.transparency, style.color);
  raster_.ReleaseBitmap();
  // Without a font the record works like a layout. With one, selector_ keeps its value, and if the
  // copy fails FontInUse falls back to the size font, so Render goes on with that one.
  if (style.font == nullptr) {
    selector_ = style.fontSize;
    raster_.SelectFontSize(selector_);
    raster_.RemakeSizeFont();
    raster_.UseSizeFont();
  } else {
    raster_.CopyStyleFont(style.font);
  }
  return Render();
}

std::int32_t TextOverlayBase::SetParam(std::uint32_t code, void* record) {
  if (const std::optional<std::int32_t> answered = common_.HandleCommonSet(code, record)) {
    return *answered;
  }
  ScopedLock guard(&common_.lock);
  switch (code) {
    case PARAM_CONTENT:
      return SetContent(record);
    case PARAM_LAYOUT: {
      OverlayLayout layout{};
      std::memcpy(&layout, record, sizeof layout);
      return SetLayout(layout);
    }
    case PARAM_DEVICE:
      device_ = ReadDeviceRecord(record);
      return RESULT_OK;
    case PARAM_STYLE: {
      TextStyle style{};
      std::memcpy(&style, record, sizeof style);
      return SetStyle(style);
    }
    case PARAM_COLOR_SPACE: {
      const std::optional<YuvConstants> constants = ConstantsOfRecord(record, kFullRangeBt601);
      if (!constants) {
        return RESULT_BAD_ARGUMENT;
      }
      // No rendering is needed: the mask holds no colours, and the rebuilt cache serves the next
      // Process.
      raster_.SetColorConstants(*constants);
      return RESULT_OK;
    }
    case PARAM_SMOOTH_TEXT: {
      std::int32_t smooth = 0;
      std::memcpy(&smooth, record, sizeof smooth);
      raster_.settings.smooth = smooth != 0;
      Render();  // a failure shows in the status, as after a style
      return RESULT_OK;
    }
    case PARAM_TEXT_SHADOW: {
      KelvoTextShadow shadow{};
      std::memcpy(&shadow, record, sizeof shadow);
      raster_.settings.shadow = TextShadow{shadow.show != 0, shadow.offsetX, shadow.offsetY,
                                           shadow.color, shadow.transparency};
      Render();
      return RESULT_OK;
    }
    default:
      return RESULT_NOT_HANDLED;
  }
}

void TextOverlayBase::WriteBounds(void* record) {
  TimeCheck();  // its outcome shows in shown and in the placement
  const Placement& placement = raster_.placement();
  BoundsRecord bounds{};
  // The host receives the address of the member itself, so the lock and rectangles written below
  // are seen through it, and it stays valid only as long as the overlay lives.
  bounds.surfaceInfo = &surface_info_;
  bounds.visible =
      common_.display_time.shown() != 0 && placement.placed != 0 && raster_.has_mask() ? 1 : 0;
  surface_info_.lock = common_.lock.Native();
  SetSurfaceRectangles(placement, surface_info_);
  std::memcpy(record, &bounds, sizeof bounds);
}

std::int32_t TextOverlayBase::GetParam(std::uint32_t code, void* record) {
  if (const std::optional<std::int32_t> answered = common_.HandleCommonGet(code, record)) {
    return *answered;
  }
  ScopedLock guard(&common_.lock);
  const RasterSettings& settings = raster_.settings;
  switch (code) {
    case PARAM_LAYOUT: {
      const OverlayLayout layout{common_.display_time.shown(),
                                 selector_,
                                 static_cast<std::int32_t>(settings.text_color),
                                 static_cast<std::int32_t>(settings.transparency),
                                 settings.x,
                                 settings.y,
                                 settings.anchor};
      std::memcpy(record, &layout, sizeof layout);
      return RESULT_OK;
    }
    case PARAM_BOUNDS:
      WriteBounds(record);
      return RESULT_OK;
    case PARAM_SMOOTH_TEXT:
      WriteMember(record, 0, std::int32_t{settings.smooth ? 1 : 0});
      return RESULT_OK;
    case PARAM_TEXT_SHADOW: {
      const TextShadow& shadow = settings.shadow;
      const KelvoTextShadow written{shadow.shown ? 1 : 0, shadow.offset_x, shadow.offset_y,
                                    shadow.color, shadow.transparency};
      std::memcpy(record, &written, sizeof written);
      return RESULT_OK;
    }
    case PARAM_STYLE: {
      TextStyle style{};
      style.show = common_.display_time.shown();
      style.fontSize = selector_;
      style.color = settings.text_color;
      style.transparency = settings.transparency;
      style.x = settings.x;
      style.y = settings.y;
      style.anchor = settings.anchor;
      // The handle stays owned by the raster, which deletes it when that font is remade or
      // replaced.
      style.font = raster_.FontInUse();
      std::memcpy(static_cast<std::byte*>(record) + kStyleWrittenOffset,
                  reinterpret_cast<const std::byte*>(&style) + kStyleWrittenOffset,
                  sizeof style - kStyleWrittenOffset);
      return RESULT_OK;
    }
    default:
      return RESULT_NOT_HANDLED;
  }
}

std::int32_t TextOverlayBase::Process(void* data, void* /*data2*/, std::int32_t stride,
                                      std::int32_t /*extra*/) {
  if (data == nullptr) {
    return RESULT_OK;
  }
  // Shown and the placement are read under the lock: SetParam may change them meanwhile.
  ScopedFrameLock guard(&common_.lock);
  if (common_.display_time.shown() == 0 || raster_.placement().placed == 0) {
    return RESULT_OK;
  }
  // An overlay that reports its status goes on without a mask, so that its time check still runs
  // and its status is returned.
  if (!traits_.reports_status && !raster_.has_mask()) {
    return RESULT_OK;
  }
  if (TimeCheck()) {
    return RESULT_OK;
  }
  // Read after TimeCheck, since an override may render and so move the mask or drop it; has_mask
  // is tested again below for the same reason.
  const Placement& placement = raster_.placement();
  const RasterSettings& settings = raster_.settings;
  // Rows shorter than the frame would overlap; a placement left from a larger frame by a
  // failed rendering may start outside this one.
  const bool drawable = stride >= 2 * static_cast<std::int64_t>(settings.frame_width) &&
                        static_cast<std::uint32_t>(placement.target_x) < settings.frame_width &&
                        static_cast<std::uint32_t>(placement.target_y) < settings.frame_height;
  // The unsigned comparisons also refuse negative targets: -4 becomes 4294967292, which is not
  // below 1920. A frame 1920 wide needs a stride of at least 3840, and a negative stride is
  // refused by the same test.
  if (drawable && raster_.has_mask()) {
    // Two bytes per pixel: target (100, 50) with stride 3840 lies 50 * 3840 + 200 = 192200 bytes
    // into the frame.
    auto* const destination = static_cast<std::uint8_t*>(data) +
                              static_cast<std::ptrdiff_t>(placement.target_y) * stride +
                              static_cast<std::ptrdiff_t>(placement.target_x) * 2;
    raster_.BlendMask(destination, stride);
  }
  return traits_.reports_status ? static_cast<std::int32_t>(status_) : RESULT_OK;
}

}  // namespace kelvo::text
