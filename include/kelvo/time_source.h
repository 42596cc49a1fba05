// Kelvo's own extension: a time source of a processor's own, set with PARAM_TIME_SOURCE.
// Display times, the clock and the countdown read it instead of the system clock, so a host
// that processes recorded video can run them on the video's time. Each processor keeps its
// own source; two hosts in one process do not share one.
#ifndef KELVO_TIME_SOURCE_H_
#define KELVO_TIME_SOURCE_H_

#include <cstddef>
#include <cstdint>

extern "C" {

// A local date and time, shaped like the Windows SYSTEMTIME.
struct KelvoLocalTime {
  std::uint16_t year;
  std::uint16_t month;      // 1 to 12
  std::uint16_t dayOfWeek;  // 0 Sunday to 6 Saturday
  std::uint16_t day;        // 1 to 31
  std::uint16_t hour;
  std::uint16_t minute;
  std::uint16_t second;
  std::uint16_t milliseconds;
};

// The record of PARAM_TIME_SOURCE. The processor copies it and calls the functions with
// context from its own operations, under its lock. tickMilliseconds gives a count of
// milliseconds that never goes backwards; localTime writes the local date and time. A null
// function reads the system clock for that value, so a record with both null restores the
// system clock. The host keeps context valid while the processor may call it.
struct KelvoTimeSource {
  std::uint64_t (*tickMilliseconds)(void* context);
  void (*localTime)(void* context, KelvoLocalTime* time);
  void* context;
};

}  // extern "C"

static_assert(sizeof(KelvoLocalTime) == 16);
static_assert(offsetof(KelvoLocalTime, year) == 0);
static_assert(offsetof(KelvoLocalTime, month) == 2);
static_assert(offsetof(KelvoLocalTime, dayOfWeek) == 4);
static_assert(offsetof(KelvoLocalTime, day) == 6);
static_assert(offsetof(KelvoLocalTime, hour) == 8);
static_assert(offsetof(KelvoLocalTime, minute) == 10);
static_assert(offsetof(KelvoLocalTime, second) == 12);
static_assert(offsetof(KelvoLocalTime, milliseconds) == 14);

static_assert(sizeof(KelvoTimeSource) == 24);
static_assert(offsetof(KelvoTimeSource, tickMilliseconds) == 0);
static_assert(offsetof(KelvoTimeSource, localTime) == 8);
static_assert(offsetof(KelvoTimeSource, context) == 16);

#endif  // KELVO_TIME_SOURCE_H_
