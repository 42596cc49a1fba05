#include "overlay_chain.h"

#include "overlay_builder.h"
#include "tool_error.h"

namespace kelvo_overlay {

OverlayChain::OverlayChain(const std::vector<OverlayRequest>& requests, FrameSize frame,
                           const KelvoTimeSource* time_source) {
  overlays_.reserve(requests.size());
  for (const OverlayRequest& request : requests) {
    overlays_.push_back(Overlay{request.argument, BuildOverlay(request, frame, time_source)});
  }
}

void OverlayChain::Process(YuyvFrame& frame) {
  for (Overlay& overlay : overlays_) {
    const std::int32_t result =
        overlay.processor->Process(frame.data(), frame.data(), frame.stride(), frame.stride());
    if (result < 0) {
      throw RuntimeFailure(overlay.argument + ": the overlay failed on a frame (result " +
                           std::to_string(result) + ")");
    }
  }
}

}  // namespace kelvo_overlay
