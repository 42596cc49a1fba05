// Where a picture of w x h pixels lands on a frame of W x H pixels.
#ifndef KELVO_PICTURE_LAYER_PLACEMENT_H_
#define KELVO_PICTURE_LAYER_PLACEMENT_H_

#include <cstdint>

namespace kelvo::picture {

// The visible part of a placed picture. When placed is 0 every other member is 0 too.
struct LayerPlacement {
  std::int32_t placed = 0;
  std::int32_t target_x = 0;  // frame column of the first visible picture pixel
  std::int32_t target_y = 0;
  std::int32_t source_x = 0;  // picture column of that pixel
  std::int32_t source_y = 0;  // picture row, counted from the top
  std::int32_t visible_width = 0;
  std::int32_t visible_height = 0;

  bool operator==(const LayerPlacement&) const = default;
};

struct PlacementRequest {
  std::int32_t frame_width;
  std::int32_t frame_height;
  std::int32_t picture_width;  // even
  std::int32_t picture_height;
  std::int32_t x;  // anchor column
  std::int32_t y;  // top row
  std::int32_t anchor;
};

// Recomputes placement for the request. A frame width or height of 0 leaves placement as it
// was; an unknown anchor, or a picture off the frame or with less than 4 visible columns
// (short of its whole width), leaves it not placed. Visible columns start and end on pixel
// pairs.
void PlaceLayer(const PlacementRequest& request, LayerPlacement& placement);

// Whether a placed rectangle lies inside both the target (frame or layer) and the source
// picture it was made for, so that nothing outside either is touched.
bool PlacementFits(const LayerPlacement& placement, std::int32_t target_width,
                   std::int32_t target_height, std::int32_t source_width,
                   std::int32_t source_height);

}  // namespace kelvo::picture

#endif  // KELVO_PICTURE_LAYER_PLACEMENT_H_
