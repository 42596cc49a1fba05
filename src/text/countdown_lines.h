// The two lines of the countdown: the local time above the time left, both from column 4,
// the lower one placed by the line anchor under the upper one.
#ifndef KELVO_TEXT_COUNTDOWN_LINES_H_
#define KELVO_TEXT_COUNTDOWN_LINES_H_

#include <cstdint>
#include <string>

#include "platform/text_canvas.h"
#include "text/text_lines.h"

namespace kelvo::text {

class CountdownLines final : public TextLines {
 public:
  // clock_line is empty when the clock line is not drawn. Both lines end in a space.
  CountdownLines(std::string clock_line, std::string countdown_line, std::int32_t line_anchor);

  // W from the clock line when there is one, else from the countdown line: with cx its width
  // and n its length, W0 = cx - 3 (cx / n) / 4 + 8, W = W0 + 1 when W0 mod 4 is 3, else W0
  // rounded down to a multiple of 4; M = (W - cx) / 2; H = 2 kcy + 4 with the clock line,
  // else ccy + 2.
  [[nodiscard]] platform::CanvasStatus Measure(platform::TextCanvas& canvas,
                                               MaskGeometry* geometry) const override;
  // The clock line at (4, 0) and the countdown line at (x, kcy + 2), or the countdown line
  // alone at (4, 0).
  [[nodiscard]] platform::CanvasStatus Draw(platform::TextCanvas& canvas,
                                            const MaskGeometry& geometry) const override;

  // The column of the countdown line under the clock line for the measured extents.
  static std::int32_t CountdownColumn(std::int32_t line_anchor, std::int32_t clock_width,
                                      std::int32_t countdown_width);

 private:
  std::string clock_line_;
  std::string countdown_line_;
  std::int32_t line_anchor_;
  // Extents of the last Measure, which Draw lays the lines out with.
  mutable platform::TextExtent clock_extent_;
  mutable platform::TextExtent countdown_extent_;
};

}  // namespace kelvo::text

#endif  // KELVO_TEXT_COUNTDOWN_LINES_H_
