// The --marquee overlays of a run, through the library's marquee calls: one handle for the
// frame size (which also draws the library's logo), a marquee per --marquee with ids 1, 2, ...
// in command-line order, and the frame's timestamp and duration on every frame.
#ifndef KELVO_OVERLAY_MARQUEE_SET_H_
#define KELVO_OVERLAY_MARQUEE_SET_H_

#include <memory>
#include <vector>

#include <kelvo/kelvo.h>

#include "frame_size.h"
#include "frame_time.h"
#include "look.h"
#include "overlay_request.h"
#include "request_records.h"
#include "yuyv_frame.h"

namespace kelvo_overlay {

class MarqueeSet {
 public:
  // requests: the --marquee overlays (each holds a MarqueeRequest). Throws ToolError: status
  // 2 when a clipping rectangle lies outside the frame, 1 when the library refuses a marquee.
  MarqueeSet(const std::vector<const OverlayRequest*>& requests, FrameSize frame,
             const std::vector<ExtensionSetting>& extensions = {});

  // Moves and draws every marquee, then the logo over them.
  void Process(YuyvFrame& frame, const FrameTime& time);

 private:
  struct HandleCloser {
    void operator()(void* handle) const { KelvoMarqueeUninit(handle); }
  };

  std::unique_ptr<void, HandleCloser> handle_;
};

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_MARQUEE_SET_H_
