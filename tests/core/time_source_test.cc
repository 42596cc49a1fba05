/*
 * Checks that TimeSource reads ticks and local time from the platform clock until Set gives it
 * host functions, and that it then calls those with the host's context. The two functions are
 * replaced independently of each other.
 */
#include "core/time_source.h"

#include <gtest/gtest.h>

#include "support/test_clock.h"

namespace kelvo {
namespace {

void WriteLocalTime(void* context, KelvoLocalTime* time) {
  *time = *static_cast<const KelvoLocalTime*>(context);
}

// The value is above 2^32, so a tick count cut to 32 bits on its way would not compare equal.
std::uint64_t ReadTicks(void* /*context*/) { return 123456789012ull; }

TEST(TimeSource, ReadsThePlatformClockUntilAHostGivesOne) {
  testing::TestClock clock(4242);
  clock.SetLocalTime({2026, 12, 3, 23, 10, 20, 30, 400});
  const TimeSource source;
  EXPECT_EQ(source.TickMilliseconds(), 4242u);
  EXPECT_EQ(source.Now().minute, 20);
}

TEST(TimeSource, CallsTheHostFunctionsWithTheirContext) {
  testing::TestClock clock(4242);
  // The eight values all differ, so two fields swapped in the conversion to the platform's time
  // would show.
  KelvoLocalTime host_time{2031, 7, 5, 19, 23, 59, 58, 999};
  TimeSource source;
  source.Set({&ReadTicks, &WriteLocalTime, &host_time});
  EXPECT_EQ(source.TickMilliseconds(), 123456789012ull);
  const platform::LocalTime now = source.Now();
  EXPECT_EQ(now.year, 2031);
  EXPECT_EQ(now.month, 7);
  EXPECT_EQ(now.dayOfWeek, 5);
  EXPECT_EQ(now.day, 19);
  EXPECT_EQ(now.hour, 23);
  EXPECT_EQ(now.minute, 59);
  EXPECT_EQ(now.second, 58);
  EXPECT_EQ(now.milliseconds, 999);
}

TEST(TimeSource, ANullFunctionFallsBackForItsValueAlone) {
  testing::TestClock clock(4242);
  clock.SetLocalTime({2026, 12, 3, 23, 10, 20, 30, 400});
  TimeSource source;
  source.Set({&ReadTicks, nullptr, nullptr});
  EXPECT_EQ(source.TickMilliseconds(), 123456789012ull);
  EXPECT_EQ(source.Now().year, 2026);
}

}  // namespace
}  // namespace kelvo
