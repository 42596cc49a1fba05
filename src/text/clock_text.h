// The 8-bit strings of the clock and of the countdown.
#ifndef KELVO_TEXT_CLOCK_TEXT_H_
#define KELVO_TEXT_CLOCK_TEXT_H_

#include <cstdint>
#include <string>

#include "platform/clock.h"

namespace kelvo::text {

// The clock's text: "HH:MM:SS" in 24-hour form, "HH:MM:SS AM" / "HH:MM:SS PM" with
// TIME_12_HOUR, preceded by "YYYY/MM/DD " with TIME_SHOW_DATE. Other flag bits are ignored.
std::string ClockText(const platform::LocalTime& time, std::int32_t flags);

// True when the two times show the same hour, minute and second.
inline bool SameSecond(const platform::LocalTime& a, const platform::LocalTime& b) {
  return a.hour == b.hour && a.minute == b.minute && a.second == b.second;
}

// The countdown line: "HH:MM:SS " (with its trailing space); 99:59:59 from 100 hours on.
std::string CountdownLineText(std::int32_t hours, std::int32_t minutes, std::int32_t seconds);

}  // namespace kelvo::text

#endif  // KELVO_TEXT_CLOCK_TEXT_H_
