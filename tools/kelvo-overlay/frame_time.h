// The time of one frame as the library's timed overlays take it, in 100-nanosecond units.
#ifndef KELVO_OVERLAY_FRAME_TIME_H_
#define KELVO_OVERLAY_FRAME_TIME_H_

#include <cstdint>

extern "C" {
#include <libavutil/mathematics.h>
}

namespace kelvo_overlay {

inline constexpr std::int64_t kFrameTimeUnitsPerSecond = 10'000'000;
inline constexpr std::int64_t kFrameTimeUnitsPerMillisecond = 10'000;

struct FrameTime {
  std::int64_t timestamp = 0;  // since the first frame of the video
  std::int64_t duration = 0;   // of one frame

  bool operator==(const FrameTime&) const = default;
};

// The time from first to timestamp, both in time_base, in 100-nanosecond units rounded down (0
// for an earlier timestamp).
inline std::int64_t FrameTimeUnitsSince(std::int64_t first, std::int64_t timestamp,
                                        AVRational time_base) {
  if (timestamp <= first) {
    return 0;
  }
  return av_rescale_q_rnd(timestamp - first, time_base, AVRational{1, kFrameTimeUnitsPerSecond},
                          AV_ROUND_DOWN);
}

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_FRAME_TIME_H_
