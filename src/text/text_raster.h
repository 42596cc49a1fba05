// The text raster of the text, clock and countdown overlays: fonts from the frame width or
// from the host, a 1-bit mask rendered through a text canvas, its placement on the frame,
// the colour cache and the per-frame blend. The owning overlay holds its lock around every
// call; the raster has no lock of its own.
#ifndef KELVO_TEXT_TEXT_RASTER_H_
#define KELVO_TEXT_TEXT_RASTER_H_

#include <cstddef>
#include <cstdint>
#include <memory>

#include "kelvo/codes.h"
#include "kelvo/font.h"
#include "kelvo/records.h"
#include "platform/font.h"
#include "platform/surface.h"
#include "platform/text_canvas.h"
#include "text/coverage_blend.h"
#include "text/font_sizes.h"
#include "text/mask_placement.h"
#include "text/text_blend.h"
#include "text/text_color.h"
#include "text/text_lines.h"
#include "text/text_shadow.h"

namespace kelvo::text {

// Outcome of a rendering; the failures carry the statuses the clock and countdown report.
enum class RenderStatus : std::uint32_t {
  kOk = 0,
  kNoContext = RENDER_NO_DC,
  kNoBitmap = RENDER_NO_BITMAP,
  kNoMemory = RENDER_NO_MEMORY,
  kReadFailed = RENDER_READ_FAILED,
  kDrawFailed = RENDER_DRAW_FAILED,
};

struct RasterOptions {
  // true: the drawing context and its bitmap live from the first rendering on (clock,
  // countdown); false: both are made for each rendering and deleted afterwards (text).
  bool keep_canvas = false;
  // true: every successful rendering also fills a new ARGB surface on the surface device, when
  // one is set (clock, countdown).
  bool fill_surface = false;
};

// Settings the owning overlay writes directly; they take effect at the next rendering.
struct RasterSettings {
  std::uint32_t frame_width = 0;
  std::uint32_t frame_height = 0;
  std::uint32_t text_color = 0xFFFFFF;
  std::uint32_t background_color = 0;
  std::uint32_t transparency = 0;  // 0 to 100
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t anchor = ANCHOR_LEFT;
  // Anti-aliased glyphs, blended by their coverage (false: the 1-bit mask alone).
  bool smooth = false;
  // A drop shadow under the text, in a COLORREF; drawn by coverage.
  TextShadow shadow;
};

class TextRaster {
 public:
  explicit TextRaster(RasterOptions options = {});
  ~TextRaster();
  TextRaster(const TextRaster&) = delete;
  TextRaster& operator=(const TextRaster&) = delete;

  RasterSettings settings;

  // Contexts come from factory from now on; null restores the platform's. The factory must
  // outlive the raster's renderings.
  void SetCanvasFactory(platform::TextCanvasFactory* factory) { canvas_factory_ = factory; }

  // ComputeFontSizes from settings.frame_width.
  void ComputeFontSizes();
  // font size := the small size for FONT_SMALL, the large size for any other selector.
  void SelectFontSize(std::int32_t selector);
  // Deletes the size font and makes a new one of the font size (MakePointFont).
  void RemakeSizeFont();
  // use style font := 0: draw with the size font; a style font held stays held.
  void UseSizeFont() { use_style_font_ = false; }
  // Deletes the style font held and makes a copy of the host's font; when that succeeds,
  // use style font := 1 and true is returned. Otherwise no style font is held and the flag
  // keeps its value.
  bool CopyStyleFont(KelvoFontHandle host_font);
  // The font drawn with: the style font when use style font is 1 and one is held, else the
  // size font (or null). A deleted font is never returned.
  [[nodiscard]] KelvoFontHandle FontInUse() const;

  // The rendering pipeline: selects the font, measures the lines, places the mask, draws,
  // reads the mask back and updates the colour cache. On failure the mask held (if any) and
  // the new placement stay; kNoMemory (the mask cannot be allocated, or its size does not
  // fit in 32 bits) leaves no mask.
  RenderStatus RenderTextMask(const TextLines& lines);
  // PlaceMask with the settings and the held mask's width.
  void PlaceMask(MaskGeometry* geometry);
  void ClearPlacement() { placement_ = Placement{}; }
  // UpdateColorCache from the settings.
  void UpdateColorCache();
  // The constants every colour is converted with (kFullRangeBt601 by default); updates the
  // colour cache.
  void SetColorConstants(const YuvConstants& constants);
  // Blends the mask into the frame; destination is the frame pixel (target x, target y).
  // Reads only the mask held and writes only inside the frame size of the settings.
  void BlendMask(std::uint8_t* destination, std::ptrdiff_t stride) const;
  // The same for a frame given by its top-left pixel: the destination is only formed when
  // something is drawn, so a placement made for a larger frame never points outside this one.
  void BlendMaskIntoFrame(std::uint8_t* frame, std::ptrdiff_t stride) const;
  // Deletes the kept drawing bitmap (the context stays).
  void ReleaseBitmap();

  // The host's DXVA-HD device and pool that FillSurface makes surfaces on; null for none.
  // The device stays the host's.
  void SetSurfaceDevice(KelvoHdDevice* device, std::int32_t pool) {
    surface_device_ = device;
    surface_pool_ = pool;
  }
  // Releases the surface held and copies the whole mask into a new W x H A8R8G8B8 surface:
  // glyph pixels opaque in the text colour, the others in the background colour with the
  // alpha of the transparency. When the surface cannot be made or locked nothing is written
  // and no surface is held; false is returned.
  bool FillSurface();
  // The surface of the last FillSurface, or null.
  [[nodiscard]] KelvoSurface* surface() const { return surface_.get(); }

  [[nodiscard]] std::int32_t small_size() const { return sizes_.small_size; }
  [[nodiscard]] std::int32_t large_size() const { return sizes_.large_size; }
  [[nodiscard]] std::int32_t font_size() const { return font_size_; }
  [[nodiscard]] bool uses_style_font() const { return use_style_font_; }
  [[nodiscard]] const Placement& placement() const { return placement_; }
  [[nodiscard]] bool has_mask() const { return mask_ != nullptr; }
  [[nodiscard]] TextMask mask() const;
  [[nodiscard]] const ColorCache& color_cache() const { return color_cache_; }
  // The coverage blended instead of the mask (smooth text or a shadow), or no values.
  [[nodiscard]] CoverageMask coverage() const;

 private:
  RenderStatus Fail(platform::CanvasStatus status);
  void FinishRendering();
  bool ReallocateMask(const MaskGeometry& geometry);
  void ReleaseMask();
  // After a successful read of the mask: the coverage (and the shadow's) the settings ask
  // for, read from the canvas or, where it has none, widened from the mask. Without memory
  // for them the mask alone is blended.
  void ReadCoverage();
  void ReleaseCoverage();
  void BlendDrawable(std::uint8_t* destination, std::ptrdiff_t stride, const BlendArea& area) const;

  RasterOptions options_;
  platform::TextCanvasFactory* canvas_factory_ = nullptr;
  std::unique_ptr<platform::TextCanvas> canvas_;
  FontSizes sizes_;
  std::int32_t font_size_ = 0;
  platform::FontPtr size_font_;
  platform::FontPtr style_font_;
  bool use_style_font_ = false;
  std::unique_ptr<std::uint8_t[]> mask_;
  std::size_t mask_size_ = 0;
  std::int32_t mask_width_ = 0;
  std::int32_t mask_height_ = 0;
  std::int32_t mask_stride_ = 0;
  std::unique_ptr<std::uint8_t[]> coverage_;
  std::unique_ptr<std::uint8_t[]> shadow_coverage_;
  CoverageBlendRowKernel coverage_kernel_ = &CoverageBlendRowScalar;
  // The text over the box; with a shadow, the shadow over the box and the text over that.
  CoverageColors text_colors_;
  CoverageColors shadow_colors_;
  Placement placement_;
  YuvConstants color_constants_ = kFullRangeBt601;
  ColorCache color_cache_;
  KelvoHdDevice* surface_device_ = nullptr;
  std::int32_t surface_pool_ = 0;
  platform::SurfaceHandle surface_;
};

}  // namespace kelvo::text

#endif  // KELVO_TEXT_TEXT_RASTER_H_
