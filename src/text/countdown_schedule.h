// The countdown's schedule of periods and the value it shows: the time left in the current
// period, rounded up to whole seconds.
#ifndef KELVO_TEXT_COUNTDOWN_SCHEDULE_H_
#define KELVO_TEXT_COUNTDOWN_SCHEDULE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "kelvo/text_records.h"

namespace kelvo::text {

// Hours, minutes and seconds left, as drawn.
struct CountdownDigits {
  std::int32_t hours = 0;
  std::int32_t minutes = 0;
  std::int32_t seconds = 0;

  bool operator==(const CountdownDigits&) const = default;
};

class CountdownSchedule {
 public:
  // Replaces the periods still to come with at most kCountdownMostEntries entries. The
  // period running now (last now and remaining) is kept and runs to its end.
  void Replace(std::span<const CountdownEntry> entries);

  // Computes the value at now (local milliseconds) and takes it over: a running period counts
  // on; once it has ended, periods whose end has passed leave the schedule and the first one
  // that has begun takes over. All zero when none runs. Returns the digits to draw.
  CountdownDigits Advance(std::int64_t now);

  [[nodiscard]] std::size_t count() const { return count_; }
  [[nodiscard]] std::int64_t last_now() const { return last_now_; }
  [[nodiscard]] std::int64_t remaining() const { return remaining_; }

 private:
  void RemoveFirst();
  // The all-zero value: no period runs.
  CountdownDigits Stop();

  std::array<CountdownEntry, kCountdownMostEntries> entries_{};
  std::size_t count_ = 0;
  std::int64_t last_now_ = 0;
  std::int64_t remaining_ = 0;
  bool running_ = false;
};

}  // namespace kelvo::text

#endif  // KELVO_TEXT_COUNTDOWN_SCHEDULE_H_
