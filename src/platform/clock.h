// Time sources of the overlays: a millisecond tick count and the local date and time.
#ifndef KELVO_PLATFORM_CLOCK_H_
#define KELVO_PLATFORM_CLOCK_H_

#include <cstdint>

namespace kelvo::platform {

// Local date and time, shaped like the Windows SYSTEMTIME.
struct LocalTime {
  std::uint16_t year;
  std::uint16_t month;      // 1 to 12
  std::uint16_t dayOfWeek;  // 0 Sunday to 6 Saturday
  std::uint16_t day;        // 1 to 31
  std::uint16_t hour;
  std::uint16_t minute;
  std::uint16_t second;
  std::uint16_t milliseconds;
};

// A replacement time source. Tests install one to set the time instead of waiting for it.
class ClockSource {
 public:
  virtual ~ClockSource() = default;
  virtual std::uint64_t TickMilliseconds() = 0;
  virtual LocalTime Now() = 0;
};

// Milliseconds of a monotonic clock that does not wrap (64 bits).
std::uint64_t TickMilliseconds();
// Local date and time.
LocalTime Now();

// Installs a time source for TickMilliseconds and Now; null restores the system clock.
// Returns the source installed before.
ClockSource* InstallClockSource(ClockSource* source);

// The system clock behind TickMilliseconds and Now when no source is installed.
std::uint64_t SystemTickMilliseconds();
LocalTime SystemNow();

}  // namespace kelvo::platform

#endif  // KELVO_PLATFORM_CLOCK_H_
