/*
 * Checks the system clock's readings for order and range, then that a TestClock replaces them for
 * as long as it lives.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include "support/test_clock.h"

namespace kelvo::platform {
namespace {

TEST(Clock, SystemTickCountNeverGoesBack) {
  const std::uint64_t first = SystemTickMilliseconds();
  std::uint64_t previous = first;
  for (int i = 0; i < 1000; ++i) {
    const std::uint64_t now = SystemTickMilliseconds();
    ASSERT_GE(now, previous);
    previous = now;
  }
}

TEST(Clock, SystemLocalTimeIsADate) {
  const LocalTime now = SystemNow();
  EXPECT_GE(now.year, 2020);
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
  EXPECT_GE(now.day, 1);
  EXPECT_LE(now.day, 31);
  EXPECT_LE(now.dayOfWeek, 6);
  EXPECT_LE(now.hour, 23);
  EXPECT_LE(now.minute, 59);
  // 60 leaves room for a leap second.
  EXPECT_LE(now.second, 60);
  EXPECT_LE(now.milliseconds, 999);
}

// Sources nest: when inner is destroyed the outer clock's 42 is back, and after that the system's.
TEST(Clock, AnInstalledSourceReplacesTheSystemClockUntilItGoes) {
  {
    testing::TestClock clock(42);
    LocalTime time{};
    time.year = 1999;
    clock.SetLocalTime(time);
    EXPECT_EQ(TickMilliseconds(), 42u);
    EXPECT_EQ(Now().year, 1999);
    {
      testing::TestClock inner(7);
      EXPECT_EQ(TickMilliseconds(), 7u);
    }
    EXPECT_EQ(TickMilliseconds(), 42u);
  }
  // The installed year was 1999, so 2020 or later can't come from the test clock.
  EXPECT_GE(Now().year, 2020);
}

}  // namespace
}  // namespace kelvo::platform
