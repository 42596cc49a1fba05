#include "text/countdown_schedule.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "text/local_time_ms.h"

namespace kelvo::text {
namespace {

platform::LocalTime ToLocalTime(const KelvoLocalTime& time) {
  return platform::LocalTime{time.year, time.month,  time.dayOfWeek, time.day,
                             time.hour, time.minute, time.second,    time.milliseconds};
}

constexpr std::int64_t kMillisecondsPerHour = 3600000;

}  // namespace

void CountdownSchedule::Replace(std::span<const CountdownEntry> entries) {
  count_ = std::min<std::size_t>(entries.size(), entries_.size());
  std::copy_n(entries.begin(), count_, entries_.begin());
}

CountdownDigits CountdownSchedule::Stop() {
  running_ = false;
  last_now_ = 0;
  remaining_ = 0;
  return {};
}

void CountdownSchedule::RemoveFirst() {
  std::copy(entries_.begin() + 1, entries_.begin() + static_cast<std::ptrdiff_t>(count_),
            entries_.begin());
  --count_;
}

CountdownDigits CountdownSchedule::Advance(std::int64_t now) {
  // A period runs on until its end; the flag keeps a time before 1970 from passing for one.
  const std::int64_t end = last_now_ + remaining_;
  if (running_ && end >= now) {
    remaining_ = end - now;
  } else {
    std::optional<std::int64_t> start;
    while (count_ > 0) {
      // A start that is no valid date and time can never begin: the entry is dropped.
      start = LocalTimeMilliseconds(ToLocalTime(entries_[0].start));
      if (start && now < *start) {
        return Stop();
      }
      // 64-bit milliseconds: periods of any 32-bit length end where they should.
      if (start && now < *start + std::int64_t{entries_[0].seconds} * 1000) {
        break;
      }
      RemoveFirst();
    }
    if (count_ == 0) {
      return Stop();
    }
    remaining_ = *start + std::int64_t{entries_[0].seconds} * 1000 - now;
  }
  running_ = true;
  last_now_ = now;
  const std::int64_t rounded = remaining_ + 999;
  const std::int64_t hours = rounded / kMillisecondsPerHour;
  CountdownDigits digits;
  digits.hours = static_cast<std::int32_t>(
      std::min<std::int64_t>(hours, std::numeric_limits<std::int32_t>::max()));
  digits.minutes = static_cast<std::int32_t>((rounded / 1000 % 3600) / 60);
  digits.seconds = static_cast<std::int32_t>(rounded / 1000 % 60);
  return digits;
}

}  // namespace kelvo::text
