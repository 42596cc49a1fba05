// What a text overlay draws into its mask: it measures its lines to give the mask's geometry
// and draws them once the mask is placed.
#ifndef KELVO_TEXT_TEXT_LINES_H_
#define KELVO_TEXT_TEXT_LINES_H_

#include <string>
#include <string_view>

#include "platform/text_canvas.h"
#include "text/mask_placement.h"

namespace kelvo::text {

class TextLines {
 public:
  virtual ~TextLines() = default;
  // Measures with the canvas's selected font and sets W, H and M. kDrawFailed when measuring
  // fails, kNoMemory when the mask would be too large to hold.
  [[nodiscard]] virtual platform::CanvasStatus Measure(platform::TextCanvas& canvas,
                                                       MaskGeometry* geometry) const = 0;
  // Draws into the canvas's bitmap, laid out for the geometry PlaceMask returned.
  [[nodiscard]] virtual platform::CanvasStatus Draw(platform::TextCanvas& canvas,
                                                    const MaskGeometry& geometry) const = 0;
};

// One line as the text overlay draws it: measured without, drawn with one trailing space,
// at (M, 0), with the wide text calls.
class WideLine final : public TextLines {
 public:
  explicit WideLine(platform::WideText text);
  [[nodiscard]] platform::CanvasStatus Measure(platform::TextCanvas& canvas,
                                               MaskGeometry* geometry) const override;
  [[nodiscard]] platform::CanvasStatus Draw(platform::TextCanvas& canvas,
                                            const MaskGeometry& geometry) const override;

 private:
  std::basic_string<KelvoWideChar> drawn_;  // the text and its trailing space
};

// The same for a line of single-byte characters, drawn with the narrow calls (the clock).
class NarrowLine final : public TextLines {
 public:
  explicit NarrowLine(std::string_view text);
  [[nodiscard]] platform::CanvasStatus Measure(platform::TextCanvas& canvas,
                                               MaskGeometry* geometry) const override;
  [[nodiscard]] platform::CanvasStatus Draw(platform::TextCanvas& canvas,
                                            const MaskGeometry& geometry) const override;

 private:
  std::string drawn_;
};

}  // namespace kelvo::text

#endif  // KELVO_TEXT_TEXT_LINES_H_
