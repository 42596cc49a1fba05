// The overlays that change while the video runs, in groups (the control file's lines; each
// text read from a file). A group's new overlays are made on another thread and posted whole;
// the streaming thread takes every posted group in one step before a frame, so a frame shows
// either all of a change or none of it, and never waits for one to be made.
#ifndef KELVO_OVERLAY_LIVE_OVERLAYS_H_
#define KELVO_OVERLAY_LIVE_OVERLAYS_H_

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "frame_time.h"
#include "overlay_unit.h"
#include "yuyv_frame.h"

namespace kelvo_overlay {

using OverlayUnits = std::vector<std::shared_ptr<OverlayUnit>>;

class LiveOverlays {
 public:
  explicit LiveOverlays(std::size_t groups);

  // From any thread: the group's overlays from the next frame on (empty: none).
  void Post(std::size_t group, OverlayUnits units);

  // On the streaming thread: takes what was posted, then draws every group in order.
  void Process(YuyvFrame& frame, const FrameTime& time);
  // After the last Process: whether any group holds a marquee (for the logo over them).
  [[nodiscard]] bool has_marquee() const { return has_marquee_; }
  // How many changes Process has taken so far.
  [[nodiscard]] std::size_t changes() const { return changes_; }

 private:
  std::mutex mutex_;  // guards pending_
  std::vector<std::optional<OverlayUnits>> pending_;
  std::vector<OverlayUnits> current_;  // the streaming thread's own
  bool has_marquee_ = false;
  std::size_t changes_ = 0;
};

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_LIVE_OVERLAYS_H_
