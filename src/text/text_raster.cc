/*
 * Renders lines of text to a 1-bit mask and blends it into frames. RenderTextMask takes a canvas,
 * measures, places, draws and reads back, then updates the colour cache; its failures leave
 * through Fail, apart from a canvas that cannot be made. Blending afterwards uses only what is
 * held: the mask with color_cache_, or the coverage arrays with text_colors_ and shadow_colors_.
 * The coverage arrays have the mask's width and height, so they are released together with it.
 */
#include "text/text_raster.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

#include "text/surface_fill.h"

namespace kelvo::text {
namespace {

RenderStatus StatusOf(platform::CanvasStatus status) {
  switch (status) {
    case platform::CanvasStatus::kOk:
      return RenderStatus::kOk;
    case platform::CanvasStatus::kNoContext:
      return RenderStatus::kNoContext;
    case platform::CanvasStatus::kNoBitmap:
      return RenderStatus::kNoBitmap;
    case platform::CanvasStatus::kNoMemory:
      return RenderStatus::kNoMemory;
    case platform::CanvasStatus::kReadFailed:
      return RenderStatus::kReadFailed;
    case platform::CanvasStatus::kDrawFailed:
      break;
  }
  return RenderStatus::kDrawFailed;
}

}  // namespace

TextRaster::TextRaster(RasterOptions options) : options_(options) { UpdateColorCache(); }

TextRaster::~TextRaster() {
  // The canvas goes first: a font must not be deleted while a context still selects it.
  canvas_.reset();
  surface_.reset();
}

void TextRaster::ComputeFontSizes() { sizes_ = text::ComputeFontSizes(settings.frame_width); }

void TextRaster::SelectFontSize(std::int32_t selector) {
  font_size_ = selector == FONT_SMALL ? sizes_.small_size : sizes_.large_size;
}

void TextRaster::RemakeSizeFont() {
  size_font_.reset();
  size_font_ = MakePointFont(font_size_);
}

bool TextRaster::CopyStyleFont(KelvoFontHandle host_font) {
  style_font_.reset();
  platform::FontDescription description{};
  if (!platform::ReadFontDescription(host_font, &description)) {
    return false;
  }
  style_font_.reset(platform::CreateFontFromDescription(description));
  if (!style_font_) {
    return false;
  }
  use_style_font_ = true;
  return true;
}

// Both conditions are needed: a failed copy can leave the flag set with no font held, and
// UseSizeFont clears the flag while the style font stays held.
KelvoFontHandle TextRaster::FontInUse() const {
  if (use_style_font_ && style_font_) {
    return style_font_.get();
  }
  return size_font_.get();
}

TextMask TextRaster::mask() const {
  return TextMask{mask_.get(), mask_width_, mask_height_, mask_stride_};
}

bool TextRaster::FillSurface() {
  const DeviceRecord device{nullptr, surface_device_, surface_pool_};
  text::FillSurface(device, mask(), settings.text_color, settings.background_color,
                    settings.transparency, &surface_);
  return static_cast<bool>(surface_);
}

void TextRaster::PlaceMask(MaskGeometry* geometry) {
  // During a rendering mask_width_ is still the width of the previous mask, or 0 when none is
  // held, because the new mask is allocated later.
  const PlacementInput input{settings.frame_width, settings.frame_height, settings.x,
                             settings.y,           settings.anchor,       mask_width_};
  text::PlaceMask(input, geometry, &placement_);
}

void TextRaster::UpdateColorCache() {
  color_cache_ = text::UpdateColorCache(settings.text_color, settings.background_color,
                                        settings.transparency, color_constants_);
  text_colors_ = CoverageColorsOf(color_cache_);
  // The shadow takes over the box and weight of the first pass; only its colour differs.
  shadow_colors_ = text_colors_;
  const Yuv shadow = ColorToYuv(settings.shadow.color, color_constants_);
  const std::uint8_t shadow_word[4] = {shadow.y, shadow.u, shadow.y, shadow.v};
  std::copy(std::begin(shadow_word), std::end(shadow_word), std::begin(shadow_colors_.color));
  if (shadow_coverage_) {
    // The text then goes over the box and shadow already drawn.
    text_colors_.weight = 256;
    // Weight 256 with an empty box keeps the pixels outside the glyphs as they are: 200 * 256 /
    // 256 + 0 = 200.
    std::fill(std::begin(text_colors_.box), std::end(text_colors_.box), std::uint8_t{0});
  }
}

void TextRaster::SetColorConstants(const YuvConstants& constants) {
  color_constants_ = constants;
  UpdateColorCache();
}

CoverageMask TextRaster::coverage() const {
  if (!coverage_) {
    return {};
  }
  return CoverageMask{coverage_.get(), mask_width_, mask_height_, mask_width_};
}

void TextRaster::BlendDrawable(std::uint8_t* destination, std::ptrdiff_t stride,
                               const text::BlendArea& area) const {
  if (!coverage_) {
    BlendMaskWith(BestTextBlendRowKernel(), destination, stride, mask(), area, color_cache_);
    return;
  }
  // The shadow goes first, so that the text covers it where both fall on the same pixel.
  if (shadow_coverage_) {
    const CoverageMask shadow{shadow_coverage_.get(), mask_width_, mask_height_, mask_width_};
    BlendCoverageWith(coverage_kernel_, destination, stride, shadow, area, shadow_colors_);
  }
  BlendCoverageWith(coverage_kernel_, destination, stride, coverage(), area, text_colors_);
}

void TextRaster::BlendMask(std::uint8_t* destination, std::ptrdiff_t stride) const {
  const TextMask held = mask();
  const BlendArea area =
      DrawableArea(placement_, held, settings.frame_width, settings.frame_height);
  BlendDrawable(destination, stride, area);
}

void TextRaster::BlendMaskIntoFrame(std::uint8_t* frame, std::ptrdiff_t stride) const {
  const TextMask held = mask();
  const BlendArea area =
      DrawableArea(placement_, held, settings.frame_width, settings.frame_height);
  if (area.width <= 0 || area.height <= 0) {
    return;
  }
  std::uint8_t* destination =
      frame + placement_.target_y * stride + static_cast<std::ptrdiff_t>(placement_.target_x) * 2;
  BlendDrawable(destination, stride, area);
}

void TextRaster::ReleaseBitmap() {
  if (canvas_) {
    canvas_->ReleaseBitmap();
  }
}

void TextRaster::ReleaseCoverage() {
  coverage_.reset();
  shadow_coverage_.reset();
}

void TextRaster::ReadCoverage() {
  ReleaseCoverage();
  if (!settings.smooth && !settings.shadow.shown) {
    return;
  }
  const std::size_t size =
      static_cast<std::size_t>(mask_width_) * static_cast<std::size_t>(mask_height_);
  coverage_.reset(new (std::nothrow) std::uint8_t[size]);
  if (settings.shadow.shown) {
    shadow_coverage_.reset(new (std::nothrow) std::uint8_t[size]);
  }
  // Both arrays or neither: the passes BlendDrawable makes and the colours UpdateColorCache sets
  // are chosen by which arrays are held, so a half-made pair is dropped.
  if (!coverage_ || (settings.shadow.shown && !shadow_coverage_)) {
    ReleaseCoverage();
    return;
  }
  // A shadow without smoothing comes here directly, and so does a canvas whose coverage read
  // fails, so coverage_ is filled either way.
  if (!settings.smooth ||
      canvas_->ReadCoverage(coverage_.get(), size) != platform::CanvasStatus::kOk) {
    // The mask's pixels, fully covered or not at all.
    for (std::int32_t row = 0; row < mask_height_; ++row) {
      // The mask's rows are taken bottom-up and the coverage's top-down: with height 20, row 0 is
      // read from mask row 19.
      const std::uint8_t* bits =
          mask_.get() + static_cast<std::size_t>(mask_height_ - 1 - row) * mask_stride_;
      std::uint8_t* out = coverage_.get() + static_cast<std::size_t>(row) * mask_width_;
      for (std::int32_t column = 0; column < mask_width_; ++column) {
        // The leftmost pixel is the highest bit: column 10 is bit 5 of byte 1.
        out[column] = ((bits[column / 8] >> (7 - column % 8)) & 1) != 0 ? 255 : 0;
      }
    }
  }
  if (shadow_coverage_) {
    CastShadow(coverage_.get(), mask_width_, mask_height_, settings.shadow, shadow_coverage_.get());
  }
  coverage_kernel_ = BestCoverageBlendRowKernel();
}

void TextRaster::ReleaseMask() {
  ReleaseCoverage();
  mask_.reset();
  mask_size_ = 0;
  mask_width_ = 0;
  mask_height_ = 0;
  mask_stride_ = 0;
}

// The old mask goes before the new one is allocated, so a failed allocation leaves none and the
// two are never held together.
bool TextRaster::ReallocateMask(const MaskGeometry& geometry) {
  ReleaseMask();
  const std::int32_t stride = platform::MaskStride(geometry.width);
  const std::size_t size =
      static_cast<std::size_t>(stride) * static_cast<std::size_t>(geometry.height);
  mask_.reset(new (std::nothrow) std::uint8_t[size]);
  if (!mask_) {
    return false;
  }
  // The mask stays held even if the read that follows fails, so it must start blank and not with
  // arbitrary bytes.
  std::memset(mask_.get(), 0, size);
  mask_size_ = size;
  mask_width_ = geometry.width;
  mask_height_ = geometry.height;
  mask_stride_ = stride;
  return true;
}

// Ends a rendering on success and failure alike. A kept canvas has to let go of the font here,
// because the size or style font may be deleted before the next rendering.
void TextRaster::FinishRendering() {
  if (canvas_) {
    canvas_->RestoreFont();
  }
  if (!options_.keep_canvas) {
    canvas_.reset();
  }
}

RenderStatus TextRaster::Fail(platform::CanvasStatus status) {
  FinishRendering();
  if (status == platform::CanvasStatus::kNoMemory) {
    ReleaseMask();  // a mask of the size asked for cannot be held
  }
  return StatusOf(status);
}

RenderStatus TextRaster::RenderTextMask(const TextLines& lines) {
  // A size font taller than any font can be drawn (frame widths in the millions) gives text
  // that no mask could hold: refused at once, before a context or font is touched.
  if (!(use_style_font_ && style_font_) && !PointFontFits(font_size_)) {
    return Fail(platform::CanvasStatus::kNoMemory);
  }
  if (!canvas_) {
    canvas_ =
        canvas_factory_ != nullptr ? canvas_factory_->CreateCanvas() : platform::CreateTextCanvas();
    if (!canvas_) {
      return RenderStatus::kNoContext;
    }
  }
  // Chosen before the font: a canvas may measure and draw anti-aliased glyphs with a font of
  // its own.
  canvas_->SetCoverage(settings.smooth);
  // Without a font (none made yet) the selection fails and the context's default is used.
  canvas_->SelectFont(FontInUse());

  MaskGeometry geometry;
  if (const auto measured = lines.Measure(*canvas_, &geometry);
      measured != platform::CanvasStatus::kOk) {
    return Fail(measured);
  }
  if (!MaskGeometryFits(geometry)) {
    return Fail(platform::CanvasStatus::kNoMemory);
  }
  // Changes the geometry as well as placement_, so the bitmap, the drawing and the mask below must
  // all use the values it leaves.
  PlaceMask(&geometry);
  if (!MaskGeometryFits(geometry)) {  // placement may have widened it
    return Fail(platform::CanvasStatus::kNoMemory);
  }
  // Decided here but carried out after drawing, so a failed bitmap or drawing leaves the old mask
  // to blend. With an unchanged size the buffer is reused and ReadMask writes over it.
  const bool reallocate = geometry.width != mask_width_ || geometry.height != mask_height_;

  if (const auto prepared = canvas_->PrepareBitmap(geometry.width, geometry.height);
      prepared != platform::CanvasStatus::kOk) {
    return Fail(platform::CanvasStatus::kNoBitmap);
  }
  if (const auto drawn = lines.Draw(*canvas_, geometry); drawn != platform::CanvasStatus::kOk) {
    return Fail(platform::CanvasStatus::kDrawFailed);
  }
  if (reallocate && !ReallocateMask(geometry)) {
    return Fail(platform::CanvasStatus::kNoMemory);
  }
  if (const auto read = canvas_->ReadMask(mask_.get(), mask_size_);
      read != platform::CanvasStatus::kOk) {
    return Fail(platform::CanvasStatus::kReadFailed);
  }
  // Must follow ReadMask, whose pixels it may widen, and come before FinishRendering, which may
  // delete the canvas it reads from.
  ReadCoverage();
  FinishRendering();
  // Follows ReadCoverage because the text's colours depend on whether a shadow coverage is held. A
  // rendering that fails does not get here, so an old mask keeps its old colours.
  UpdateColorCache();
  // A surface that cannot be made does not fail the rendering: the result is ignored, and the mask
  // is there to blend.
  if (options_.fill_surface && surface_device_ != nullptr) {
    FillSurface();
  }
  return RenderStatus::kOk;
}

}  // namespace kelvo::text
