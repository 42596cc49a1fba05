// Where a marquee's text lies in a frame, from the frame's timestamp.
#ifndef KELVO_TEXT_MARQUEE_PLACEMENT_H_
#define KELVO_TEXT_MARQUEE_PLACEMENT_H_

#include <cstdint>
#include <optional>

#include "text/marquee_blend.h"

namespace kelvo::text {

inline constexpr std::uint32_t kScrollLeft = 0;
inline constexpr std::uint32_t kScrollRight = 1;
inline constexpr std::uint32_t kScrollUp = 2;
inline constexpr std::uint32_t kScrollDown = 3;

// The motion of a marquee as its content gives it.
struct MarqueeMotion {
  std::int32_t x;             // start column (meaning by direction)
  std::int32_t y;             // start row (likewise)
  std::uint32_t direction;    // kScrollLeft to kScrollDown
  std::int32_t slope;         // thousandths of a pixel sideways per pixel; INT32_MAX / INT32_MIN
  std::uint32_t delay;        // milliseconds before the text moves and shows
  std::uint32_t scroll_time;  // milliseconds for the whole way; 0: by speed, no time-out
  std::int32_t speed;         // hundredths of a pixel per frame
};

// Inclusive clipping rectangle in frame pixels.
struct MarqueeClip {
  std::int32_t left;
  std::int32_t top;
  std::int32_t right;
  std::int32_t bottom;
};

struct MarqueeFrame {
  std::int64_t timestamp;  // 100-nanosecond units
  std::int64_t duration;   // likewise
  std::int32_t width;
  std::int32_t height;
};

enum class MarqueePlace {
  kWaiting,  // not drawn in this frame, still shown (delay, not yet come in)
  kDrawn,    // drawn: area says where
  kEnded,    // time up or the text has left: hide
};

// Places a text of mask_width x mask_height. start is the timestamp of the motion's first
// frame; while unset it becomes this frame's timestamp. The clip is limited to the frame.
MarqueePlace PlaceMarquee(const MarqueeMotion& motion, const MarqueeClip& clip,
                          const MarqueeFrame& frame, std::int32_t mask_width,
                          std::int32_t mask_height, std::optional<std::int64_t>* start,
                          MarqueeArea* area);

}  // namespace kelvo::text

#endif  // KELVO_TEXT_MARQUEE_PLACEMENT_H_
