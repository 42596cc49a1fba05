/*
 * Moves groups of overlays from the posting threads to the streaming thread through pending_,
 * under the lock, and draws from current_ without it.
 */
#include "live_overlays.h"

#include <utility>

namespace kelvo_overlay {

LiveOverlays::LiveOverlays(std::size_t groups) : pending_(groups), current_(groups) {}

// A second post before the next frame replaces the first. at() throws std::out_of_range for a
// group past the constructor's count.
void LiveOverlays::Post(std::size_t group, OverlayUnits units) {
  const std::lock_guard lock(mutex_);
  pending_.at(group) = std::move(units);
}

void LiveOverlays::Process(YuyvFrame& frame, const FrameTime& time) {
  std::vector<OverlayUnits> replaced;  // released after the lock, off the swap
  {
    const std::lock_guard lock(mutex_);
    for (std::size_t group = 0; group < pending_.size(); ++group) {
      // An unset entry means no change, while a posted empty list clears the group.
      if (pending_[group]) {
        replaced.push_back(std::exchange(current_[group], std::move(*pending_[group])));
        pending_[group].reset();
        ++changes_;
      }
    }
  }
  has_marquee_ = false;
  for (OverlayUnits& group : current_) {
    for (const std::shared_ptr<OverlayUnit>& unit : group) {
      unit->Process(frame, time);
      has_marquee_ = has_marquee_ || unit->is_marquee();
    }
  }
}

}  // namespace kelvo_overlay
