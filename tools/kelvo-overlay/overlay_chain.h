// The overlays of a run. Every overlay but the marquees lives in one overlay manager made by
// the library's factory, in command-line order (later ones on top; the --mix streams in the
// manager's mixer slot, under all of them); the marquees run through the marquee calls
// afterwards, with the library's logo over them.
#ifndef KELVO_OVERLAY_OVERLAY_CHAIN_H_
#define KELVO_OVERLAY_OVERLAY_CHAIN_H_

#include <memory>
#include <vector>

#include <kelvo/kelvo.h>

#include "frame_size.h"
#include "frame_time.h"
#include "live_overlays.h"
#include "look.h"
#include "marquee_set.h"
#include "overlay_builder.h"
#include "overlay_request.h"
#include "yuyv_frame.h"

namespace kelvo_overlay {

class OverlayChain {
 public:
  // Sets up every request for frames of the given size, reading time from time_source (the
  // system clock when null), scaling second videos with scale_filter (a SCALE_FILTER_*
  // value), with the extensions set on every overlay. Throws ToolError as AddToManager and
  // MarqueeSet do, and when the library refuses an extension.
  // A --text with file= is left to the live overlays. With live_marquees, the logo is made
  // even without a --marquee, for marquees that may come while the video runs.
  OverlayChain(const std::vector<OverlayRequest>& requests, FrameSize frame,
               const KelvoTimeSource* time_source = nullptr, bool live_marquees = false,
               std::int32_t scale_filter = SCALE_FILTER_BALANCED,
               const std::vector<ExtensionSetting>& extensions = {});

  // Hands the second videos their frames due at the frame's time, runs the manager over frame
  // (of the chain's frame size) and then the marquees at the frame's time. Throws ToolError when
  // the library refuses a second video's frame. The live overlays (when given) are drawn after
  // the manager's and under the marquees and the logo, which shows whenever any marquee runs.
  void Process(YuyvFrame& frame, const FrameTime& time, LiveOverlays* live = nullptr);

  [[nodiscard]] std::size_t size() const { return size_; }

 private:
  std::size_t size_ = 0;
  std::unique_ptr<CKelvoBaseVideoProcessor> manager_;
  VideoFeeds feeds_;
  std::unique_ptr<MarqueeSet> marquees_;  // null without --marquee (and live marquees)
  bool command_line_marquees_ = false;
};

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_OVERLAY_CHAIN_H_
