// A re-entrant lock whose address can be handed to a host, and a scope guard over it.
#ifndef KELVO_PLATFORM_LOCK_H_
#define KELVO_PLATFORM_LOCK_H_

#include <cstddef>

#include "kelvo/lock_object.h"

namespace kelvo::platform {

// Owns one platform lock object (a CRITICAL_SECTION or a recursive pthread mutex), created
// by the constructor and deleted by the destructor. Neither copied nor moved: hosts keep its
// address.
class Lock {
 public:
  Lock();
  ~Lock();
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

  void Enter();
  void Leave();
  // The address handed out through PARAM_LOCK and SurfaceInfo.
  KelvoLockObject* Native();

 private:
  // Storage for the platform object, which overlay code must not see the definition of.
  static constexpr std::size_t kStorageSize = 64;
  alignas(16) unsigned char storage_[kStorageSize] = {};
};

}  // namespace kelvo::platform

#endif  // KELVO_PLATFORM_LOCK_H_
