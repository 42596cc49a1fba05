// Which inputs and outputs are live streams rather than files: network addresses in FFmpeg's
// protocols and capture devices.
#ifndef KELVO_OVERLAY_LIVE_ADDRESS_H_
#define KELVO_OVERLAY_LIVE_ADDRESS_H_

#include <string_view>

namespace kelvo_overlay {

// True for "udp://...", "rtp://", "srt://", "rtmp://", "rtmps://", "tcp://", "http://" and
// "https://" (any letter case).
bool IsNetworkAddress(std::string_view name);

// True for a network address, or for a capture device format such as v4l2.
bool IsLiveInput(std::string_view name, std::string_view format);

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_LIVE_ADDRESS_H_
