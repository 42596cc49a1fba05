/*
 * Reads ticks and local time from the host's functions, each falling back to the platform clock on
 * its own, so a record with one function mixes both clocks.
 */
#include "core/time_source.h"

namespace kelvo {

std::uint64_t TimeSource::TickMilliseconds() const {
  if (source_.tickMilliseconds != nullptr) {
    return source_.tickMilliseconds(source_.context);
  }
  return platform::TickMilliseconds();
}

platform::LocalTime TimeSource::Now() const {
  if (source_.localTime == nullptr) {
    return platform::Now();
  }
  // Zeroed first, so a member the host leaves unwritten reads as 0.
  KelvoLocalTime time{};
  source_.localTime(source_.context, &time);
  return platform::LocalTime{time.year, time.month,  time.dayOfWeek, time.day,
                             time.hour, time.minute, time.second,    time.milliseconds};
}

}  // namespace kelvo
