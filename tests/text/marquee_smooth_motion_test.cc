// Smooth motion of the marquee: positions from the timestamp as an exact fraction, single
// pixel steps through the phase of the mask, and a mask grown past the text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "text/marquee_placement.h"

namespace kelvo::text {
namespace {

constexpr std::int32_t kWidth = 1920;
constexpr std::int32_t kHeight = 1080;

// The text's left column in the frame: the mask's first column, past the empty column of
// phase 1 and the margin.
struct Step {
  MarqueePlace place;
  std::int64_t left;
};

class SmoothMotion {
 public:
  explicit SmoothMotion(std::int32_t speed, std::int32_t margin = 0)
      : motion_{kWidth - 20, 50, kScrollLeft, 0, 0, 0, speed}, margin_(margin) {}

  Step At(std::int64_t timestamp, std::int64_t duration) {
    if (!start_.has_value()) {
      rate_duration_ = duration;
    }
    MarqueeArea area{};
    int phase = 0;
    const MarqueePlace place = PlaceMarquee(motion_, MarqueeClip{0, 0, kWidth - 1, kHeight - 1},
                                            MarqueeFrame{timestamp, duration, kWidth, kHeight},
                                            300 + 2 * margin_, 40 + 2 * margin_, &start_, &area,
                                            MarqueeDrawing{margin_, true, rate_duration_}, &phase);
    return {place, static_cast<std::int64_t>(area.target_x) - area.source_x + phase + margin_};
  }

 private:
  MarqueeMotion motion_;
  std::int32_t margin_;
  std::optional<std::int64_t> start_;
  std::int64_t rate_duration_ = 0;
};

// Timestamps of a file whose time base is a millisecond (every Matroska file): the frame
// times rounded to whole milliseconds, in 100-nanosecond units.
std::int64_t MillisecondTimestamp(std::int64_t frame, std::int64_t rate_num,
                                  std::int64_t rate_den) {
  const std::int64_t milliseconds = (frame * rate_den * 1000 * 2 + rate_num) / (2 * rate_num);
  return milliseconds * 10000;
}

std::int64_t FrameDuration(std::int64_t rate_num, std::int64_t rate_den) {
  return rate_den * 10'000'000 / rate_num;
}

TEST(MarqueeSmoothMotion, SpeedsOfWholePixelsMoveThatManyPixelsEveryFrame) {
  for (const std::int32_t pixels : {1, 2, 3, 6}) {
    SmoothMotion marquee(100 * pixels);
    std::int64_t previous = 0;
    for (std::int64_t frame = 0; frame < 300; ++frame) {
      const Step step = marquee.At(frame * 400000, 400000);  // 25 frames a second
      ASSERT_EQ(MarqueePlace::kDrawn, step.place) << frame;
      if (frame > 0) {
        ASSERT_EQ(pixels, previous - step.left) << "speed " << pixels << " frame " << frame;
      }
      previous = step.left;
    }
  }
}

TEST(MarqueeSmoothMotion, MillisecondTimestampsAt2997And23976MoveEvenly) {
  struct Rate {
    std::int64_t num;
    std::int64_t den;
  };
  for (const Rate rate : {Rate{30000, 1001}, Rate{24000, 1001}}) {
    SmoothMotion marquee(600);
    const std::int64_t duration = FrameDuration(rate.num, rate.den);
    std::int64_t previous = 0;
    // Long enough to cross the frame: 320 frames of 6 pixels.
    for (std::int64_t frame = 0; frame < 320; ++frame) {
      const Step step = marquee.At(MillisecondTimestamp(frame, rate.num, rate.den), duration);
      ASSERT_EQ(MarqueePlace::kDrawn, step.place);
      if (frame > 0) {
        ASSERT_EQ(6, previous - step.left) << rate.num << "/" << rate.den << " frame " << frame;
      }
      previous = step.left;
    }
  }
}

TEST(MarqueeSmoothMotion, VariableFrameDurationsMoveInProportionToTheTimeBetweenFrames) {
  // Frames of 20, 40, 33 and 50 ms, each carrying its own duration.
  const std::int64_t durations[] = {200000, 400000, 330000, 500000};
  SmoothMotion marquee(600);
  const std::int64_t rate_duration = durations[0];
  std::int64_t timestamp = 0;
  std::int64_t first_left = 0;
  std::int64_t previous = 0;
  for (int frame = 0; frame < 120; ++frame) {
    const std::int64_t duration = durations[frame % 4];
    const Step step = marquee.At(timestamp, duration);
    ASSERT_EQ(MarqueePlace::kDrawn, step.place);
    if (frame == 0) {
      first_left = step.left;
    } else {
      // 6 pixels per 20 ms: the position is the rounded exact travel, so each move is within
      // one pixel of the time between the frames at that rate, and the total is exact.
      const double expected = 6.0 * static_cast<double>(durations[(frame - 1) % 4]) /
                              static_cast<double>(rate_duration);
      ASSERT_NEAR(expected, static_cast<double>(previous - step.left), 1.0) << frame;
      const double total =
          6.0 * static_cast<double>(timestamp) / static_cast<double>(rate_duration);
      ASSERT_EQ(std::llround(total), first_left - step.left) << frame;
    }
    previous = step.left;
    timestamp += duration;
  }
}

TEST(MarqueeSmoothMotion, AGrownMaskPlacesTheTextWhereItWouldBeWithout) {
  SmoothMotion plain(300);
  SmoothMotion grown(300, 4);
  for (std::int64_t frame = 0; frame < 50; ++frame) {
    const Step a = plain.At(frame * 400000, 400000);
    const Step b = grown.At(frame * 400000, 400000);
    ASSERT_EQ(a.place, b.place);
    ASSERT_EQ(a.left, b.left) << frame;
  }
}

TEST(MarqueeSmoothMotion, WithoutSmoothMotionTheDrawingChangesNothing) {
  // The exact motion with a default drawing and a margin of 0: frame counts and pixel pairs.
  const MarqueeMotion motion{kWidth, 50, kScrollLeft, 0, 0, 0, 100};
  std::optional<std::int64_t> start;
  std::optional<std::int64_t> start_default;
  for (std::int64_t frame = 0; frame < 20; ++frame) {
    MarqueeArea area{};
    MarqueeArea area_default{};
    int phase = 7;
    const MarqueeFrame at{frame * 333667 - frame % 3, 333667, kWidth, kHeight};
    const MarqueeClip clip{0, 0, kWidth - 1, kHeight - 1};
    const MarqueePlace place =
        PlaceMarquee(motion, clip, at, 300, 40, &start, &area, MarqueeDrawing{}, &phase);
    const MarqueePlace place_default =
        PlaceMarquee(motion, clip, at, 300, 40, &start_default, &area_default);
    ASSERT_EQ(place_default, place);
    ASSERT_EQ(0, phase);
    ASSERT_EQ(0, area.target_x % 2);
    ASSERT_EQ(area_default.target_x, area.target_x);
    ASSERT_EQ(area_default.width, area.width);
  }
}

}  // namespace
}  // namespace kelvo::text
