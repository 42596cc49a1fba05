/*
 * Implements the lock as a recursive pthread mutex built inside the object's own storage, so a
 * thread that holds it may enter again and must leave once for each entry.
 */
#include <pthread.h>

#include <new>

#include "platform/lock.h"

namespace kelvo::platform {

static_assert(sizeof(pthread_mutex_t) <= 64, "Lock storage too small for pthread_mutex_t");

Lock::Lock() {
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(new (storage_) pthread_mutex_t, &attributes);
  pthread_mutexattr_destroy(&attributes);
}

Lock::~Lock() { pthread_mutex_destroy(Native()); }

void Lock::Enter() { pthread_mutex_lock(Native()); }

void Lock::Leave() { pthread_mutex_unlock(Native()); }

KelvoLockObject* Lock::Native() {
  // The mutex was created by placement new in raw bytes; launder gives a usable pointer to it.
  return std::launder(reinterpret_cast<pthread_mutex_t*>(storage_));
}

}  // namespace kelvo::platform
