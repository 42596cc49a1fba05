// --mix: the manager's mixer slot, given a stream for every --mix and, before each main frame,
// the frame of every stream's source that is due at the main frame's time.
#ifndef KELVO_OVERLAY_MIX_FEED_H_
#define KELVO_OVERLAY_MIX_FEED_H_

#include <memory>
#include <string>
#include <vector>

#include <kelvo/kelvo.h>

#include "frame_size.h"
#include "overlay_request.h"
#include "video_source.h"

namespace kelvo_overlay {

class MixFeed {
 public:
  // Gives the mixer slot of manager one stream per --mix, numbered from 1 in their order, so
  // that later ones lie on top. Throws ToolError when a source cannot be read or the mixer
  // refuses a stream.
  MixFeed(CKelvoBaseVideoProcessor& manager, const MixRequest& request, const std::string& argument,
          FrameSize frame);

  // Hands every stream its source's frame due at time (100-nanosecond units since the main
  // video's first frame), again when it is the one handed before.
  void Feed(std::int64_t time);

 private:
  CKelvoBaseVideoProcessor& manager_;
  std::vector<std::unique_ptr<VideoSource>> sources_;
};

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_MIX_FEED_H_
