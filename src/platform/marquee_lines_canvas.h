// The marquee canvas laid out over a text canvas: each line measured and drawn with the text
// canvas's single-line calls, the 1-bit picture (or the coverage) widened to 24-bit rows. Linux
// draws the marquee this way; tests on every platform drive it over a text canvas of their own.
#ifndef KELVO_PLATFORM_MARQUEE_LINES_CANVAS_H_
#define KELVO_PLATFORM_MARQUEE_LINES_CANVAS_H_

#include <memory>
#include <vector>

#include "platform/marquee_canvas.h"
#include "platform/text_canvas.h"

namespace kelvo::platform {

class MarqueeLinesCanvas final : public MarqueeCanvas {
 public:
  explicit MarqueeLinesCanvas(std::unique_ptr<TextCanvas> canvas);
  ~MarqueeLinesCanvas() override;
  MarqueeLinesCanvas(const MarqueeLinesCanvas&) = delete;
  MarqueeLinesCanvas& operator=(const MarqueeLinesCanvas&) = delete;

  bool SetCoverage(bool coverage) override;
  bool SelectFont(KelvoFontHandle font) override;
  bool Measure(WideText text, MarqueeTextFormat format, TextExtent* extent) override;
  CanvasStatus PrepareBitmap(std::int32_t width, std::int32_t height) override;
  CanvasStatus Draw(WideText text, MarqueeTextFormat format) override;
  CanvasStatus ReadMask(std::uint8_t* mask, std::size_t size) override;

 private:
  // The text's lines: the whole text on one line, or the pieces between line feeds.
  static std::vector<WideText> Lines(WideText text, MarqueeTextFormat format);
  // The font's cell height, from a measured space.
  bool CellHeight(std::int32_t* height);

  std::unique_ptr<TextCanvas> canvas_;
  bool font_selected_ = false;
  bool coverage_ = false;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
};

}  // namespace kelvo::platform

#endif  // KELVO_PLATFORM_MARQUEE_LINES_CANVAS_H_
