/*
 * Reads two clocks: a monotonic one for measuring intervals, which setting the system time does
 * not move, and the real-time one for local calendar time.
 */
#include <ctime>

#include "platform/clock.h"

namespace kelvo::platform {

std::uint64_t SystemTickMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // 5 s and 250000000 ns give 5250.
  return static_cast<std::uint64_t>(now.tv_sec) * 1000u +
         static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
}

LocalTime SystemNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  LocalTime result{};
  // tm counts years from 1900 and months from 0.
  result.year = static_cast<std::uint16_t>(local.tm_year + 1900);
  result.month = static_cast<std::uint16_t>(local.tm_mon + 1);
  result.dayOfWeek = static_cast<std::uint16_t>(local.tm_wday);
  result.day = static_cast<std::uint16_t>(local.tm_mday);
  result.hour = static_cast<std::uint16_t>(local.tm_hour);
  result.minute = static_cast<std::uint16_t>(local.tm_min);
  result.second = static_cast<std::uint16_t>(local.tm_sec);
  // Taken from the same reading as the seconds, so the two cannot disagree.
  result.milliseconds = static_cast<std::uint16_t>(now.tv_nsec / 1000000);
  return result;
}

}  // namespace kelvo::platform
