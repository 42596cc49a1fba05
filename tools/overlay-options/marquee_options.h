// Parsing of --marquee: comma-separated KEY=VALUE items with text=TEXT last.
#ifndef KELVO_OVERLAY_MARQUEE_OPTIONS_H_
#define KELVO_OVERLAY_MARQUEE_OPTIONS_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "overlay_request.h"

namespace kelvo_overlay {

// The most UTF-16 units of a marquee's text.
inline constexpr std::size_t kLongestMarqueeText = 1000;
// The widest outline in pixels: the outline is traced around every pixel of the text.
inline constexpr std::int32_t kWidestOutline = 10;

// Returns an error text, or an empty string when the value is good. text=TEXT must come last:
// everything after it, commas included, is the text.
std::string ParseMarqueeRequest(std::string_view value, MarqueeRequest& request);

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_MARQUEE_OPTIONS_H_
