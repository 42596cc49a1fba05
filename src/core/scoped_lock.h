// Enters a processor's lock for one operation and leaves it at the end of the scope:
// ScopedLock for control calls, ScopedFrameLock for frames (which let waiting control calls
// go first, see platform::Lock).
#ifndef KELVO_CORE_SCOPED_LOCK_H_
#define KELVO_CORE_SCOPED_LOCK_H_

#include "platform/lock.h"

namespace kelvo {

template <void (platform::Lock::*kEnter)()>
class LockGuard {
 public:
  // A null lock makes the guard do nothing.
  explicit LockGuard(platform::Lock* lock) : lock_(lock) {
    if (lock_ != nullptr) {
      (lock_->*kEnter)();
    }
  }
  ~LockGuard() {
    if (lock_ != nullptr) {
      lock_->Leave();
    }
  }
  LockGuard(const LockGuard&) = delete;
  LockGuard& operator=(const LockGuard&) = delete;
  LockGuard(LockGuard&&) = delete;
  LockGuard& operator=(LockGuard&&) = delete;

 private:
  platform::Lock* lock_;
};

using ScopedLock = LockGuard<&platform::Lock::Enter>;
using ScopedFrameLock = LockGuard<&platform::Lock::EnterForFrame>;

}  // namespace kelvo

#endif  // KELVO_CORE_SCOPED_LOCK_H_
