/*
 * Lays out and draws the countdown text, alone or under a clock line. Measure stores the extents
 * of the lines and derives the mask size from them. Draw places the lower line by those stored
 * extents, so with a clock line Measure has to succeed on the same object first.
 */
#include "text/countdown_lines.h"

#include <utility>

#include "kelvo/codes.h"

namespace kelvo::text {
namespace {

constexpr std::int32_t kLineColumn = 4;

}  // namespace

CountdownLines::CountdownLines(std::string clock_line, std::string countdown_line,
                               std::int32_t line_anchor)
    : clock_line_(std::move(clock_line)),
      countdown_line_(std::move(countdown_line)),
      line_anchor_(line_anchor) {}

platform::CanvasStatus CountdownLines::Measure(platform::TextCanvas& canvas,
                                               MaskGeometry* geometry) const {
  const bool with_clock = !clock_line_.empty();
  if (!canvas.MeasureNarrow(countdown_line_, &countdown_extent_) ||
      (with_clock && !canvas.MeasureNarrow(clock_line_, &clock_extent_))) {
    return platform::CanvasStatus::kDrawFailed;
  }
  const platform::TextExtent& sized = with_clock ? clock_extent_ : countdown_extent_;
  const std::string& sized_line = with_clock ? clock_line_ : countdown_line_;
  if (sized.cx < 0 || sized.cy < 0 || countdown_extent_.cy < 0) {
    return platform::CanvasStatus::kDrawFailed;
  }
  // 64-bit arithmetic: a canvas may report any 32-bit extent.
  const std::int64_t cx = sized.cx;
  const auto length = static_cast<std::int64_t>(sized_line.size());
  // The length test keeps an empty line from dividing by zero.
  const std::int64_t average = length > 0 ? cx / length : 0;
  // For example, cx 90 over 9 characters averages 10, so w0 = 90 - 7 + 8 = 91; 91 % 4 is 3, which
  // makes the width 92 and the margin (92 - 90) / 2 = 1. A w0 of 90 would go down to 88.
  const std::int64_t w0 = cx - (3 * average) / 4 + 8;
  const std::int64_t width = w0 % 4 == 3 ? w0 + 1 : w0 - w0 % 4;
  const std::int64_t height =
      with_clock ? 2 * std::int64_t{clock_extent_.cy} + 4 : std::int64_t{countdown_extent_.cy} + 2;
  // Tested in 64 bits, before the casts below could cut off high bits.
  if (width > kMaxMaskSide || height > kMaxMaskSide) {
    return platform::CanvasStatus::kNoMemory;
  }
  MaskGeometry result{static_cast<std::int32_t>(width), static_cast<std::int32_t>(height),
                      static_cast<std::int32_t>((width - cx) / 2)};
  if (!MaskGeometryFits(result)) {
    return platform::CanvasStatus::kNoMemory;
  }
  *geometry = result;
  return platform::CanvasStatus::kOk;
}

// Clock width 120 and countdown width 80 give column 24 for the centre and 44 for the right; other
// anchors give 4. A countdown line wider than the clock line makes the difference negative and
// moves the column left of 4.
std::int32_t CountdownLines::CountdownColumn(std::int32_t line_anchor, std::int32_t clock_width,
                                             std::int32_t countdown_width) {
  const std::int64_t difference = std::int64_t{clock_width} - countdown_width;
  switch (line_anchor) {
    case ANCHOR_CENTER:
      return static_cast<std::int32_t>(difference / 2 + kLineColumn);
    case ANCHOR_RIGHT:
      return static_cast<std::int32_t>(difference + kLineColumn);
    default:
      return kLineColumn;
  }
}

platform::CanvasStatus CountdownLines::Draw(platform::TextCanvas& canvas,
                                            const MaskGeometry& /*geometry*/) const {
  if (clock_line_.empty()) {
    return canvas.DrawNarrow(kLineColumn, 0, countdown_line_);
  }
  const platform::CanvasStatus status = canvas.DrawNarrow(kLineColumn, 0, clock_line_);
  if (status != platform::CanvasStatus::kOk) {
    return status;
  }
  const std::int32_t column = CountdownColumn(line_anchor_, clock_extent_.cx, countdown_extent_.cx);
  return canvas.DrawNarrow(column, clock_extent_.cy + 2, countdown_line_);
}

}  // namespace kelvo::text
