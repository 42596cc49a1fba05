// The overlay options (--text, --clock, --countdown, --marquee, --mosaic, --image, --draw, --pip
// and --mix) and the requests they add. Shared by every reader of the option syntax.
#ifndef KELVO_OVERLAY_OVERLAY_OPTIONS_H_
#define KELVO_OVERLAY_OVERLAY_OPTIONS_H_

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "overlay_request.h"

namespace kelvo_overlay {

struct OverlayOption {
  std::string_view name;         // "--text"
  int value_count;               // the values that follow the name
  std::string_view value_names;  // for "needs ..." messages
};

// The option of that long name, or nullptr.
const OverlayOption* FindOverlayOption(std::string_view name);

// Parses the values of the overlay option named name and adds its request to overlays, in
// order: every --draw joins the first drawing request and every --mix the first mixer request.
// Returns an error text starting with the option's name, or an empty string. The request is
// added even when the values are bad.
std::string AddOverlayOption(const OverlayOption& option, std::span<const std::string_view> values,
                             std::vector<OverlayRequest>& overlays);

// Reads a list of overlay options, each name followed by its values (or --name=VALUE for one
// value), as the words of a command line, and adds their requests to overlays. Returns the
// first problem as a one-line message, or an empty string.
std::string ParseOverlayList(const std::vector<std::string>& words,
                             std::vector<OverlayRequest>& overlays);

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_OVERLAY_OPTIONS_H_
