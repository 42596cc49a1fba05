// Parsing of --image and --draw.
#ifndef KELVO_OVERLAY_PICTURE_OPTIONS_H_
#define KELVO_OVERLAY_PICTURE_OPTIONS_H_

#include <string>
#include <string_view>

#include "overlay_request.h"

namespace kelvo_overlay {

// Each returns an error text, or an empty string when the values are good.
// FILE and X,Y[,TRANSPARENCY[,WIDTH,HEIGHT[,LEFT,TOP,RIGHT,BOTTOM]]]
std::string ParseImage(std::string_view path, std::string_view text, ImageRequest& image);
// NAME,X,Y[,KEY_TRANSPARENCY]
std::string ParseDrawing(std::string_view text, DrawingItem& item);

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_PICTURE_OPTIONS_H_
