/*
 * Drives a countdown schedule with made-up times instead of a clock. A test gives entries to
 * Replace, calls Advance with a time in milliseconds and compares the digits returned, often as
 * the text line made from them. Times are offsets from one fixed start, so the expected values can
 * be worked out by hand. The schedule keeps state between calls, so their order matters: an ended
 * entry is dropped by a later call, not at its end.
 */
#include "text/countdown_schedule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "text/clock_text.h"
#include "text/local_time_ms.h"

namespace kelvo::text {
namespace {

// Monday 11 April 2016, 09:03:07: the third value is the day of the week, the fourth the day of
// the month.
constexpr KelvoLocalTime kStart{2016, 4, 1, 11, 9, 3, 7, 0};

// Milliseconds of kStart, from the conversion the schedule itself uses.
std::int64_t StartMs() {
  return *LocalTimeMilliseconds(platform::LocalTime{kStart.year, kStart.month, kStart.dayOfWeek,
                                                    kStart.day, kStart.hour, kStart.minute,
                                                    kStart.second, kStart.milliseconds});
}

// An entry starting the given whole minutes after kStart (minutes below 50).
CountdownEntry EntryAt(int minutes_after, std::uint32_t seconds) {
  CountdownEntry entry{kStart, seconds};
  // Nothing carries into the hour, so the sum has to stay a valid minute: 3 + 1 gives 09:04:07.
  entry.start.minute = static_cast<std::uint16_t>(kStart.minute + minutes_after);
  return entry;
}

std::string Line(const CountdownDigits& digits) {
  return CountdownLineText(digits.hours, digits.minutes, digits.seconds);
}

TEST(CountdownSchedule, NinetySecondsCountDownToZeroAndStayThere) {
  CountdownSchedule schedule;
  const std::vector<CountdownEntry> entries = {EntryAt(0, 90)};
  schedule.Replace(entries);
  const std::int64_t s = StartMs();
  EXPECT_EQ(Line(schedule.Advance(s)), "00:01:30 ");
  EXPECT_EQ(Line(schedule.Advance(s + 1000)), "00:01:29 ");
  // 88500 ms are left, which round up to 89 s, so the line holds for the whole second.
  EXPECT_EQ(Line(schedule.Advance(s + 1500)), "00:01:29 ");
  EXPECT_EQ(Line(schedule.Advance(s + 60000)), "00:00:30 ");
  EXPECT_EQ(Line(schedule.Advance(s + 89999)), "00:00:01 ");
  EXPECT_EQ(Line(schedule.Advance(s + 90000)), "00:00:00 ");
  // At its exact end the entry is still current with nothing left, so last_now() keeps the time.
  // The next call drops it and last_now() goes back to 0.
  EXPECT_EQ(schedule.remaining(), 0);
  EXPECT_EQ(schedule.last_now(), s + 90000);
  EXPECT_EQ(Line(schedule.Advance(s + 91000)), "00:00:00 ");
  EXPECT_EQ(schedule.count(), 0u);
  EXPECT_EQ(schedule.last_now(), 0);
  EXPECT_EQ(Line(schedule.Advance(s + 3600000)), "00:00:00 ");
}

TEST(CountdownSchedule, AnEntryAnHourAheadShowsZerosUntilItBegins) {
  CountdownSchedule schedule;
  std::vector<CountdownEntry> ahead = {EntryAt(0, 600)};
  ahead[0].start.hour = static_cast<std::uint16_t>(kStart.hour + 1);
  schedule.Replace(ahead);
  const std::int64_t s = StartMs();
  EXPECT_EQ(Line(schedule.Advance(s)), "00:00:00 ");
  // Waiting is not ending: the entry is kept, and its 600 s count from its own start, not from the
  // first call.
  EXPECT_EQ(schedule.count(), 1u);
  EXPECT_EQ(Line(schedule.Advance(s + 3599999)), "00:00:00 ");
  EXPECT_EQ(Line(schedule.Advance(s + 3600000)), "00:10:00 ");
  EXPECT_EQ(Line(schedule.Advance(s + 3601000)), "00:09:59 ");
}

TEST(CountdownSchedule, BackToBackEntriesTakeOverAtTheNextTick) {
  CountdownSchedule schedule;
  CountdownEntry second = EntryAt(1, 60);
  second.start.second = static_cast<std::uint16_t>(kStart.second + 30);  // 90 s after kStart
  const std::vector<CountdownEntry> entries = {EntryAt(0, 90), second};
  schedule.Replace(entries);
  const std::int64_t s = StartMs();
  EXPECT_EQ(Line(schedule.Advance(s + 89000)), "00:00:01 ");
  // The first entry's end is also the second's start, yet this tick shows the first at zero with
  // both still held. One second later the first is gone and the second shows 59 s, not 60.
  EXPECT_EQ(Line(schedule.Advance(s + 90000)), "00:00:00 ");
  EXPECT_EQ(schedule.count(), 2u);
  EXPECT_EQ(Line(schedule.Advance(s + 91000)), "00:00:59 ");
  EXPECT_EQ(schedule.count(), 1u);
  EXPECT_EQ(Line(schedule.Advance(s + 150000)), "00:00:00 ");
  EXPECT_EQ(Line(schedule.Advance(s + 151000)), "00:00:00 ");
  EXPECT_EQ(schedule.count(), 0u);
}

TEST(CountdownSchedule, RoundsTheTimeLeftUpToWholeSeconds) {
  struct Case {
    std::uint32_t seconds;
    std::int64_t elapsed;  // milliseconds since the entry began
    std::int64_t remaining;
    const char* line;
  };
  // The digits stop at 99:59:59 while remaining() keeps the true value. In the third case 3599001
  // ms round up to 3600 s, so one millisecond decides between 59:59 and a full hour.
  const Case cases[] = {
      {1, 999, 1, "00:00:01 "},
      {3600, 1000, 3599000, "00:59:59 "},
      {3600, 999, 3599001, "01:00:00 "},
      {360000, 0, 360000000, "99:59:59 "},    // 100 hours
      {4000000, 0, 4000000000, "99:59:59 "},  // more than 2^32 milliseconds
      {4294967295u, 0, 4294967295000, "99:59:59 "},
  };
  for (const Case& c : cases) {
    // A running period outlives Replace, so each case needs a schedule of its own.
    CountdownSchedule schedule;
    const std::vector<CountdownEntry> entries = {EntryAt(0, c.seconds)};
    schedule.Replace(entries);
    const CountdownDigits digits = schedule.Advance(StartMs() + c.elapsed);
    EXPECT_EQ(schedule.remaining(), c.remaining) << c.seconds;
    EXPECT_EQ(Line(digits), c.line) << c.seconds;
  }
}

TEST(CountdownSchedule, ALongPeriodEndsAfterItsFullLength) {
  CountdownSchedule schedule;
  const std::vector<CountdownEntry> entries = {EntryAt(0, 5000000)};  // 57 days
  schedule.Replace(entries);
  const std::int64_t s = StartMs();
  // The product, 5000000000, does not fit in 32 bits.
  const std::int64_t length = std::int64_t{5000000} * 1000;
  schedule.Advance(s);
  EXPECT_EQ(schedule.Advance(s + length - 1000), (CountdownDigits{0, 0, 1}));
  // A new computation from the schedule alone, as after the running value was lost.
  CountdownSchedule fresh;
  fresh.Replace(entries);
  EXPECT_EQ(fresh.Advance(s + length - 1000), (CountdownDigits{0, 0, 1}));
  EXPECT_EQ(fresh.Advance(s + length + 1000), CountdownDigits{});
}

TEST(CountdownSchedule, ANewScheduleWaitsForTheRunningPeriodToEnd) {
  CountdownSchedule schedule;
  const std::vector<CountdownEntry> first = {EntryAt(0, 90)};
  schedule.Replace(first);
  const std::int64_t s = StartMs();
  EXPECT_EQ(Line(schedule.Advance(s + 30000)), "00:01:00 ");
  const std::vector<CountdownEntry> second = {EntryAt(0, 600)};
  // The running 90 s go on: 31 s in, 59 are left, where the new entry would show 00:09:29. It
  // takes over afterwards from its own start: 600 - 91 = 509 s, which is 00:08:29.
  schedule.Replace(second);
  EXPECT_EQ(Line(schedule.Advance(s + 31000)), "00:00:59 ");
  EXPECT_EQ(Line(schedule.Advance(s + 90000)), "00:00:00 ");
  EXPECT_EQ(Line(schedule.Advance(s + 91000)), "00:08:29 ");
}

TEST(CountdownSchedule, KeepsAtMostOneHundredEntries) {
  std::vector<CountdownEntry> entries;
  for (int i = 0; i < 150; ++i) {
    CountdownEntry entry = EntryAt(0, 1);
    entry.start.year = static_cast<std::uint16_t>(2017 + i);
    entries.push_back(entry);
  }
  CountdownSchedule schedule;
  schedule.Replace(entries);
  EXPECT_EQ(schedule.count(), 100u);
  // The last entry kept starts in 2116; past its end the schedule is empty.
  schedule.Advance(StartMs() + std::int64_t{200} * 366 * 86400000);
  // One Advance drops all the ended entries, not one a call.
  EXPECT_EQ(schedule.count(), 0u);
}

TEST(CountdownSchedule, EntriesWithoutAValidStartAreDropped) {
  CountdownEntry bad = EntryAt(0, 600);
  bad.start.month = 13;
  CountdownEntry february = EntryAt(0, 600);
  february.start.month = 2;
  february.start.day = 30;
  const std::vector<CountdownEntry> entries = {bad, february, EntryAt(0, 90)};
  CountdownSchedule schedule;
  schedule.Replace(entries);
  // Of the three entries just the last can give this line: 90 - 10 = 80 s.
  EXPECT_EQ(Line(schedule.Advance(StartMs() + 10000)), "00:01:20 ");
  EXPECT_EQ(schedule.count(), 1u);
}

TEST(CountdownSchedule, ATimeBefore1970IsNoRunningPeriod) {
  CountdownSchedule schedule;
  EXPECT_EQ(schedule.Advance(-5000), CountdownDigits{});
  EXPECT_EQ(schedule.remaining(), 0);
  const std::vector<CountdownEntry> entries = {EntryAt(0, 90)};
  schedule.Replace(entries);
  EXPECT_EQ(schedule.Advance(-5000), CountdownDigits{});
  EXPECT_EQ(schedule.count(), 1u);
}

}  // namespace
}  // namespace kelvo::text
