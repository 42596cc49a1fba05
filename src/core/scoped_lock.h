// Enters a processor's lock for one operation and leaves it at the end of the scope:
// ScopedLock for control calls, ScopedFrameLock for frames (which let waiting control calls
// go first, see platform::Lock).
#ifndef KELVO_CORE_SCOPED_LOCK_H_
#define KELVO_CORE_SCOPED_LOCK_H_

#include "platform/lock.h"

namespace kelvo {

class ScopedLock {
 public:
  // A null lock makes the guard do nothing.
  explicit ScopedLock(platform::Lock* lock) : lock_(lock) {
    if (lock_ != nullptr) {
      lock_->Enter();
    }
  }
  ~ScopedLock() {
    if (lock_ != nullptr) {
      lock_->Leave();
    }
  }
  ScopedLock(const ScopedLock&) = delete;
  ScopedLock& operator=(const ScopedLock&) = delete;
  ScopedLock(ScopedLock&&) = delete;
  ScopedLock& operator=(ScopedLock&&) = delete;

 private:
  platform::Lock* lock_;
};

class ScopedFrameLock {
 public:
  // A null lock makes the guard do nothing.
  explicit ScopedFrameLock(platform::Lock* lock) : lock_(lock) {
    if (lock_ != nullptr) {
      lock_->EnterForFrame();
    }
  }
  ~ScopedFrameLock() {
    if (lock_ != nullptr) {
      lock_->Leave();
    }
  }
  ScopedFrameLock(const ScopedFrameLock&) = delete;
  ScopedFrameLock& operator=(const ScopedFrameLock&) = delete;
  ScopedFrameLock(ScopedFrameLock&&) = delete;
  ScopedFrameLock& operator=(ScopedFrameLock&&) = delete;

 private:
  platform::Lock* lock_;
};

}  // namespace kelvo

#endif  // KELVO_CORE_SCOPED_LOCK_H_
