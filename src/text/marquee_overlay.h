// The marquee overlay: one text rendered once into a 24-bit mask (and an outline mask), moved
// across the frame by the frame timestamps of ProcessEx inside a clipping rectangle, with an
// optional box behind it. It hides itself once the text has left or its time is up.
#ifndef KELVO_TEXT_MARQUEE_OVERLAY_H_
#define KELVO_TEXT_MARQUEE_OVERLAY_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/processor_impl.h"
#include "kelvo/marquee.h"
#include "platform/font.h"
#include "platform/lock.h"
#include "platform/marquee_canvas.h"
#include "text/coverage_blend.h"
#include "text/marquee_blend.h"
#include "text/marquee_coverage.h"
#include "text/marquee_placement.h"
#include "text/text_shadow.h"

namespace kelvo {

class CKelvoOverlayMarquee final : public ProcessorImpl<CKelvoBaseVideoProcessor2> {
 public:
  // The longest text taken, in UTF-16 code units; a longer one is refused.
  static constexpr std::size_t kMaxTextLength = 32767;
  // The largest mask rendered, in bytes; a larger one cannot be rendered.
  static constexpr std::int64_t kMaxMaskBytes = std::int64_t{64} << 20;

  CKelvoOverlayMarquee() = default;
  ~CKelvoOverlayMarquee() override = default;

  void SetFrameSize(std::int32_t width, std::int32_t height) override;
  std::int32_t GetParam(std::uint32_t code, void* record) override;
  std::int32_t SetParam(std::uint32_t code, void* record) override;
  // The marquee moves by frame times: Process draws nothing and returns -3.
  std::int32_t Process(void* data, void* data2, std::int32_t stride, std::int32_t extra) override;
  std::int32_t ProcessEx(void* data, void* data2, std::int32_t stride, std::int32_t extra,
                         FrameTiming* timing) override;

  // Drawing contexts come from factory from now on; null restores the platform's. The factory
  // must outlive the overlay's renderings.
  void SetCanvasFactory(platform::MarqueeCanvasFactory* factory);

 private:
  using WideString = std::basic_string<KelvoWideChar>;

  std::int32_t SetContent(const MarqueeContent& content);
  // The extensions' codes; false for any other code.
  bool SetExtension(std::uint32_t code, const void* record);
  bool GetExtension(std::uint32_t code, void* record) const;
  // Renders text_ with font_ into the masks: 0, or -7 when it cannot be rendered.
  std::int32_t Render();
  void DropMasks();
  // colors_ from the colours, transparencies and outline width set, in color_constants_.
  void UpdateColors();

  platform::Lock lock_;
  std::int32_t shown_ = 0;
  platform::MarqueeCanvasFactory* canvas_factory_ = nullptr;

  text::MarqueeMotion motion_{};
  text::MarqueeClip clip_{};
  std::uint32_t text_color_ = 0;
  std::uint32_t outline_color_ = 0;
  std::uint32_t back_color_ = 0;
  std::int32_t outline_width_ = 0;
  std::int32_t back_transparency_ = 0;
  std::int32_t text_transparency_ = 0;
  YuvConstants color_constants_ = kFullRangeBt601;
  text::MarqueeLayerColors colors_{};

  WideString text_;
  platform::FontPtr font_;
  // The rendered mask and its outline as the blend reads them: a class byte a pixel (text,
  // outline or neither), bottom-up.
  std::vector<std::uint8_t> classes_;
  // With smooth motion: the class bytes one pixel to the right, one column wider.
  std::vector<std::uint8_t> shifted_classes_;
  // With smooth text or a shadow, the coverage layers blended instead of the classes, at
  // both phases (the second with smooth motion only); the mask is then the text grown by
  // margin_ on every side.
  bool uses_coverage_ = false;
  text::MarqueeCoverageLayers coverage_[2];
  text::MarqueeCoverageColors coverage_colors_{};
  text::CoverageBlendRowKernel coverage_kernel_ = &text::CoverageBlendRowScalar;
  std::int32_t margin_ = 0;
  std::int32_t mask_width_ = 0;
  std::int32_t mask_height_ = 0;

  // Kelvo's own extensions.
  bool smooth_text_ = false;
  bool smooth_motion_ = false;
  text::TextShadow shadow_{};
  std::int64_t rate_duration_ = 0;  // the motion's first frame duration

  MarqueeRegion region_{};
  std::optional<std::int64_t> start_;
};

}  // namespace kelvo

#endif  // KELVO_TEXT_MARQUEE_OVERLAY_H_
