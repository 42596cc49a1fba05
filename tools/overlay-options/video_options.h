// Parsing of --pip and --mix: a second video's source, rectangle, transparency and key.
#ifndef KELVO_OVERLAY_VIDEO_OPTIONS_H_
#define KELVO_OVERLAY_VIDEO_OPTIONS_H_

#include <string>
#include <string_view>

#include "overlay_request.h"

namespace kelvo_overlay {

// Each returns an error text, or an empty string when the value is good.
// SOURCE,LEFT,TOP,RIGHT,BOTTOM[,TRANSPARENCY[,KEY]]
std::string ParsePip(std::string_view text, PipRequest& pip);
// SOURCE,LEFT,TOP,RIGHT,BOTTOM[,TRANSPARENCY]
std::string ParseMixStream(std::string_view text, MixStream& stream);

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_VIDEO_OPTIONS_H_
