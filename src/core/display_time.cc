#include "core/display_time.h"

#include "core/time_source.h"
#include "platform/clock.h"

namespace kelvo {

std::uint32_t DisplayTime::NowSeconds() const {
  // The tick count is 64 bits wide, so the second scale does not wrap after 49.7 days the
  // way a 32-bit millisecond count does; truncated to 32 bits it wraps after 136 years.
  const std::uint64_t milliseconds =
      source_ != nullptr ? source_->TickMilliseconds() : platform::TickMilliseconds();
  return static_cast<std::uint32_t>(milliseconds / 1000u);
}

void DisplayTime::SetDuration(std::int32_t seconds) {
  if (seconds == 0) {
    shown_ = 0;
    endless_ = 0;
    expiry_ = 0;
  } else if (seconds == -1) {
    shown_ = 1;
    endless_ = 1;
  } else {
    shown_ = 1;
    endless_ = 0;
    expiry_ = NowSeconds() + static_cast<std::uint32_t>(seconds);
  }
}

std::int32_t DisplayTime::Remaining() const {
  if (shown_ == 0) {
    return 0;
  }
  if (endless_ != 0) {
    return -1;
  }
  return static_cast<std::int32_t>(expiry_ - NowSeconds());
}

void DisplayTime::SetShown(std::int32_t value) {
  shown_ = value;
  if (value == 0) {
    expiry_ = 0;
    endless_ = 0;
  }
}

bool DisplayTime::Expire() {
  if (endless_ != 0) {
    return false;
  }
  if (expiry_ > NowSeconds()) {
    return false;
  }
  expiry_ = 0;
  shown_ = 0;
  return true;
}

}  // namespace kelvo
