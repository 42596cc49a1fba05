// --mix: the manager's mixer slot, given a stream for every --mix and, before each main frame,
// the next frame of every stream's source.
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

  // Hands every stream the next frame of its source.
  void Feed();

 private:
  CKelvoBaseVideoProcessor& manager_;
  std::vector<std::unique_ptr<VideoSource>> sources_;
};

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_MIX_FEED_H_
