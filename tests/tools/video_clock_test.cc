/*
 * Checks the calendar arithmetic behind clock overlays and the clock that follows the video
 * instead of the machine. ParseCivilTime turns text into a CivilTime, AddMilliseconds moves it
 * forward and adds the weekday, and VideoClock offers the result to the library through a record
 * of callbacks. The arithmetic is tested first with fixed dates and then against the C library,
 * and the clock last, since its local time is a start time plus the current frame time.
 */
#include "video_clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "civil_time.h"

namespace kelvo_overlay {
namespace {

TEST(CivilTime, ParsesDatesAndTimesOfDay) {
  struct Good {
    const char* text;
    CivilTime time;
  };
  // The rows take in both ends of the accepted years, 1601 and 9999, and two leap days. 2000 is a
  // leap year because it divides by 400; 1900, among the bad dates below, is not.
  for (const Good& good : std::vector<Good>{{"2024-02-29 23:59:59", {2024, 2, 29, 23, 59, 59}},
                                            {"1601-01-01 00:00:00", {1601, 1, 1, 0, 0, 0}},
                                            {"9999-12-31 12:30:05", {9999, 12, 31, 12, 30, 5}},
                                            {"2000-02-29 08:00:00", {2000, 2, 29, 8, 0, 0}}}) {
    CivilTime parsed;
    EXPECT_EQ(ParseCivilTime(good.text, parsed), "") << good.text;
    EXPECT_EQ(parsed, good.time) << good.text;
  }
  for (const char* bad :
       {"2023-02-29 00:00:00", "1900-02-29 00:00:00", "2024-13-01 00:00:00", "2024-00-10 00:00:00",
        "2024-04-31 00:00:00", "2024-01-01 24:00:00", "2024-01-01 00:60:00", "2024-01-01 00:00:60",
        "1600-12-31 23:59:59", "2024-01-01T00:00:00", "2024-1-01 00:00:00", "2024-01-01 00:00",
        "2024-01-01 00:00:00 ", "+024-01-01 00:00:00", ""}) {
    // The starting values belong to no row, so the check after the parse shows that a refused text
    // leaves the result untouched.
    CivilTime parsed{1, 2, 3, 4, 5, 6};
    EXPECT_NE(ParseCivilTime(bad, parsed), "") << bad;
    EXPECT_EQ(parsed, (CivilTime{1, 2, 3, 4, 5, 6})) << bad;
  }
}

TEST(CivilTime, AddsMillisecondsAcrossDaysMonthsAndYears) {
  struct Case {
    CivilTime start;
    std::uint64_t milliseconds;
    KelvoLocalTime expected;  // year, month, day of week, day, hour, minute, second, ms
  };
  // Weekdays count from Sunday as 0. The row with 90061001 ms adds one day, one hour, one minute,
  // one second and one millisecond, taking 10:00:00 on the 23rd to 11:01:01.001 on the 24th.
  // UINT64_MAX checks that the sum stops at the end of 9999 and does not wrap around to an early
  // date.
  const std::vector<Case> cases = {
      {{2024, 1, 1, 0, 0, 0}, 0, {2024, 1, 1, 1, 0, 0, 0, 0}},            // a Monday
      {{2024, 2, 28, 23, 59, 59}, 1500, {2024, 2, 4, 29, 0, 0, 0, 500}},  // leap day, Thursday
      {{2023, 2, 28, 23, 59, 59}, 1000, {2023, 3, 3, 1, 0, 0, 0, 0}},     // no leap day
      {{2023, 12, 31, 23, 59, 58}, 2999, {2024, 1, 1, 1, 0, 0, 0, 999}},  // new year
      {{1970, 1, 1, 0, 0, 0}, 86'400'000, {1970, 1, 5, 2, 0, 0, 0, 0}},   // a Friday
      {{1601, 1, 1, 0, 0, 0}, 3'723'004, {1601, 1, 1, 1, 1, 2, 3, 4}},    // a Monday
      {{2026, 12, 23, 10, 0, 0}, 90'061'001, {2026, 12, 4, 24, 11, 1, 1, 1}},
      // Past the last second of 9999 the time stays there.
      {{9999, 12, 31, 23, 59, 59}, 5000, {9999, 12, 5, 31, 23, 59, 59, 999}},
      {{2000, 1, 1, 0, 0, 0}, UINT64_MAX, {9999, 12, 5, 31, 23, 59, 59, 999}},
  };
  for (const Case& test : cases) {
    const KelvoLocalTime got = AddMilliseconds(test.start, test.milliseconds);
    SCOPED_TRACE(std::to_string(test.start.year) + "-" + std::to_string(test.start.month) + "-" +
                 std::to_string(test.start.day) + " + " + std::to_string(test.milliseconds));
    EXPECT_EQ(got.year, test.expected.year);
    EXPECT_EQ(got.month, test.expected.month);
    EXPECT_EQ(got.dayOfWeek, test.expected.dayOfWeek);
    EXPECT_EQ(got.day, test.expected.day);
    EXPECT_EQ(got.hour, test.expected.hour);
    EXPECT_EQ(got.minute, test.expected.minute);
    EXPECT_EQ(got.second, test.expected.second);
    EXPECT_EQ(got.milliseconds, test.expected.milliseconds);
  }
}

TEST(CivilTime, DayOfWeekMatchesTheCLibrary) {
  // Every 37th day over several centuries, checked against timegm's own weekday.
  for (std::uint64_t day = 0; day < 200'000; day += 37) {
    // 200000 days reach from 1700 into 2247. A step of 37 days moves the weekday on by two, so all
    // seven come up.
    const KelvoLocalTime got = AddMilliseconds(CivilTime{1700, 3, 1, 0, 0, 0}, day * 86'400'000);
    std::tm civil{};
    // std::tm counts years from 1900 and months from 0.
    civil.tm_year = got.year - 1900;
    civil.tm_mon = got.month - 1;
    civil.tm_mday = got.day;
    // timegm carries an impossible date over into a real one, such as 31 April into 1 May, which
    // is why the day is compared again below.
    const std::time_t seconds = timegm(&civil);
    std::tm back{};
    ASSERT_NE(gmtime_r(&seconds, &back), nullptr);
    ASSERT_EQ(got.dayOfWeek, back.tm_wday) << got.year << "-" << got.month << "-" << got.day;
    ASSERT_EQ(back.tm_mday, got.day);  // a real date: timegm did not move it
  }
}

TEST(VideoClock, ItsRecordReadsTheFrameTimeAndNeverGoesBack) {
  VideoClock clock(CivilTime{2025, 6, 30, 23, 59, 58});
  // The record is taken once, before any frame time is set, so the later readings show that it
  // follows the clock and is no snapshot. The clock has to outlive it.
  const KelvoTimeSource source = clock.record();
  ASSERT_NE(source.tickMilliseconds, nullptr);
  ASSERT_NE(source.localTime, nullptr);
  EXPECT_EQ(source.tickMilliseconds(source.context), 0u);
  clock.SetFrameTime(2'040);
  EXPECT_EQ(source.tickMilliseconds(source.context), 2'040u);
  KelvoLocalTime local{};
  // 2040 ms after 23:59:58 is 40 ms past midnight, which also carries June into July.
  source.localTime(source.context, &local);
  EXPECT_EQ(local.month, 7);
  EXPECT_EQ(local.day, 1);
  EXPECT_EQ(local.hour, 0);
  EXPECT_EQ(local.second, 0);
  EXPECT_EQ(local.milliseconds, 40);
  clock.SetFrameTime(1'000);  // an earlier frame time keeps the later one
  EXPECT_EQ(source.tickMilliseconds(source.context), 2'040u);
}

}  // namespace
}  // namespace kelvo_overlay
