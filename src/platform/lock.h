// A re-entrant lock whose address can be handed to a host, and a scope guard over it.
#ifndef KELVO_PLATFORM_LOCK_H_
#define KELVO_PLATFORM_LOCK_H_

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "kelvo/lock_object.h"

namespace kelvo::platform {

// Owns one platform lock object (a CRITICAL_SECTION or a recursive pthread mutex), created
// by the constructor and deleted by the destructor. Neither copied nor moved: hosts keep its
// address.
//
// Neither platform object is fair: a thread that leaves it and enters again at once (a
// streaming thread calling Process back to back) wins it over a thread already waiting. So
// control calls enter with Enter, which counts them while they wait, and frames with
// EnterForFrame, which first lets the control calls waiting at that moment through: a
// control call waits at most for the frame in progress.
class Lock {
 public:
  Lock();
  ~Lock();
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

  // For every call but a frame.
  void Enter();
  // For a frame: when control calls are waiting and this thread does not hold the lock
  // already, it waits until they have taken it (once; a frame is never held up for longer
  // than those calls take).
  void EnterForFrame();
  void Leave();
  // The address handed out through PARAM_LOCK and SurfaceInfo.
  KelvoLockObject* Native();
  // Control calls in Enter that do not hold the lock yet.
  [[nodiscard]] std::int32_t waiting() const { return waiting_.load(); }

 private:
  // The platform's parts.
  void EnterNative();
  void LeaveNative();
  // After the calling thread has entered: true when that was its only hold (not re-entered,
  // whether by this class or by a host with the platform's own call).
  bool HeldOnce();
  // Blocks until served_ - from >= count or waiting_ is 0.
  void WaitServed(std::uint64_t from, std::int32_t count);
  // Wakes the frames blocked in WaitServed.
  void WakeFrames();

  // Control calls between the start of Enter and holding the lock.
  std::atomic<std::int32_t> waiting_{0};
  // Control calls that have taken the lock, ever.
  std::atomic<std::uint64_t> served_{0};
  // Frames blocked in WaitServed.
  std::atomic<std::int32_t> frames_aside_{0};
  // Storage for the platform objects, which overlay code must not see the definitions of:
  // the lock itself, and the mutex and condition variable a frame waits on.
  static constexpr std::size_t kStorageSize = 64;
  static constexpr std::size_t kGateStorageSize = 128;
  alignas(16) unsigned char storage_[kStorageSize] = {};
  alignas(16) unsigned char gate_storage_[kGateStorageSize] = {};
};

}  // namespace kelvo::platform

#endif  // KELVO_PLATFORM_LOCK_H_
