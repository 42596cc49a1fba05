// --pip: a single-video overlay in the manager's list, handed its source's frames under its own
// id as they fall due against the main video's time, as a host hands a second video to its
// manager.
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

  // Hands the overlay the source's frame due at time (100-nanosecond units since the main
  // video's first frame) when it differs from the one handed before; the overlay keeps showing
  // that one. Throws ToolError when the library refuses it.
  void Feed(std::int64_t time);

 private:
  IOverlayManager& list_;
  std::int32_t id_;
  std::string argument_;
  VideoSource source_;
  std::optional<VideoKey> key_;
  std::optional<std::int64_t> fed_number_;  // of the source frame handed last
};

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_PIP_FEED_H_
