/*
 * Reads the milliseconds since the system started, which changes to the wall clock do not affect,
 * and the local date and time.
 */
#include <windows.h>

#include "platform/clock.h"

namespace kelvo::platform {

std::uint64_t SystemTickMilliseconds() { return GetTickCount64(); }

LocalTime SystemNow() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  return LocalTime{local.wYear, local.wMonth,  local.wDayOfWeek, local.wDay,
                   local.wHour, local.wMinute, local.wSecond,    local.wMilliseconds};
}

}  // namespace kelvo::platform
