/*
 * Measures and draws a single line of text for the mask, in a wide and a narrow form. Each object
 * holds its own copy with one space appended; Measure hides that space behind a shorter view,
 * while Draw passes the whole string. Measure goes first, because Draw starts at the margin of the
 * geometry it is given.
 */
#include "text/text_lines.h"

namespace kelvo::text {
namespace {

// geometry is written only on success; after a failure the caller's values stay as they were.
platform::CanvasStatus GeometryFromExtent(bool measured, platform::TextExtent extent,
                                          MaskGeometry* geometry) {
  if (!measured) {
    return platform::CanvasStatus::kDrawFailed;
  }
  const std::optional<MaskGeometry> single = SingleLineGeometry(extent);
  if (!single) {
    return platform::CanvasStatus::kNoMemory;
  }
  *geometry = *single;
  return platform::CanvasStatus::kOk;
}

}  // namespace

WideLine::WideLine(platform::WideText text) : drawn_(text) { drawn_.push_back(u' '); }

platform::CanvasStatus WideLine::Measure(platform::TextCanvas& canvas,
                                         MaskGeometry* geometry) const {
  platform::TextExtent extent;
  // The constructor always appends the space, so size() - 1 cannot wrap, and an empty text is
  // measured as zero characters.
  const platform::WideText text(drawn_.data(), drawn_.size() - 1);
  return GeometryFromExtent(canvas.Measure(text, &extent), extent, geometry);
}

platform::CanvasStatus WideLine::Draw(platform::TextCanvas& canvas,
                                      const MaskGeometry& geometry) const {
  return canvas.Draw(geometry.margin, 0, drawn_);
}

NarrowLine::NarrowLine(std::string_view text) : drawn_(text) { drawn_.push_back(' '); }

platform::CanvasStatus NarrowLine::Measure(platform::TextCanvas& canvas,
                                           MaskGeometry* geometry) const {
  platform::TextExtent extent;
  const std::string_view text(drawn_.data(), drawn_.size() - 1);
  return GeometryFromExtent(canvas.MeasureNarrow(text, &extent), extent, geometry);
}

platform::CanvasStatus NarrowLine::Draw(platform::TextCanvas& canvas,
                                        const MaskGeometry& geometry) const {
  return canvas.DrawNarrow(geometry.margin, 0, drawn_);
}

}  // namespace kelvo::text
