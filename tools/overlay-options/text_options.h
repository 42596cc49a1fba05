// Parsing of --text, --clock and --countdown: comma-separated KEY=VALUE items. Each function
// returns an error text, or an empty string when the value is good.
#ifndef KELVO_OVERLAY_TEXT_OPTIONS_H_
#define KELVO_OVERLAY_TEXT_OPTIONS_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "overlay_request.h"

namespace kelvo_overlay {

// The most UTF-16 units a text overlay holds.
inline constexpr std::size_t kLongestText = 259;

// text=TEXT must come last: everything after it, commas included, is the text.
std::string ParseTextRequest(std::string_view value, TextRequest& request);
std::string ParseClockRequest(std::string_view value, ClockRequest& request);
std::string ParseCountdownRequest(std::string_view value, CountdownRequest& request);

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_TEXT_OPTIONS_H_
