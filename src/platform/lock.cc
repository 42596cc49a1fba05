#include "platform/lock.h"

namespace kelvo::platform {

void Lock::Enter() {
  waiting_.fetch_add(1);
  EnterNative();
  waiting_.fetch_sub(1);
  served_.fetch_add(1);
  // Read after served_ is written (both sequentially consistent): a frame that counts itself
  // aside later reads the new served_ before it waits.
  if (frames_aside_.load() > 0) {
    WakeFrames();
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
  frames_aside_.fetch_add(1);
  LeaveNative();
  WaitServed(from, waiting);
  frames_aside_.fetch_sub(1);
  EnterNative();
}

void Lock::Leave() { LeaveNative(); }

}  // namespace kelvo::platform
