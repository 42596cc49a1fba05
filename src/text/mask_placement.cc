/*
 * Sizes a 1-bit text mask for a measured line and works out which part of it shows on the frame.
 * SingleLineGeometry derives width, height and margin and returns only what MaskGeometryFits
 * accepts; PlaceMask anchors that rectangle, clips it to the frame and trims it to the column and
 * byte alignment the blend needs. PlaceMask may widen the geometry it is given, so source_x
 * matches only a mask drawn at the geometry as it stands after the call.
 */
#include "text/mask_placement.h"

#include <algorithm>
#include <limits>

#include "core/dcheck.h"
#include "kelvo/codes.h"

namespace kelvo::text {

bool MaskGeometryFits(const MaskGeometry& geometry) {
  if (geometry.width < 1 || geometry.width > kMaxMaskSide || geometry.height < 1 ||
      geometry.height > kMaxMaskHeight) {
    return false;
  }
  // Both sides are bounded by now and the product is 64-bit. With rows of 8192 bytes, 1024 rows
  // reach 2^26 bits exactly and still fit.
  const std::int64_t bits =
      static_cast<std::int64_t>(platform::MaskStride(geometry.width)) * 8 * geometry.height;
  return bits <= kMaxMaskPixels;
}

std::optional<MaskGeometry> SingleLineGeometry(platform::TextExtent extent) {
  if (extent.cx < 0 || extent.cy < 0) {
    return std::nullopt;
  }
  const std::int64_t cx = extent.cx;
  // Both branches give a multiple of 4 that is 10 to 13 columns wider than cx: cx 5 gives 16 with
  // margin 5, cx 7 gives 20 with margin 6.
  const std::int64_t width = cx % 4 == 3 ? cx + 13 : (cx + 12) / 4 * 4;
  const std::int64_t height = static_cast<std::int64_t>(extent.cy) + 2;
  // Keeps the casts below in range; the tighter height limit is left to MaskGeometryFits.
  if (width > kMaxMaskSide || height > kMaxMaskSide) {
    return std::nullopt;
  }
  MaskGeometry geometry{static_cast<std::int32_t>(width), static_cast<std::int32_t>(height),
                        static_cast<std::int32_t>((width - cx) / 2)};
  if (!MaskGeometryFits(geometry)) {
    return std::nullopt;
  }
  return geometry;
}

void PlaceMask(const PlacementInput& input, MaskGeometry* geometry, Placement* placement) {
  if (input.frame_width == 0 || input.frame_height == 0) {
    return;
  }
  // 64-bit edges: x, y and W may each be near the ends of their 32-bit range.
  const std::int64_t frame_width = input.frame_width;
  const std::int64_t frame_height = input.frame_height;
  // Rounds down to an even column, also below zero (-3 becomes -4), because a YUY2 pixel pair
  // starts on an even column.
  const std::int64_t x = input.x & ~std::int64_t{1};
  const std::int64_t width = geometry->width;
  std::int64_t left = 0;
  std::int64_t right = 0;
  switch (input.anchor) {
    case ANCHOR_LEFT:
      left = x;
      right = x + width - 1;
      break;
    case ANCHOR_CENTER: {
      const std::int64_t half = width >> 1;
      left = x - half;
      right = x + half - 1;
      break;
    }
    case ANCHOR_RIGHT:
      left = x - width;
      right = x - 1;
      break;
    default:
      *placement = Placement{};
      return;
  }
  const std::int64_t top = input.y;
  const std::int64_t bottom = top + geometry->height - 1;
  // A mask that reaches only column 0 or only the last column counts as hidden, while a single
  // visible row is still placed.
  if (left >= frame_width - 1 || right <= 0 || top > frame_height - 1 || bottom < 0) {
    *placement = Placement{};
    return;
  }
  const std::int64_t target_x = std::max<std::int64_t>(left, 0);
  const std::int64_t target_y = std::max<std::int64_t>(top, 0);
  std::int64_t source_x = std::max<std::int64_t>(-left, 0);
  const std::int64_t source_y = std::max<std::int64_t>(-top, 0);
  std::int64_t visible_width =
      right > frame_width - 1 ? frame_width - target_x : right - target_x + 1;
  const std::int64_t visible_height =
      bottom > frame_height - 1 ? frame_height - target_y : bottom - target_y + 1;

  if (visible_width % 2 != 0 && visible_width != input.held_width) {
    --visible_width;
    if (visible_width == 0) {
      *placement = Placement{};
      return;
    }
  }
  const std::int64_t remainder = visible_width % 4;
  if (remainder != 0) {
    // Remainder 3 gets here only when the odd width equals held_width: 719 at column 0 then grows
    // to 720. Without that match 719 becomes 718 above and 716 here.
    if (target_x == 0 && remainder == 3) {
      ++visible_width;
      ++geometry->width;
    } else {
      visible_width -= remainder;
    }
  }
  if (visible_width == 0) {
    *placement = Placement{};
    return;
  }
  const std::int64_t offset = source_x % 8;
  // Moving the text right inside the mask by the same amount keeps the same pixels at target_x:
  // left -10 gives source_x 10, which becomes 16, with width and margin 6 larger.
  if (offset != 0) {
    source_x += 8 - offset;
    geometry->width += static_cast<std::int32_t>(8 - offset);
    geometry->margin += static_cast<std::int32_t>(8 - offset);
  }
  // Every value is now bounded by W (at most kMaxMaskSide + 7) or by the 32-bit inputs.
  *placement = Placement{1,
                         static_cast<std::int32_t>(target_x),
                         static_cast<std::int32_t>(target_y),
                         static_cast<std::int32_t>(source_x),
                         static_cast<std::int32_t>(source_y),
                         static_cast<std::int32_t>(visible_width),
                         static_cast<std::int32_t>(visible_height)};
  KELVO_DCHECK(placement->target_x % 2 == 0 && placement->source_x % 8 == 0);
  KELVO_DCHECK(placement->visible_width % 4 == 0);
  KELVO_DCHECK(placement->source_x + placement->visible_width <= geometry->width);
}

}  // namespace kelvo::text
