#include "text/marquee_placement.h"

#include <algorithm>
#include <limits>

namespace kelvo::text {
namespace {

// Products of lengths, frame counts, durations and slopes exceed 64 bits for extreme inputs;
// they are formed in 128 bits and the positions limited to a range far outside any frame.
__extension__ using Wide = __int128;

constexpr std::int64_t kFarAway = std::int64_t{1} << 48;

std::int64_t Limit(Wide value) {
  return static_cast<std::int64_t>(std::clamp<Wide>(value, -kFarAway, kFarAway));
}

// Signs of the motion on each axis: -1, 0 or 1 as the text moves left/up, not, right/down.
struct Position {
  std::int64_t x;
  std::int64_t y;
  int dx;
  int dy;
};

// numerator / denominator rounded to the nearest whole number, halves away from zero;
// denominator > 0.
Wide RoundedQuotient(Wide numerator, Wide denominator) {
  return numerator >= 0 ? (numerator + denominator / 2) / denominator
                        : -((-numerator + denominator / 2) / denominator);
}

class Travel {
 public:
  Travel(std::int64_t frames, std::int64_t frame_duration, std::uint32_t scroll_time,
         std::int32_t speed)
      : frames_(frames), frame_duration_(frame_duration), scroll_time_(scroll_time) {
    // Speed times frames in 32 bits, the rounded sum divided as an unsigned value.
    const std::uint32_t product =
        static_cast<std::uint32_t>(speed) * static_cast<std::uint32_t>(frames);
    by_speed_ = (product + 50u) / 100u;
  }
  // Smooth motion: from the time moved (100-nanosecond units) itself.
  static Travel Smooth(Wide moved, std::int64_t rate_duration, std::uint32_t scroll_time,
                       std::int32_t speed) {
    Travel travel(0, rate_duration, scroll_time, 0);
    travel.smooth_ = true;
    travel.moved_ = moved;
    travel.by_speed_wide_ = RoundedQuotient(Wide{speed} * moved, Wide{rate_duration} * 100);
    return travel;
  }
  // The travel along a way of the given length: the whole length in the scroll time, or by
  // speed when there is no scroll time.
  [[nodiscard]] Wide Over(std::int64_t length) const {
    if (smooth_) {
      if (scroll_time_ == 0) {
        return by_speed_wide_;
      }
      return RoundedQuotient(moved_ * length, Wide{scroll_time_} * 10000);
    }
    if (scroll_time_ == 0) {
      return by_speed_;
    }
    return Wide{frames_} * length * frame_duration_ / (Wide{scroll_time_} * 10000);
  }

 private:
  std::int64_t frames_;
  std::int64_t frame_duration_;
  std::uint32_t scroll_time_;
  std::uint32_t by_speed_;
  bool smooth_ = false;
  Wide moved_ = 0;
  Wide by_speed_wide_ = 0;
};

Position Locate(const MarqueeMotion& motion, std::int64_t width, std::int64_t height,
                std::int64_t w, std::int64_t h, const Travel& travel) {
  const std::int64_t x0 = motion.x;
  const std::int64_t y0 = motion.y;
  const std::int64_t s = motion.slope;
  const std::int64_t a = s < 0 ? -s : s;
  const bool up_special = motion.slope == std::numeric_limits<std::int32_t>::max();
  const bool down_special = motion.slope == std::numeric_limits<std::int32_t>::min();
  auto at = [](Wide x, Wide y, int dx, int dy) { return Position{Limit(x), Limit(y), dx, dy}; };
  switch (motion.direction) {
    case kScrollLeft: {
      const std::int64_t lm = w + x0;
      const std::int64_t lu = h + y0;
      const std::int64_t ld = height - y0;
      if (up_special) {
        return at(x0, y0 - travel.Over(lu), 0, -1);
      }
      if (down_special) {
        return at(x0, y0 + travel.Over(ld), 0, 1);
      }
      if (s >= 0) {
        if (s == 0 || Wide{ld} * 1000 > Wide{s} * lm) {
          const Wide p = travel.Over(lm);
          return at(x0 - p, y0 + s * p / 1000, -1, s > 0 ? 1 : 0);
        }
        const Wide p = travel.Over(ld);
        return at(x0 - p * 1000 / s, y0 + p, -1, 1);
      }
      if (Wide{lu} * 1000 > Wide{a} * lm) {
        const Wide p = travel.Over(lm);
        return at(x0 - p, y0 - a * p / 1000, -1, -1);
      }
      const Wide p = travel.Over(lu);
      return at(x0 - p * 1000 / a, y0 - p, -1, -1);
    }
    case kScrollRight: {
      const std::int64_t lm = width - x0 + w;
      const std::int64_t lu = h + y0;
      const std::int64_t ld = height - y0;
      if (up_special) {
        return at(x0 - w, y0 - travel.Over(lu), 0, -1);
      }
      if (down_special) {
        return at(x0 - w, y0 + travel.Over(ld), 0, 1);
      }
      if (s >= 0) {
        if (s == 0 || Wide{lu} * 1000 > Wide{s} * lm) {
          const Wide p = travel.Over(lm);
          return at(x0 - w + p, y0 - s * p / 1000, 1, s > 0 ? -1 : 0);
        }
        const Wide p = travel.Over(lu);
        return at(x0 + p * 1000 / s - w, y0 - p, 1, -1);
      }
      if (Wide{ld} * 1000 > Wide{a} * lm) {
        const Wide p = travel.Over(lm);
        return at(x0 - w + p, y0 + a * p / 1000, 1, 1);
      }
      const Wide p = travel.Over(ld);
      return at(x0 + p * 1000 / a - w, y0 + p, 1, 1);
    }
    case kScrollUp: {
      const std::int64_t lm = h + y0;
      const std::int64_t ll = w + x0;
      const std::int64_t lr = width - x0;
      if (up_special) {
        return at(x0 - travel.Over(ll), y0, -1, 0);
      }
      if (down_special) {
        return at(x0 + travel.Over(lr), y0, 1, 0);
      }
      if (s >= 0) {
        if (s == 0 || Wide{ll} * 1000 > Wide{s} * lm) {
          const Wide p = travel.Over(lm);
          return at(x0 - s * p / 1000, y0 - p, s > 0 ? -1 : 0, -1);
        }
        const Wide p = travel.Over(ll);
        return at(x0 - p, y0 - p * 1000 / s, -1, -1);
      }
      if (Wide{lr} * 1000 > Wide{a} * lm) {
        const Wide p = travel.Over(lm);
        return at(x0 + a * p / 1000, y0 - p, 1, -1);
      }
      const Wide p = travel.Over(lr);
      return at(x0 + p, y0 - p * 1000 / a, 1, -1);
    }
    default: {  // kScrollDown
      const std::int64_t lm = height - y0 + h;
      const std::int64_t ll = w + x0;
      const std::int64_t lr = width - x0;
      if (up_special) {
        return at(x0 - travel.Over(ll), y0 - h, -1, 0);
      }
      if (down_special) {
        return at(x0 + travel.Over(lr), y0 - h, 1, 0);
      }
      if (s >= 0) {
        if (s == 0 || Wide{lr} * 1000 > Wide{s} * lm) {
          const Wide p = travel.Over(lm);
          return at(x0 + s * p / 1000, y0 - h + p, s > 0 ? 1 : 0, 1);
        }
        const Wide p = travel.Over(lr);
        return at(x0 + p, y0 + p * 1000 / s - h, 1, 1);
      }
      if (Wide{ll} * 1000 > Wide{a} * lm) {
        const Wide p = travel.Over(lm);
        return at(x0 - a * p / 1000, y0 - h + p, -1, 1);
      }
      const Wide p = travel.Over(ll);
      return at(x0 - p, y0 + p * 1000 / a - h, -1, 1);
    }
  }
}

// The frame's own test: the text has not come into the frame yet.
bool BeforeTheFrame(std::uint32_t direction, const Position& at, std::int64_t width,
                    std::int64_t height, std::int64_t w, std::int64_t h) {
  switch (direction) {
    case kScrollLeft:
      return at.x >= width;
    case kScrollRight:
      return at.x <= -w;
    case kScrollUp:
      return at.y >= height;
    default:
      return at.y <= -h;
  }
}

}  // namespace

MarqueePlace PlaceMarquee(const MarqueeMotion& motion, const MarqueeClip& clip,
                          const MarqueeFrame& frame, std::int32_t mask_width,
                          std::int32_t mask_height, std::optional<std::int64_t>* start,
                          MarqueeArea* area, const MarqueeDrawing& drawing, int* phase) {
  if (phase != nullptr) {
    *phase = 0;
  }
  const std::int64_t t = frame.timestamp;
  if (!start->has_value()) {
    *start = t;
  }
  const std::int64_t begin = **start;
  const Wide elapsed = Wide{t} - begin;
  if (elapsed / 10000 < motion.delay) {
    return MarqueePlace::kWaiting;
  }
  if (motion.scroll_time != 0 &&
      Wide{t / 10000} > Wide{begin / 10000} + motion.delay + motion.scroll_time) {
    return MarqueePlace::kEnded;
  }
  // A text without pixels has nothing left to show.
  if (mask_width <= 0 || mask_height <= 0) {
    return MarqueePlace::kEnded;
  }
  // No frame count without a frame duration; a frame without a size has nothing to draw into.
  if (frame.duration <= 0 || frame.width <= 0 || frame.height <= 0 ||
      motion.direction > kScrollDown) {
    return MarqueePlace::kWaiting;
  }
  const Wide moved = elapsed - Wide{motion.delay} * 10000;
  const std::int64_t rate_duration =
      drawing.rate_duration > 0 ? drawing.rate_duration : frame.duration;
  const Travel travel =
      drawing.smooth
          ? Travel::Smooth(moved, rate_duration, motion.scroll_time, motion.speed)
          : Travel(Limit(moved / frame.duration), frame.duration, motion.scroll_time, motion.speed);
  // The motion moves the text; the mask reaches margin pixels past it on every side.
  const std::int64_t margin =
      std::clamp<std::int64_t>(drawing.margin, 0, (std::min(mask_width, mask_height) - 1) / 2);
  const std::int64_t text_width = mask_width - 2 * margin;
  const std::int64_t text_height = mask_height - 2 * margin;
  const Position at = Locate(motion, frame.width, frame.height, text_width, text_height, travel);
  if (BeforeTheFrame(motion.direction, at, frame.width, frame.height, text_width, text_height)) {
    return MarqueePlace::kWaiting;
  }
  const std::int64_t left = at.x - margin;
  const int drawn_phase = drawing.smooth ? static_cast<int>(left & 1) : 0;
  const std::int64_t w = mask_width + drawn_phase;
  const std::int64_t h = mask_height;

  // The clip, limited to the frame's whole macro-pixels and rows.
  const std::int64_t clip_left = std::max(clip.left, 0);
  const std::int64_t clip_top = std::max(clip.top, 0);
  const std::int64_t clip_right = std::min<std::int64_t>(clip.right, (frame.width & ~1) - 1);
  const std::int64_t clip_bottom = std::min<std::int64_t>(clip.bottom, frame.height - 1);

  const std::int64_t x = left & ~std::int64_t{1};
  const std::int64_t right = x + w - 1;
  const std::int64_t y = at.y - margin;
  const std::int64_t bottom = y + h - 1;
  // Outside the clip on the side the text comes from, it has not come in yet; on the side it
  // moves to, or on a side it does not move across, it has left.
  const bool past_right = x >= clip_right;
  const bool past_left = right <= clip_left;
  const bool past_bottom = y > clip_bottom;
  const bool past_top = bottom < clip_top;
  const bool left_behind = (past_right && at.dx >= 0) || (past_left && at.dx <= 0) ||
                           (past_bottom && at.dy >= 0) || (past_top && at.dy <= 0);
  if (left_behind) {
    return MarqueePlace::kEnded;
  }
  if (past_right || past_left || past_bottom || past_top) {
    return MarqueePlace::kWaiting;
  }
  const std::int64_t target_x = std::max(clip_left, x);
  const std::int64_t target_y = std::max(clip_top, y);
  std::int64_t drawn_width = std::min(right, clip_right) - target_x + 1;
  const std::int64_t drawn_height = std::min(bottom, clip_bottom) - target_y + 1;
  if (drawn_width <= 0 || drawn_height <= 0) {
    return MarqueePlace::kEnded;
  }
  // An odd width is drawn whole only when the pair's second pixel, past the text, still lies
  // inside the clip; otherwise the last column is dropped, as for a clipped text.
  if ((drawn_width & 1) != 0 && (drawn_width != w || target_x + drawn_width > clip_right)) {
    --drawn_width;
    if (drawn_width == 0) {
      return MarqueePlace::kEnded;
    }
  }
  area->width = static_cast<std::int32_t>(drawn_width);
  area->height = static_cast<std::int32_t>(drawn_height);
  area->target_x = static_cast<std::int32_t>(target_x);
  area->target_y = static_cast<std::int32_t>(target_y);
  area->source_x = static_cast<std::int32_t>(x > clip_left ? 0 : clip_left - x);
  area->source_y = static_cast<std::int32_t>(y > clip_top ? 0 : clip_top - y);
  if (phase != nullptr) {
    *phase = drawn_phase;
  }
  return MarqueePlace::kDrawn;
}

}  // namespace kelvo::text
