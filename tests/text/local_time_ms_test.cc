/*
 * Checks the conversion of a calendar time to signed milliseconds since 1970: known instants
 * first, then even spacing of days across leap and common years, then the limits of what is
 * accepted. A time that does not exist gives an empty optional, which the day walk also uses to
 * find the ends of months.
 */
#include "text/local_time_ms.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace kelvo::text {
namespace {

// The day of the week is left at 0 whatever the date, so the expected results also show that it
// plays no part.
platform::LocalTime At(int year, int month, int day, int hour, int minute, int second,
                       int milliseconds = 0) {
  return platform::LocalTime{static_cast<std::uint16_t>(year),
                             static_cast<std::uint16_t>(month),
                             0,
                             static_cast<std::uint16_t>(day),
                             static_cast<std::uint16_t>(hour),
                             static_cast<std::uint16_t>(minute),
                             static_cast<std::uint16_t>(second),
                             static_cast<std::uint16_t>(milliseconds)};
}

TEST(LocalTimeMilliseconds, CountsFromTheStartOf1970) {
  // Seconds of the Unix time scale, as the C library's timegm gives them.
  struct Case {
    platform::LocalTime time;
    std::int64_t unix_seconds;
  };
  // Times before 1970 are negative, and the last case is one second past the largest signed 32-bit
  // count.
  const Case cases[] = {
      {At(1970, 1, 1, 0, 0, 0), 0},
      {At(2016, 4, 11, 9, 3, 7), 1460365387},
      {At(2000, 2, 29, 23, 59, 59), 951868799},
      {At(1601, 1, 1, 0, 0, 0), -11644473600},  // the first day of the Windows file time
      {At(2038, 1, 19, 3, 14, 8), 2147483648},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LocalTimeMilliseconds(c.time), c.unix_seconds * 1000) << c.unix_seconds;
  }
  EXPECT_EQ(LocalTimeMilliseconds(At(1970, 1, 1, 0, 0, 1, 999)), 1999);
}

TEST(LocalTimeMilliseconds, ConsecutiveDaysLie86400SecondsApart) {
  // 1900 and 2100 are common years although divisible by 4, while 2000 is a leap year. 30826 is
  // the highest year usable here, because its last day needs 30827, the last year accepted.
  for (int year : {1601, 1899, 1900, 1999, 2000, 2023, 2024, 2100, 30826}) {
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= 31; ++day) {
        const auto today = LocalTimeMilliseconds(At(year, month, day, 12, 0, 0));
        if (!today) {
          continue;
        }
        // If day + 1 is refused, the month is over and the next day is the first of the following
        // month or year. For 28 February 1900 the 29th is refused, so 1 March is compared.
        auto tomorrow = LocalTimeMilliseconds(At(year, month, day + 1, 12, 0, 0));
        if (!tomorrow) {
          tomorrow = month == 12 ? LocalTimeMilliseconds(At(year + 1, 1, 1, 12, 0, 0))
                                 : LocalTimeMilliseconds(At(year, month + 1, 1, 12, 0, 0));
        }
        ASSERT_TRUE(tomorrow) << year << "-" << month << "-" << day;
        EXPECT_EQ(*tomorrow - *today, 86400000) << year << "-" << month << "-" << day;
      }
    }
  }
}

TEST(LocalTimeMilliseconds, RefusesWhatTheFileTimeConversionRefuses) {
  // Each entry breaks one limit and keeps the other fields valid, so a refusal points to a single
  // check. A second of 60 is refused too, so leap seconds cannot be expressed.
  const platform::LocalTime refused[] = {
      At(1600, 12, 31, 23, 59, 59), At(30828, 1, 1, 0, 0, 0),  At(2016, 0, 1, 0, 0, 0),
      At(2016, 13, 1, 0, 0, 0),     At(2016, 4, 0, 0, 0, 0),   At(2016, 4, 31, 0, 0, 0),
      At(2015, 2, 29, 0, 0, 0),     At(1900, 2, 29, 0, 0, 0),  At(2016, 4, 11, 24, 0, 0),
      At(2016, 4, 11, 0, 60, 0),    At(2016, 4, 11, 0, 0, 60), At(2016, 4, 11, 0, 0, 0, 1000),
  };
  for (const platform::LocalTime& time : refused) {
    EXPECT_EQ(LocalTimeMilliseconds(time), std::nullopt)
        << time.year << "-" << time.month << "-" << time.day << " " << time.hour << ":"
        << time.minute << ":" << time.second << "." << time.milliseconds;
  }
  EXPECT_TRUE(LocalTimeMilliseconds(At(2000, 2, 29, 0, 0, 0)));
  EXPECT_TRUE(LocalTimeMilliseconds(At(30827, 12, 31, 23, 59, 59, 999)));
}

}  // namespace
}  // namespace kelvo::text
