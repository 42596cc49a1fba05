// The type of a processor's lock, whose address PARAM_LOCK and SurfaceInfo hand out.
// Windows: a CRITICAL_SECTION (EnterCriticalSection / LeaveCriticalSection).
// Linux: a recursive pthread_mutex_t (pthread_mutex_lock / pthread_mutex_unlock).
// Either is re-entrant for the thread that holds it.
#ifndef KELVO_LOCK_OBJECT_H_
#define KELVO_LOCK_OBJECT_H_

#if defined(_WIN32)
struct _RTL_CRITICAL_SECTION;
using KelvoLockObject = struct _RTL_CRITICAL_SECTION;
#else
#include <pthread.h>
using KelvoLockObject = pthread_mutex_t;
#endif

#endif  // KELVO_LOCK_OBJECT_H_
