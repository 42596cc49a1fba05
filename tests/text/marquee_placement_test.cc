/*
 * Checks PlaceMarquee, which turns a motion, a clip, a frame time and a text size into a verdict
 * (waiting, drawn or ended) and the area to draw. Apart from two direct calls, the tests go
 * through a shared fixture: they change its motion, clip or sizes, then ask At() for the place at
 * some time after a fixed start. The worked positions take p as the distance covered and X as the
 * text's left column, which is rounded down to an even one before drawing.
 */
#include "text/marquee_placement.h"

#include <gtest/gtest.h>

#include <limits>

namespace kelvo::text {
namespace {

constexpr std::int64_t kFrame = 400000;  // 25 frames a second
constexpr std::int64_t kStart = 7000000000;

struct Placed {
  MarqueePlace place;
  MarqueeArea area;
};

class MarqueePlacement : public ::testing::Test {
 protected:
  // Places the text at start + elapsed, the start taken from a first frame at start.
  Placed At(std::int64_t elapsed) {
    MarqueeArea area{};
    // A new copy for each call keeps the calls independent, so a test may ask for times in any
    // order.
    std::optional<std::int64_t> start = kStart;
    const MarqueePlace place = PlaceMarquee(
        motion, clip, MarqueeFrame{kStart + elapsed, kFrame, width, height}, w, h, &start, &area);
    return {place, area};
  }

  // Start column and row, direction, slope in thousandths, delay and scroll time in milliseconds,
  // speed in hundredths of a pixel a frame. With a scroll time of 0 the speed sets the pace.
  MarqueeMotion motion{100, 50, kScrollLeft, 0, 0, 0, 100};
  std::int32_t width = 1920;
  std::int32_t height = 1080;
  MarqueeClip clip{0, 0, 1919, 1079};
  std::int32_t w = 200;
  std::int32_t h = 40;
};

TEST_F(MarqueePlacement, TheFirstFrameSetsTheStart) {
  std::optional<std::int64_t> start;
  MarqueeArea area{};
  EXPECT_EQ(PlaceMarquee(motion, clip, {kStart, kFrame, width, height}, w, h, &start, &area),
            MarqueePlace::kDrawn);
  ASSERT_TRUE(start.has_value());
  EXPECT_EQ(*start, kStart);
  EXPECT_EQ(area.target_x, 100);
  EXPECT_EQ(area.target_y, 50);
  EXPECT_EQ(area.width, 200);
  EXPECT_EQ(area.height, 40);
}

TEST_F(MarqueePlacement, SpeedMovesHundredthsOfAPixelPerFrame) {
  motion.speed = 250;
  const Placed placed = At(10 * kFrame);  // p = (2500 + 50) / 100 = 25: X = 75, made even
  EXPECT_EQ(placed.place, MarqueePlace::kDrawn);
  EXPECT_EQ(placed.area.target_x, 74);
}

// The whole way is 1920 columns plus the text's own 200. Only full frames count: 49600000 is frame
// 124 with p = 2103, and frame 125 gives p = 2120, so X = -200 and no column is left.
TEST_F(MarqueePlacement, ScrollTimeCoversTheWholeWayAndThenEnds) {
  motion = {1920, 50, kScrollLeft, 0, 0, 5000, 0};
  const Placed halfway = At(25000000);  // n = 62, p = 62 x 2120 x 400000 / 50000000 = 1051
  EXPECT_EQ(halfway.place, MarqueePlace::kDrawn);
  EXPECT_EQ(halfway.area.target_x, 868);                // X = 869, made even
  EXPECT_EQ(At(49600000).place, MarqueePlace::kDrawn);  // X = -183: still partly in
  EXPECT_EQ(At(50000000).place, MarqueePlace::kEnded);  // the whole way: gone
  EXPECT_EQ(At(50010000).place, MarqueePlace::kEnded);
}

// For right and down, x and y give the text's far edge, so 0 starts it wholly outside. At p = 25
// the text scrolling right spans columns -175 to 24 and is drawn from column 0.
TEST_F(MarqueePlacement, TextsComeInFromTheirEntryEdge) {
  struct Case {
    std::uint32_t direction;
    std::int32_t x;
    std::int32_t y;
    std::int32_t first_column;  // after one second at 1 pixel a frame (p = 25)
    std::int32_t first_row;
  };
  for (const Case& c : {Case{kScrollLeft, 1920, 500, 1894, 500},  // X = 1895, even 1894
                        Case{kScrollRight, 0, 500, 0, 500}, Case{kScrollUp, 900, 1080, 900, 1055},
                        Case{kScrollDown, 900, 0, 900, 0}}) {
    motion = {c.x, c.y, c.direction, 0, 0, 0, 100};
    EXPECT_EQ(At(0).place, MarqueePlace::kWaiting) << c.direction;
    const Placed later = At(25 * kFrame);
    ASSERT_EQ(later.place, MarqueePlace::kDrawn) << c.direction;
    EXPECT_EQ(later.area.target_x, c.first_column) << c.direction;
    EXPECT_EQ(later.area.target_y, c.first_row) << c.direction;
  }
}

// The text waits although x = 100 is already in view, and motion counts from the end of the delay:
// 10 frames after it p is 10, not 60.
TEST_F(MarqueePlacement, WaitsOutTheDelay) {
  motion.delay = 2000;
  EXPECT_EQ(At(0).place, MarqueePlace::kWaiting);
  EXPECT_EQ(At(19990000).place, MarqueePlace::kWaiting);
  const Placed moving = At(20000000 + 10 * kFrame);
  EXPECT_EQ(moving.place, MarqueePlace::kDrawn);
  EXPECT_EQ(moving.area.target_x, 90);
}

TEST_F(MarqueePlacement, EndsOnceTheTextHasLeftTheClip) {
  clip = {400, 0, 999, 1079};
  motion = {500, 50, kScrollLeft, 0, 0, 0, 100};
  EXPECT_EQ(At(0).place, MarqueePlace::kDrawn);
  EXPECT_EQ(At(298 * kFrame).place, MarqueePlace::kDrawn);  // X = 202: right edge at 401
  // 500 - 299 is 201, made even before the edge is tested; unrounded, column 400 would still be
  // inside the clip.
  EXPECT_EQ(At(299 * kFrame).place, MarqueePlace::kEnded);  // X = 200: right edge at 399
}

// Outside the clip means waiting on the entry side and ended on the exit side. Mixing them up
// would end this text before it was ever seen.
TEST_F(MarqueePlacement, ATextOutsideANarrowClipOnItsEntrySideHasNotComeInYet) {
  clip = {400, 0, 999, 1079};
  motion = {1900, 50, kScrollLeft, 0, 0, 0, 100};  // inside the frame, right of the clip
  EXPECT_EQ(At(0).place, MarqueePlace::kWaiting);
  const Placed in = At(902 * kFrame);  // X = 998
  EXPECT_EQ(in.place, MarqueePlace::kDrawn);
  EXPECT_EQ(in.area.target_x, 998);
  EXPECT_EQ(in.area.width, 2);
}

// The text covers columns 100 to 104, and 104 is the first of a pair. Its partner 105 must lie
// inside both the clip and the frame, or the odd column is dropped.
TEST_F(MarqueePlacement, AnOddWidthIsKeptWholeOnlyWithRoomForThePairsSecondPixel) {
  w = 5;
  motion = {100, 50, kScrollLeft, 0, 0, 0, 0};
  EXPECT_EQ(At(0).area.width, 5);
  clip = {0, 0, 104, 1079};  // the text ends on the clip's last column
  EXPECT_EQ(At(0).area.width, 4);
  clip = {0, 0, 102, 1079};  // clipped: made even
  EXPECT_EQ(At(0).area.width, 2);
  width = 105;  // an odd frame: its last column is half a macro-pixel
  clip = {0, 0, 1919, 1079};
  EXPECT_EQ(At(0).area.width, 4);
}

TEST_F(MarqueePlacement, ClipsOnEveryEdgeAndReadsTheSourceFromTheCorner) {
  clip = {200, 60, 1000, 80};
  motion = {150, 45, kScrollLeft, 0, 0, 0, 0};
  const Placed placed = At(0);
  ASSERT_EQ(placed.place, MarqueePlace::kDrawn);
  EXPECT_EQ(placed.area.target_x, 200);
  EXPECT_EQ(placed.area.target_y, 60);
  EXPECT_EQ(placed.area.source_x, 50);
  EXPECT_EQ(placed.area.source_y, 15);
  EXPECT_EQ(placed.area.width, 150);
  EXPECT_EQ(placed.area.height, 21);
}

// The edge the text would leave by first decides what p counts. At slope 500 it counts columns:
// 100 left, 50 down. At 5000 it counts rows: 100 down and 100 / 5 = 20 left.
TEST_F(MarqueePlacement, SlopesFollowTheAxisLeftFirst) {
  motion = {1000, 100, kScrollLeft, 500, 0, 0, 1000};  // Ld 980 x 1000 > 500 x Lm 1200
  Placed placed = At(10 * kFrame);                     // p = 100
  EXPECT_EQ(placed.area.target_x, 900);
  EXPECT_EQ(placed.area.target_y, 150);
  motion.slope = 5000;  // steep: the text leaves by the bottom first, p along the rows
  placed = At(10 * kFrame);
  EXPECT_EQ(placed.area.target_x, 980);
  EXPECT_EQ(placed.area.target_y, 200);
  motion.slope = std::numeric_limits<std::int32_t>::max();  // straight up
  placed = At(10 * kFrame);
  EXPECT_EQ(placed.area.target_x, 1000);
  EXPECT_EQ(placed.area.target_y, 0);
  EXPECT_EQ(placed.area.source_y, 0);
  EXPECT_EQ(At(12 * kFrame).area.source_y, 20);
}

// Motion is counted in whole frames, elapsed time over duration, so a duration of zero must be
// caught before the division.
TEST_F(MarqueePlacement, WithoutAFrameDurationNothingMoves) {
  MarqueeArea area{};
  std::optional<std::int64_t> start = kStart;
  for (const std::int64_t duration : {std::int64_t{0}, std::int64_t{-400000}}) {
    EXPECT_EQ(PlaceMarquee(motion, clip, {kStart + 4000000, duration, width, height}, w, h, &start,
                           &area),
              MarqueePlace::kWaiting);
  }
}

TEST_F(MarqueePlacement, ATextWithoutPixelsEnds) {
  w = 0;
  EXPECT_EQ(At(0).place, MarqueePlace::kEnded);
  w = 200;
  h = 0;
  EXPECT_EQ(At(0).place, MarqueePlace::kEnded);
}

TEST_F(MarqueePlacement, ExtremeValuesStayDefined) {
  const std::int32_t big = std::numeric_limits<std::int32_t>::max();
  const std::int32_t small = std::numeric_limits<std::int32_t>::min();
  for (std::uint32_t direction = 0; direction < 5; ++direction) {
    for (const std::int32_t slope : {big, small, big - 1, small + 1, 0, 1, -1}) {
      for (const std::uint32_t scroll_time : {0u, 1u, 0xFFFFFFFFu}) {
        motion = {big, small, direction, slope, 0, scroll_time, big};
        // Adding 2^60 to kStart still fits in 64 bits, so At() itself does not overflow. The
        // negative value stands for a frame earlier than the start.
        for (const std::int64_t elapsed :
             {std::int64_t{0}, std::int64_t{1} << 60, -(std::int64_t{1} << 60), kFrame}) {
          const Placed placed = At(elapsed);
          if (placed.place == MarqueePlace::kDrawn) {
            EXPECT_GE(placed.area.target_x, 0);
            EXPECT_LE(placed.area.target_x + placed.area.width, width);
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace kelvo::text
