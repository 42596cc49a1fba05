// A clock that tests set by hand, installed for the lifetime of the object.
#ifndef KELVO_TESTS_SUPPORT_TEST_CLOCK_H_
#define KELVO_TESTS_SUPPORT_TEST_CLOCK_H_

#include <atomic>
#include <cstdint>

#include "platform/clock.h"

namespace kelvo::testing {

// Tick count and local time are separate values: Advance moves only the ticks, and Now stays put
// until SetLocalTime. Destroy nested clocks in reverse order of construction, because each
// destructor reinstalls the source that its own constructor got back.
class TestClock : public platform::ClockSource {
 public:
  explicit TestClock(std::uint64_t milliseconds = 0) : milliseconds_(milliseconds) {
    previous_ = platform::InstallClockSource(this);
  }
  ~TestClock() override { platform::InstallClockSource(previous_); }
  TestClock(const TestClock&) = delete;
  TestClock& operator=(const TestClock&) = delete;

  void Set(std::uint64_t milliseconds) { milliseconds_ = milliseconds; }
  void Advance(std::uint64_t milliseconds) { milliseconds_ += milliseconds; }
  void SetLocalTime(const platform::LocalTime& time) { local_time_ = time; }

  std::uint64_t TickMilliseconds() override { return milliseconds_; }
  platform::LocalTime Now() override { return local_time_; }

 private:
  // Atomic, so one thread may move the ticks while others read them; local_time_ has no such guard
  // and must not be set during a concurrent Now.
  std::atomic<std::uint64_t> milliseconds_;
  platform::LocalTime local_time_{};
  platform::ClockSource* previous_ = nullptr;
};

}  // namespace kelvo::testing

#endif  // KELVO_TESTS_SUPPORT_TEST_CLOCK_H_
