/*
 * Decides from the text of a name or a format alone whether it means a live stream; nothing is
 * opened or looked up.
 */
#include "live_address.h"

#include <array>
#include <string>

namespace kelvo_overlay {
namespace {

std::string Lowered(std::string_view text) {
  std::string lowered(text);
  for (char& letter : lowered) {
    if (letter >= 'A' && letter <= 'Z') {
      letter = static_cast<char>(letter - 'A' + 'a');
    }
  }
  return lowered;
}

}  // namespace

bool IsNetworkAddress(std::string_view name) {
  constexpr std::array kSchemes = {"udp", "rtp", "srt", "rtmp", "rtmps", "tcp", "http", "https"};
  const std::size_t separator = name.find("://");
  if (separator == std::string_view::npos) {
    return false;
  }
  const std::string scheme = Lowered(name.substr(0, separator));
  for (const char* const known : kSchemes) {
    if (scheme == known) {
      return true;
    }
  }
  return false;
}

// An empty format equals no device, so the name alone decides then.
bool IsLiveInput(std::string_view name, std::string_view format) {
  constexpr std::array kDevices = {"v4l2", "video4linux2"};
  const std::string lowered = Lowered(format);
  for (const char* const device : kDevices) {
    if (lowered == device) {
      return true;
    }
  }
  return IsNetworkAddress(name);
}

}  // namespace kelvo_overlay
