// Size of a text mask and its placement on the frame: anchor, clipping at the frame edges,
// even frame columns, whole mask bytes.
#ifndef KELVO_TEXT_MASK_PLACEMENT_H_
#define KELVO_TEXT_MASK_PLACEMENT_H_

#include <cstdint>
#include <optional>

#include "platform/text_canvas.h"

namespace kelvo::text {

// Mask width W, mask height H, and the left margin M of the text inside the mask.
struct MaskGeometry {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t margin = 0;
};

// Bounds on a text mask that no real text meets, checked once the text is measured and
// before anything is drawn or allocated: a frame millions of pixels wide (whose size font is
// tens of thousands of pixels tall) or a host font of 20 000 pixels is refused at once
// instead of rendering for seconds into gigabytes. The largest mask width (a long line), the
// largest mask height (16384 rows: a cell of about 14 000 pixels' font), and the most
// pixels (2^26: 8 MiB as a 1-bit mask, 64 MiB as the byte coverage of smooth text).
inline constexpr std::int32_t kMaxMaskSide = 65536;
inline constexpr std::int32_t kMaxMaskHeight = 16384;
inline constexpr std::int64_t kMaxMaskPixels = std::int64_t{1} << 26;

// True when W is 1 to kMaxMaskSide, H is 1 to kMaxMaskHeight and the mask's stride (in bits)
// x H is at most kMaxMaskPixels.
bool MaskGeometryFits(const MaskGeometry& geometry);

// The rule of the text overlay and the clock for the extent (cx, cy) of a line without its
// trailing space: W = (cx + 12) rounded down to a multiple of 4, or cx + 13 when cx mod 4 is
// 3; M = (W - cx) / 2; H = cy + 2. Empty when the extent is negative or the mask would not
// fit (MaskGeometryFits).
std::optional<MaskGeometry> SingleLineGeometry(platform::TextExtent extent);

// What PlaceMask reads besides the geometry.
struct PlacementInput {
  std::uint32_t frame_width = 0;
  std::uint32_t frame_height = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t anchor = 0;
  std::int32_t held_width = 0;  // width of the mask held, from the previous rendering
};

// The visible part of the mask: frame position of its first pixel (target x even), mask
// position of it with rows counted from the top (source x a multiple of 8), and its size
// (width a multiple of 4).
struct Placement {
  std::int32_t placed = 0;
  std::int32_t target_x = 0;
  std::int32_t target_y = 0;
  std::int32_t source_x = 0;
  std::int32_t source_y = 0;
  std::int32_t visible_width = 0;
  std::int32_t visible_height = 0;
};

// Places a mask of *geometry on the frame. With a frame width or height of 0 nothing
// changes. Otherwise *placement is recomputed (cleared when nothing is visible) and the
// geometry may grow: one column on odd frame widths, up to 6 columns (width and margin) to
// start the visible part on a mask byte. geometry->width must not exceed kMaxMaskSide.
void PlaceMask(const PlacementInput& input, MaskGeometry* geometry, Placement* placement);

}  // namespace kelvo::text

#endif  // KELVO_TEXT_MASK_PLACEMENT_H_
