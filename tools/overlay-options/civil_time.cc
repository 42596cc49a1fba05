/*
 * Turns typed text into a checked CivilTime, and a CivilTime plus a span of milliseconds into a
 * KelvoLocalTime with its weekday. The arithmetic runs through one number, the seconds since
 * 1970-01-01: DaysFromCivil takes a date to it and CivilFromDays takes it back. Both count years
 * from 1 March in eras of 400 years, so the leap day falls at the end of a year. LocalTimeOf asks
 * a caller's time source first and otherwise sends the system's local time through the same
 * arithmetic.
 */
#include "civil_time.h"

#include <ctime>

#include "terminal_text.h"

namespace kelvo_overlay {
namespace {

constexpr int kFirstYear = 1601;
constexpr int kLastYear = 9999;
constexpr std::int64_t kSecondsPerDay = 86'400;

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  // The month must be 1 to 12, since it indexes the table directly.
  constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 to the date (negative before it), for the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(int year, int month, int day) {
  // January and February count as months 10 and 11 of the year before, so a leap day can't shift
  // the months after it.
  const std::int64_t shifted_year = month <= 2 ? year - 1 : year;
  // Division rounds toward zero, so 399 is taken off first to round negative years down.
  const std::int64_t era = (shifted_year >= 0 ? shifted_year : shifted_year - 399) / 400;
  const std::int64_t year_of_era = shifted_year - era * 400;
  // The fraction gives the days before a month counted from March: April (1) gives 155 / 5 = 31
  // and May (2) gives 308 / 5 = 61.
  const std::int64_t day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const std::int64_t day_of_era =
      year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  // An era has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For 1970-01-01
  // the era is 4 and day_of_era 135080, so 584388 + 135080 - 719468 = 0.
  return era * 146'097 + day_of_era - 719'468;
}

// The date of a day counted from 1970-01-01.
void CivilFromDays(std::int64_t days, int& year, int& month, int& day) {
  days += 719'468;
  const std::int64_t era = (days >= 0 ? days : days - 146'096) / 146'097;
  const std::int64_t day_of_era = days - era * 146'097;
  // Takes out the leap days so that 365 divides evenly. On an era's last day, 146096, this is
  // (146096 - 100 + 4 - 1) / 365 = 399; without the last term it would be year 400.
  const std::int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36'524 - day_of_era / 146'096) / 365;
  const std::int64_t day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  // Inverts the month formula of DaysFromCivil: day 306 gives 1532 / 153 = 10, which is January,
  // and the next line gives day 1.
  const std::int64_t shifted_month = (5 * day_of_year + 2) / 153;
  day = static_cast<int>(day_of_year - (153 * shifted_month + 2) / 5 + 1);
  month = static_cast<int>(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
  year = static_cast<int>(year_of_era + era * 400 + (month <= 2 ? 1 : 0));
}

// Reads exactly digits decimal digits at text[at].
bool ReadDigits(std::string_view text, std::size_t at, std::size_t digits, int& value) {
  if (at + digits > text.size()) {
    return false;
  }
  value = 0;
  for (std::size_t index = at; index < at + digits; ++index) {
    // Signs and spaces fail here too. On failure value may hold the digits read so far.
    if (text[index] < '0' || text[index] > '9') {
      return false;
    }
    value = value * 10 + (text[index] - '0');
  }
  return true;
}

}  // namespace

std::string ParseCivilTime(std::string_view text, CivilTime& time) {
  // YYYY-MM-DD HH:MM:SS: 19 characters with the separators at fixed places.
  constexpr std::size_t kLength = 19;
  CivilTime parsed;
  // The length is tested first, so the fixed indexes after it stay inside the text.
  const bool shaped = text.size() == kLength && text[4] == '-' && text[7] == '-' &&
                      text[10] == ' ' && text[13] == ':' && text[16] == ':' &&
                      ReadDigits(text, 0, 4, parsed.year) && ReadDigits(text, 5, 2, parsed.month) &&
                      ReadDigits(text, 8, 2, parsed.day) && ReadDigits(text, 11, 2, parsed.hour) &&
                      ReadDigits(text, 14, 2, parsed.minute) &&
                      ReadDigits(text, 17, 2, parsed.second);
  if (!shaped) {
    return Quoted(text) + " is not \"YYYY-MM-DD HH:MM:SS\"";
  }
  // The month is checked before DaysInMonth uses it as an index. 1900-02-29 fails here, while
  // 2000-02-29 passes.
  if (parsed.year < kFirstYear || parsed.year > kLastYear || parsed.month < 1 ||
      parsed.month > 12 || parsed.day < 1 || parsed.day > DaysInMonth(parsed.year, parsed.month) ||
      parsed.hour > 23 || parsed.minute > 59 || parsed.second > 59) {
    return Quoted(text) + " is no real date and time of day";
  }
  // Written after every check, so a refused text leaves the caller's time as it was.
  time = parsed;
  return {};
}

CivilTime CurrentLocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) {
    return {};
  }
  // std::tm counts years from 1900 and months from 0.
  return CivilTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                   local.tm_hour,        local.tm_min,     local.tm_sec};
}

KelvoLocalTime AddMilliseconds(const CivilTime& start, std::uint64_t milliseconds) {
  const std::int64_t start_seconds =
      DaysFromCivil(start.year, start.month, start.day) * kSecondsPerDay +
      std::int64_t{start.hour} * 3600 + std::int64_t{start.minute} * 60 + start.second;
  const std::int64_t last_seconds =
      DaysFromCivil(kLastYear, 12, 31) * kSecondsPerDay + kSecondsPerDay - 1;
  // The start must not lie past the end of 9999, or this difference would wrap. Comparing whole
  // seconds before adding them keeps even the largest millisecond count from overflowing the sum.
  const auto room = static_cast<std::uint64_t>(last_seconds - start_seconds);
  const std::uint64_t added_seconds = milliseconds / 1000;
  std::int64_t seconds = last_seconds;
  std::uint16_t millisecond = 999;
  if (added_seconds <= room) {
    seconds = start_seconds + static_cast<std::int64_t>(added_seconds);
    millisecond = static_cast<std::uint16_t>(milliseconds % 1000);
  }
  // Rounds down for times before 1970: second -1 gives day -1 and second_of_day 86399, which is
  // 23:59:59 on 1969-12-31.
  const std::int64_t days = seconds / kSecondsPerDay - (seconds % kSecondsPerDay < 0 ? 1 : 0);
  const std::int64_t second_of_day = seconds - days * kSecondsPerDay;
  int year = 0;
  int month = 0;
  int day = 0;
  CivilFromDays(days, year, month, day);
  // 1970-01-01 was a Thursday (4).
  const std::int64_t weekday = ((days % 7) + 7 + 4) % 7;
  KelvoLocalTime local{};
  local.year = static_cast<std::uint16_t>(year);
  local.month = static_cast<std::uint16_t>(month);
  local.dayOfWeek = static_cast<std::uint16_t>(weekday);
  local.day = static_cast<std::uint16_t>(day);
  local.hour = static_cast<std::uint16_t>(second_of_day / 3600);
  local.minute = static_cast<std::uint16_t>(second_of_day / 60 % 60);
  local.second = static_cast<std::uint16_t>(second_of_day % 60);
  local.milliseconds = millisecond;
  return local;
}

KelvoLocalTime LocalTimeOf(const KelvoTimeSource* time_source) {
  if (time_source != nullptr && time_source->localTime != nullptr) {
    KelvoLocalTime now{};
    time_source->localTime(time_source->context, &now);
    return now;
  }
  // Adding nothing still fills in the weekday, which CivilTime lacks.
  return AddMilliseconds(CurrentLocalTime(), 0);
}

}  // namespace kelvo_overlay
