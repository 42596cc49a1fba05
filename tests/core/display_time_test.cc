/*
 * Drives DisplayTime with a settable millisecond clock and checks what is shown, how many seconds
 * remain and when Expire hides the overlay. Time is counted in whole seconds: the second in which
 * a duration is set plus the duration gives the expiry, and the remaining time is the expiry less
 * the current second. Reading the remaining time hides nothing; a call to Expire does that once
 * the expiry second is reached. An endless duration stands outside this count and reads as -1.
 */
#include "core/display_time.h"

#include <gtest/gtest.h>

#include "kelvo/codes.h"
#include "support/test_clock.h"

namespace kelvo {
namespace {

using testing::TestClock;

TEST(DisplayTime, StartsHidden) {
  TestClock clock(5000);
  DisplayTime time;
  EXPECT_EQ(time.shown(), 0);
  EXPECT_EQ(time.Remaining(), 0);
  // True means hidden after the call, so an overlay that was never shown answers true as well.
  EXPECT_TRUE(time.Expire());
}

TEST(DisplayTime, FiveSecondsCountDownAndHideAtTheirSecond) {
  TestClock clock(1000400);
  DisplayTime time;
  time.SetDuration(5);
  // 1000400 ms lies in second 1000, and 1000 + 5 = 1005; the 400 ms are dropped.
  EXPECT_EQ(time.expiry(), 1005u);
  EXPECT_EQ(time.Remaining(), 5);
  clock.Set(1004999);
  EXPECT_EQ(time.Remaining(), 1);
  EXPECT_FALSE(time.Expire());
  clock.Set(1005000);
  EXPECT_EQ(time.Remaining(), 0);
  EXPECT_TRUE(time.Expire());
  EXPECT_EQ(time.shown(), 0);
  EXPECT_EQ(time.expiry(), 0u);
  clock.Set(1006000);
  EXPECT_EQ(time.Remaining(), 0);
}

TEST(DisplayTime, RemainingGoesNegativeUntilAnExpiryTest) {
  TestClock clock(1000000);
  DisplayTime time;
  time.SetDuration(2);
  clock.Set(1004500);
  // The expiry is second 1002 and the clock is in second 1004, so 1002 - 1004 = -2. The count
  // returns to 0 when Expire hides the overlay.
  EXPECT_EQ(time.Remaining(), -2);
  EXPECT_TRUE(time.Expire());
  EXPECT_EQ(time.Remaining(), 0);
}

TEST(DisplayTime, EndlessAfterFiveKeepsTheExpiryAndNeverHides) {
  TestClock clock(1000400);
  DisplayTime time;
  time.SetDuration(5);
  time.SetDuration(DURATION_ENDLESS);
  EXPECT_EQ(time.Remaining(), -1);
  // The old expiry stays stored, but endless goes before it: Expire leaves the overlay shown long
  // after second 1005.
  EXPECT_EQ(time.expiry(), 1005u);
  clock.Set(900000000);
  EXPECT_FALSE(time.Expire());
  EXPECT_EQ(time.Remaining(), -1);
}

TEST(DisplayTime, ZeroOnAHiddenOverlayKeepsItHidden) {
  TestClock clock(7000);
  DisplayTime time;
  time.SetDuration(0);
  EXPECT_EQ(time.shown(), 0);
  EXPECT_EQ(time.Remaining(), 0);
}

TEST(DisplayTime, ZeroHidesAShownOverlay) {
  TestClock clock(7000);
  DisplayTime time;
  time.SetDuration(DURATION_ENDLESS);
  time.SetDuration(0);
  EXPECT_EQ(time.shown(), 0);
  EXPECT_FALSE(time.endless());
  EXPECT_EQ(time.Remaining(), 0);
}

// n seconds hide at the first test at which the whole-second count has advanced by n: after
// between n - 1 and n seconds, depending on where in its second the duration was set.
struct HideCase {
  std::uint64_t set_at_ms;
  std::int32_t seconds;
  // The last millisecond before the expiry second. Set at 59999 ms for 60 s, the expiry is second
  // 59 + 60 = 119, so this is 118999.
  std::uint64_t last_shown_ms;
};

class DisplayTimeHides : public ::testing::TestWithParam<HideCase> {};

TEST_P(DisplayTimeHides, AtTheFirstTestOfTheTargetSecond) {
  const HideCase& c = GetParam();
  TestClock clock(c.set_at_ms);
  DisplayTime time;
  time.SetDuration(c.seconds);
  clock.Set(c.last_shown_ms);
  EXPECT_FALSE(time.Expire());
  clock.Set(c.last_shown_ms + 1);
  EXPECT_TRUE(time.Expire());
}

INSTANTIATE_TEST_SUITE_P(Durations, DisplayTimeHides,
                         ::testing::Values(HideCase{1000000, 3, 1002999},  // 3 s
                                           HideCase{1000999, 3, 1002999},  // 2.001 s
                                           HideCase{0, 1, 999}, HideCase{59999, 60, 118999}));

TEST(DisplayTime, NegativeDurationShowsUntilTheFirstTest) {
  TestClock clock(1000000);
  DisplayTime time;
  time.SetDuration(-5);
  EXPECT_EQ(time.shown(), 1);
  EXPECT_EQ(time.Remaining(), -5);
  // The expiry, 1000 - 5 = 995, has already passed when the duration is set, yet the overlay
  // counts as shown until this call.
  EXPECT_TRUE(time.Expire());
}

// A 32-bit millisecond tick count wraps after 49.7 days, and its second scale jumps from
// 4294967 back to 0. The display time keeps counting across that point.
TEST(DisplayTime, CountsAcrossTheThirtyTwoBitTickWrap) {
  const std::uint64_t wrap = std::uint64_t{1} << 32;
  // The clock starts in second 4294965, so the expiry is 4294970. At wrap + 2500 it is in second
  // 4294969, one short of that, and at wrap + 3800 in second 4294971.
  TestClock clock(wrap - 2000);
  DisplayTime time;
  time.SetDuration(5);
  EXPECT_EQ(time.Remaining(), 5);
  clock.Set(wrap + 2500);
  EXPECT_EQ(time.Remaining(), 1);
  EXPECT_FALSE(time.Expire());
  clock.Set(wrap + 3800);
  EXPECT_TRUE(time.Expire());
  EXPECT_EQ(time.Remaining(), 0);
}

TEST(DisplayTime, ShowFlagWithoutDurationHidesAtTheFirstTest) {
  TestClock clock(1000000);
  DisplayTime time;
  time.SetShown(1);
  EXPECT_EQ(time.shown(), 1);
  EXPECT_TRUE(time.Expire());
  EXPECT_EQ(time.shown(), 0);
}

TEST(DisplayTime, ShowFlagZeroClearsEndlessAndExpiry) {
  TestClock clock(1000000);
  DisplayTime time;
  // Leaves an expiry of second 1030 behind the endless setting, so that the show flag has both to
  // clear.
  time.SetDuration(30);
  time.SetDuration(DURATION_ENDLESS);
  time.SetShown(0);
  EXPECT_EQ(time.shown(), 0);
  EXPECT_FALSE(time.endless());
  EXPECT_EQ(time.expiry(), 0u);
}

TEST(DisplayTime, ShowFlagKeepsAnEndlessDuration) {
  TestClock clock(1000000);
  DisplayTime time;
  time.SetDuration(DURATION_ENDLESS);
  time.SetShown(2);
  EXPECT_EQ(time.shown(), 2);
  EXPECT_EQ(time.Remaining(), -1);
}

}  // namespace
}  // namespace kelvo
