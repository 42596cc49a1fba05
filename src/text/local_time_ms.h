// Local wall-clock times as milliseconds since 1 January 1970, the scale of the countdown.
#ifndef KELVO_TEXT_LOCAL_TIME_MS_H_
#define KELVO_TEXT_LOCAL_TIME_MS_H_

#include <cstdint>
#include <optional>

#include "platform/clock.h"

namespace kelvo::text {

// Milliseconds from 1970-01-01 00:00:00.000 to the given local date and time, taken as it
// stands (no time zone is applied); the day of the week is not read. Empty for a date or time
// that the Windows file time conversion refuses: a year outside 1601 to 30827, a month, day,
// hour, minute, second or millisecond out of its range.
std::optional<std::int64_t> LocalTimeMilliseconds(const platform::LocalTime& time);

}  // namespace kelvo::text

#endif  // KELVO_TEXT_LOCAL_TIME_MS_H_
