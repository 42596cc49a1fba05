/*
 * Gives the library two callbacks with the clock itself as their context, so ticks and local time
 * both come from the one stored frame time.
 */
#include "video_clock.h"

namespace kelvo_overlay {

KelvoTimeSource VideoClock::record() { return KelvoTimeSource{&Tick, &LocalTime, this}; }

void VideoClock::SetFrameTime(std::uint64_t milliseconds) {
  // After 40, a call with 33 leaves 40.
  if (milliseconds > milliseconds_.load()) {
    milliseconds_.store(milliseconds);
  }
}

std::uint64_t VideoClock::Tick(void* context) {
  return static_cast<const VideoClock*>(context)->milliseconds();
}

void VideoClock::LocalTime(void* context, KelvoLocalTime* time) {
  const auto* const clock = static_cast<const VideoClock*>(context);
  *time = AddMilliseconds(clock->start_, clock->milliseconds());
}

}  // namespace kelvo_overlay
