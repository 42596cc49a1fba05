// A local date and time of day as people write it, and the arithmetic the video clock needs.
#ifndef KELVO_OVERLAY_CIVIL_TIME_H_
#define KELVO_OVERLAY_CIVIL_TIME_H_

#include <cstdint>
#include <string>
#include <string_view>

#include <kelvo/kelvo.h>

namespace kelvo_overlay {

struct CivilTime {
  int year = 1970;
  int month = 1;  // 1 to 12
  int day = 1;    // 1 to the month's last day
  int hour = 0;
  int minute = 0;
  int second = 0;

  bool operator==(const CivilTime&) const = default;
};

// Reads "YYYY-MM-DD HH:MM:SS" (a year from 1601 to 9999, as the Windows clock allows, and a
// real day of that month). Returns an error text, or an empty string.
std::string ParseCivilTime(std::string_view text, CivilTime& time);

// The local date and time now, to the second.
CivilTime CurrentLocalTime();

// start plus milliseconds, with the day of the week. A year past 9999 stays at the end of
// 9999.
KelvoLocalTime AddMilliseconds(const CivilTime& start, std::uint64_t milliseconds);

// The local time a time source gives, or the system clock's when it is null or gives none.
KelvoLocalTime LocalTimeOf(const KelvoTimeSource* time_source);

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_CIVIL_TIME_H_
