/*
 * Turns a local date and time into milliseconds since 1970: fields out of range are refused, then
 * whole days are counted and the time of day is added.
 */
#include "text/local_time_ms.h"

namespace kelvo::text {
namespace {

constexpr bool IsLeapYear(std::int64_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

constexpr int DaysInMonth(std::int64_t year, int month) {
  constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 to the given date of the proleptic Gregorian calendar.
constexpr std::int64_t DaysSinceEpoch(std::int64_t year, int month, int day) {
  // January and February count towards the previous year, which puts the leap day at the year's
  // end.
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t year_of_era = year - era * 400;
  // March is month 0 here: 1 March gives 2 / 5 + 0 = 0 and 1 April gives 155 / 5 + 0 = 31.
  const std::int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t day_of_era =
      year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  // 400 Gregorian years have 146097 days.
  return era * 146097 + day_of_era - 719468;
}

static_assert(DaysSinceEpoch(1970, 1, 1) == 0);
static_assert(DaysSinceEpoch(2000, 3, 1) == 11017);

}  // namespace

std::optional<std::int64_t> LocalTimeMilliseconds(const platform::LocalTime& time) {
  // The month is tested before DaysInMonth uses it as a table index.
  if (time.year < 1601 || time.year > 30827 || time.month < 1 || time.month > 12 || time.day < 1 ||
      time.day > DaysInMonth(time.year, time.month) || time.hour > 23 || time.minute > 59 ||
      time.second > 59 || time.milliseconds > 999) {
    return std::nullopt;
  }
  const std::int64_t days = DaysSinceEpoch(time.year, time.month, time.day);
  const std::int64_t seconds =
      days * 86400 + std::int64_t{time.hour} * 3600 + std::int64_t{time.minute} * 60 + time.second;
  return seconds * 1000 + time.milliseconds;
}

}  // namespace kelvo::text
