// One overlay made while the video runs (a line of the control file, or a text read from a
// file): made and readied off the streaming path, then drawn on it. A marquee is a marquee
// processor of its own, moved by the frames' times; every other kind is a one-overlay manager.
#ifndef KELVO_OVERLAY_OVERLAY_UNIT_H_
#define KELVO_OVERLAY_OVERLAY_UNIT_H_

#include <memory>

#include <kelvo/kelvo.h>

#include "frame_size.h"
#include "frame_time.h"
#include "look.h"
#include "overlay_request.h"
#include "yuyv_frame.h"

namespace kelvo_overlay {

class OverlayUnit {
 public:
  // Makes the overlay for frames of the given size, reading time from time_source (the
  // system clock when null), with the extensions set. Throws ToolError as the command line's
  // overlays do; second videos (--pip, --mix) are refused with status 2.
  OverlayUnit(const OverlayRequest& request, FrameSize frame, const KelvoTimeSource* time_source,
              const std::vector<ExtensionSetting>& extensions = {});

  void Process(YuyvFrame& frame, const FrameTime& time);
  [[nodiscard]] bool is_marquee() const { return marquee_; }

 private:
  bool marquee_ = false;
  std::unique_ptr<CKelvoBaseVideoProcessor> processor_;
};

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_OVERLAY_UNIT_H_
