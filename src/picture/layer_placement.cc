/*
 * Works out which part of a picture shows on a frame, and checks such a result against actual
 * buffer sizes. Placement turns the anchor into inclusive picture edges, rejects pictures that
 * miss the frame, then clips what remains into target, source and size. The separate fit check
 * matters when a placement is kept while the frame or picture may have changed.
 */
#include "picture/layer_placement.h"

#include <algorithm>

#include "kelvo/codes.h"

namespace kelvo::picture {

void PlaceLayer(const PlacementRequest& request, LayerPlacement& placement) {
  // 64-bit edges: x + w and y + h may lie beyond the 32-bit range.
  const std::int64_t frame_width = request.frame_width;
  const std::int64_t frame_height = request.frame_height;
  if (frame_width == 0 || frame_height == 0) {
    return;
  }
  const std::int64_t w = request.picture_width;
  // A picture without a pixel has no part on the frame.
  if (w <= 0 || request.picture_height <= 0) {
    placement = LayerPlacement{};
    return;
  }
  // Clearing bit 0 starts the picture on a pixel pair, as two pixels share their chroma; it rounds
  // down for negatives too, -3 becoming -4.
  const std::int64_t x = request.x & ~std::int32_t{1};
  const std::int64_t top = request.y;
  const std::int64_t bottom = top + request.picture_height - 1;

  std::int64_t left = 0;
  std::int64_t right = 0;
  switch (request.anchor) {
    case ANCHOR_LEFT:
      left = x;
      right = x + w - 1;
      break;
    case ANCHOR_CENTER: {
      const std::int64_t half = w >> 1;
      // An odd half would give an odd left edge, so the centre moves one column right: w = 10 at x
      // = 100 gives half 5, centre 101 and columns 96 to 105.
      const std::int64_t centre = (half & 1) != 0 ? x + 1 : x;
      left = centre - half;
      right = centre + half - 1;
      break;
    }
    case ANCHOR_RIGHT:
      left = x - w;
      right = x - 1;
      break;
    default:
      placement = LayerPlacement{};
      return;
  }
  // Passing this also bounds -left by the picture width and -top by its height, so the narrowing
  // casts below lose nothing.
  if (!(left < frame_width - 1 && right > 0 && top <= frame_height - 1 && bottom >= 0)) {
    placement = LayerPlacement{};
    return;
  }

  LayerPlacement result;
  result.placed = 1;
  const std::int64_t target_x = std::max<std::int64_t>(left, 0);
  const std::int64_t target_y = std::max<std::int64_t>(top, 0);
  result.target_x = static_cast<std::int32_t>(target_x);
  result.target_y = static_cast<std::int32_t>(target_y);
  result.source_x = left <= 0 ? static_cast<std::int32_t>(-left) : 0;
  result.source_y = top <= 0 ? static_cast<std::int32_t>(-top) : 0;
  std::int64_t visible_width =
      right > frame_width - 1 ? frame_width - target_x : right - target_x + 1;
  const std::int64_t visible_height =
      bottom > frame_height - 1 ? frame_height - target_y : bottom - target_y + 1;
  // Only a clipped width is rounded down to pairs and held to the minimum of 4; a whole picture 2
  // pixels wide stays placed. With w = 8 and left = -6, 2 columns remain and nothing is placed.
  if (visible_width != w) {
    visible_width &= ~std::int64_t{1};
    if (visible_width < 4) {
      placement = LayerPlacement{};
      return;
    }
  }
  result.visible_width = static_cast<std::int32_t>(visible_width);
  result.visible_height = static_cast<std::int32_t>(visible_height);
  placement = result;
}

bool PlacementFits(const LayerPlacement& placement, std::int32_t target_width,
                   std::int32_t target_height, std::int32_t source_width,
                   std::int32_t source_height) {
  const LayerPlacement& p = placement;
  // The sums are 64-bit so that a large offset plus a size cannot wrap around and pass.
  return p.placed != 0 && p.target_x >= 0 && p.target_y >= 0 && p.source_x >= 0 &&
         p.source_y >= 0 && p.visible_width >= 0 && p.visible_height >= 0 &&
         std::int64_t{p.target_x} + p.visible_width <= target_width &&
         std::int64_t{p.target_y} + p.visible_height <= target_height &&
         std::int64_t{p.source_x} + p.visible_width <= source_width &&
         std::int64_t{p.source_y} + p.visible_height <= source_height;
}

}  // namespace kelvo::picture
