// The time source the tool gives every overlay: ticks are the current frame's time in
// milliseconds since the first frame, and the local time is a start time plus that. The
// overlay stage sets the frame time before it runs the overlays over the frame, so display
// times, clocks and countdowns follow the video and give the same frames on every run.
#ifndef KELVO_OVERLAY_VIDEO_CLOCK_H_
#define KELVO_OVERLAY_VIDEO_CLOCK_H_

#include <atomic>
#include <cstdint>

#include <kelvo/kelvo.h>

#include "civil_time.h"

namespace kelvo_overlay {

class VideoClock {
 public:
  explicit VideoClock(const CivilTime& start) : start_(start) {}
  VideoClock(const VideoClock&) = delete;
  VideoClock& operator=(const VideoClock&) = delete;

  // The record for PARAM_TIME_SOURCE; it points at this clock, which outlives the overlays.
  [[nodiscard]] KelvoTimeSource record();

  // The time of the frame about to be processed. Ticks never go backwards: an earlier time
  // keeps the later one.
  void SetFrameTime(std::uint64_t milliseconds);
  [[nodiscard]] std::uint64_t milliseconds() const { return milliseconds_.load(); }

 private:
  static std::uint64_t Tick(void* context);
  static void LocalTime(void* context, KelvoLocalTime* time);

  CivilTime start_;
  std::atomic<std::uint64_t> milliseconds_{0};
};

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_VIDEO_CLOCK_H_
