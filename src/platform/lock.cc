#include "platform/lock.h"

namespace kelvo::platform {

void Lock::Enter() {
  waiting_.fetch_add(1);
  EnterNative();
  waiting_.fetch_sub(1);
  served_.fetch_add(1);
  // Read after served_ is written (both sequentially consistent): a frame that counts itself
  // a gate waiter later reads the new served_ before it blocks.
  if (gate_waiters_.load() > 0) {
    WakeGate();
  }
}

void Lock::EnterForFrame() {
  EnterNative();
  const std::int32_t waiting = waiting_.load();
  if (waiting == 0 || !HeldOnce()) {
    return;
  }
  // Every control call counted in waiting is in Enter and takes the lock once it is free;
  // served_ cannot move while this thread holds it.
  const std::uint64_t from = served_.load();
  gate_waiters_.fetch_add(1);
  LeaveNative();
  WaitOnGate(
      [](const Lock& lock, std::uint64_t first, std::uint64_t count) {
        return lock.served_.load() - first >= count || lock.waiting_.load() == 0;
      },
      from, static_cast<std::uint64_t>(waiting));
  gate_waiters_.fetch_sub(1);
  EnterNative();
}

void Lock::Leave() { LeaveNative(); }

void Lock::Wait() {
  const std::uint64_t epoch = epoch_.load();
  in_wait_.fetch_add(1);
  gate_waiters_.fetch_add(1);
  LeaveNative();
  WaitOnGate([](const Lock& lock, std::uint64_t seen,
                std::uint64_t /*unused*/) { return lock.epoch_.load() != seen; },
             epoch, 0);
  gate_waiters_.fetch_sub(1);
  in_wait_.fetch_sub(1);
  Enter();
}

void Lock::NotifyAll() {
  epoch_.fetch_add(1);
  if (gate_waiters_.load() > 0) {
    WakeGate();
  }
}

}  // namespace kelvo::platform
