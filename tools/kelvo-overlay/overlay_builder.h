// Adds an overlay from the command line to the run's overlay manager, configured as a host
// configures it through the manager's records and list interface.
#ifndef KELVO_OVERLAY_OVERLAY_BUILDER_H_
#define KELVO_OVERLAY_OVERLAY_BUILDER_H_

#include <memory>
#include <vector>

#include <kelvo/kelvo.h>

#include "frame_size.h"
#include "listed_overlay.h"
#include "mix_feed.h"
#include "overlay_request.h"
#include "pip_feed.h"

namespace kelvo_overlay {

// What the tool hands the manager's overlays before each frame: the second videos' frames.
struct VideoFeeds {
  std::vector<std::unique_ptr<PipFeed>> pips;
  std::unique_ptr<MixFeed> mix;  // the mixer slot's streams, when --mix is given
};

// Adds request (any kind but a marquee) for frames of the given size under the target's id,
// or, for --mix, to the manager's mixer slot; video overlays get their feed in feeds. now is
// the local time a countdown's periods count from. Throws ToolError: status 2 when the overlay
// cannot show in such a frame, 1 when the library refuses it.
void AddToManager(const OverlayRequest& request, const ListedOverlay& target, FrameSize frame,
                  const KelvoLocalTime& now, VideoFeeds& feeds);

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_OVERLAY_BUILDER_H_
