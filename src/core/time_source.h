// A processor's time source: the host's functions from PARAM_TIME_SOURCE, or the platform
// clock where the host gave none. The owning processor guards it with its lock.
#ifndef KELVO_CORE_TIME_SOURCE_H_
#define KELVO_CORE_TIME_SOURCE_H_

#include <cstdint>

#include "kelvo/time_source.h"
#include "platform/clock.h"

namespace kelvo {

class TimeSource {
 public:
  // Milliseconds of the source's tick count.
  [[nodiscard]] std::uint64_t TickMilliseconds() const;
  // The source's local date and time.
  [[nodiscard]] platform::LocalTime Now() const;

  // Takes the host's record; null functions fall back to the platform clock.
  void Set(const KelvoTimeSource& source) { source_ = source; }
  // The record as set, for a processor that hands its source on to others.
  [[nodiscard]] const KelvoTimeSource& record() const { return source_; }

 private:
  KelvoTimeSource source_{};
};

}  // namespace kelvo

#endif  // KELVO_CORE_TIME_SOURCE_H_
