// Enters and leaves a processor's lock (from PARAM_LOCK or SurfaceInfo) the way a host does:
// EnterCriticalSection on Windows, pthread_mutex_lock on the recursive mutex elsewhere.
#ifndef KELVO_TESTS_SUPPORT_HOST_LOCK_H_
#define KELVO_TESTS_SUPPORT_HOST_LOCK_H_

#include "kelvo/lock_object.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace kelvo_test {

inline void HostEnter(KelvoLockObject* lock) {
#if defined(_WIN32)
  EnterCriticalSection(lock);
#else
  pthread_mutex_lock(lock);
#endif
}

inline void HostLeave(KelvoLockObject* lock) {
#if defined(_WIN32)
  LeaveCriticalSection(lock);
#else
  pthread_mutex_unlock(lock);
#endif
}

}  // namespace kelvo_test

#endif  // KELVO_TESTS_SUPPORT_HOST_LOCK_H_
