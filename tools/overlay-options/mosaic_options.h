// Parsing of --mosaic LEFT,TOP,RIGHT,BOTTOM,LEVEL[,SECONDS].
#ifndef KELVO_OVERLAY_MOSAIC_OPTIONS_H_
#define KELVO_OVERLAY_MOSAIC_OPTIONS_H_

#include <string>
#include <string_view>

#include "overlay_request.h"

namespace kelvo_overlay {

// Returns an error text, or an empty string when the value is good.
std::string ParseMosaic(std::string_view text, MosaicRequest& mosaic);

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_MOSAIC_OPTIONS_H_
