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

// How the mask is drawn beyond the exact motion.
struct MarqueeDrawing {
  // The mask is the text grown by this many pixels on every side (an outline or a shadow
  // that would otherwise be cut); the motion places the text itself.
  std::int32_t margin = 0;
  // Smooth motion: the travel is the exact fraction of the time since the start (speed x
  // time / rate_duration, or the way's length x time / scroll time), rounded to the nearest
  // pixel, and the text moves by single pixels: at an odd column the mask of phase 1 (one
  // column wider, its first column empty) is drawn from the even column below it.
  bool smooth = false;
  // The frame duration the speed is counted in (the motion's first frame's), 100-nanosecond
  // units; 0 or less: this frame's.
  std::int64_t rate_duration = 0;
};

// Places a text of mask_width x mask_height. start is the timestamp of the motion's first
// frame; while unset it becomes this frame's timestamp. The clip is limited to the frame.
// *phase becomes the phase of the mask drawn (0, or 1 with smooth motion at an odd column);
// area then describes that mask.
MarqueePlace PlaceMarquee(const MarqueeMotion& motion, const MarqueeClip& clip,
                          const MarqueeFrame& frame, std::int32_t mask_width,
                          std::int32_t mask_height, std::optional<std::int64_t>* start,
                          MarqueeArea* area, const MarqueeDrawing& drawing = {},
                          int* phase = nullptr);

}  // namespace kelvo::text

#endif  // KELVO_TEXT_MARQUEE_PLACEMENT_H_
