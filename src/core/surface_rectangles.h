// The source and target rectangles that SurfaceInfo reports for an overlay placed on the
// frame: the drawn part of its picture in the picture's own coordinates, and where that part
// lies on the frame. Right and bottom are exclusive.
#ifndef KELVO_CORE_SURFACE_RECTANGLES_H_
#define KELVO_CORE_SURFACE_RECTANGLES_H_

#include "kelvo/records.h"

namespace kelvo {

// Placement: a placement with source_x, source_y, target_x, target_y, visible_width and
// visible_height, as the text and picture placements have.
template <class Placement>
void SetSurfaceRectangles(const Placement& placement, SurfaceInfo& info) {
  info.source = KelvoRect{placement.source_x, placement.source_y,
                          placement.source_x + placement.visible_width,
                          placement.source_y + placement.visible_height};
  info.target = KelvoRect{placement.target_x, placement.target_y,
                          placement.target_x + placement.visible_width,
                          placement.target_y + placement.visible_height};
}

}  // namespace kelvo

#endif  // KELVO_CORE_SURFACE_RECTANGLES_H_
