// Turns an overlay from the command line into a configured processor of the library.
#ifndef KELVO_OVERLAY_OVERLAY_BUILDER_H_
#define KELVO_OVERLAY_OVERLAY_BUILDER_H_

#include <memory>

#include <kelvo/kelvo.h>

#include "frame_size.h"
#include "overlay_request.h"

namespace kelvo_overlay {

// A processor for frames of the given size, configured from request, reading time from
// time_source (the system clock when null), its display time starting at the source's present
// time. Throws ToolError: status 2 when the overlay cannot show in such a frame, 1 when the
// library refuses it.
std::unique_ptr<CKelvoBaseVideoProcessor> BuildOverlay(const OverlayRequest& request,
                                                       FrameSize frame,
                                                       const KelvoTimeSource* time_source);

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_OVERLAY_BUILDER_H_
