/*
 * Builds a CRITICAL_SECTION in place inside the lock's own storage. The thread that holds it may
 * enter again and has to leave once for each entry.
 */
#include <windows.h>

#include <new>

#include "platform/lock.h"

namespace kelvo::platform {

static_assert(sizeof(CRITICAL_SECTION) <= 64, "Lock storage too small for CRITICAL_SECTION");

Lock::Lock() { InitializeCriticalSection(new (storage_) CRITICAL_SECTION); }

Lock::~Lock() { DeleteCriticalSection(Native()); }

void Lock::Enter() { EnterCriticalSection(Native()); }

void Lock::Leave() { LeaveCriticalSection(Native()); }

KelvoLockObject* Lock::Native() {
  // std::launder gives a usable pointer to the object that the constructor placed in these bytes.
  return std::launder(reinterpret_cast<CRITICAL_SECTION*>(storage_));
}

}  // namespace kelvo::platform
