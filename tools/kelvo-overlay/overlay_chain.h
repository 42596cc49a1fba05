// The overlays of a run, applied to every frame in command-line order.
#ifndef KELVO_OVERLAY_OVERLAY_CHAIN_H_
#define KELVO_OVERLAY_OVERLAY_CHAIN_H_

#include <memory>
#include <string>
#include <vector>

#include <kelvo/kelvo.h>

#include "frame_size.h"
#include "overlay_request.h"
#include "yuyv_frame.h"

namespace kelvo_overlay {

class OverlayChain {
 public:
  // Builds a processor for each request (see BuildOverlay), each on time_source (the system
  // clock when null); throws ToolError.
  OverlayChain(const std::vector<OverlayRequest>& requests, FrameSize frame,
               const KelvoTimeSource* time_source = nullptr);

  // Draws every overlay into frame, which has the chain's frame size. Throws ToolError when a
  // processor reports a failure.
  void Process(YuyvFrame& frame);

  [[nodiscard]] std::size_t size() const { return overlays_.size(); }

 private:
  struct Overlay {
    std::string argument;
    std::unique_ptr<CKelvoBaseVideoProcessor> processor;
  };

  std::vector<Overlay> overlays_;
};

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_OVERLAY_CHAIN_H_
