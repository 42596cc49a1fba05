/*
 * Sends each time request to the installed source, or to the system clock while the shared pointer
 * is null.
 */
#include "platform/clock.h"

#include <atomic>

namespace kelvo::platform {
namespace {

std::atomic<ClockSource*> installed_source{nullptr};

}  // namespace

std::uint64_t TickMilliseconds() {
  ClockSource* source = installed_source.load(std::memory_order_acquire);
  return source != nullptr ? source->TickMilliseconds() : SystemTickMilliseconds();
}

LocalTime Now() {
  ClockSource* source = installed_source.load(std::memory_order_acquire);
  return source != nullptr ? source->Now() : SystemNow();
}

ClockSource* InstallClockSource(ClockSource* source) {
  // Pairs with the acquire loads above. The source is never deleted here, so its owner keeps it
  // alive.
  return installed_source.exchange(source, std::memory_order_acq_rel);
}

}  // namespace kelvo::platform
