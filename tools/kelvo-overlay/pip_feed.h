// --pip: a single-video overlay in the manager's list, handed the next frame of its source
// before each main frame under its own id, as a host hands a second video to its manager.
#ifndef KELVO_OVERLAY_PIP_FEED_H_
#define KELVO_OVERLAY_PIP_FEED_H_

#include <cstdint>
#include <optional>
#include <string>

#include <kelvo/kelvo.h>

#include "frame_size.h"
#include "overlay_request.h"
#include "video_source.h"

namespace kelvo_overlay {

class PipFeed {
 public:
  // Places a new single-video overlay under id in the manager's list. Throws ToolError when
  // the source cannot be read or the library refuses the placement.
  PipFeed(IOverlayManager& list, std::int32_t id, const PipRequest& request, std::string argument,
          FrameSize frame);

  // Hands the overlay the source's next frame. Throws ToolError when the library refuses it.
  void Feed();

 private:
  IOverlayManager& list_;
  std::int32_t id_;
  std::string argument_;
  VideoSource source_;
  std::optional<VideoKey> key_;
};

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_PIP_FEED_H_
