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
  // After the calling thread has entered: true when that is its only hold (not re-entered,
  // whether by this class or by a host with the platform's own call), so that it may leave
  // the lock for a while and enter it again.
  bool HeldOnce();
  // For a thread that holds the lock once: leaves it, waits for NotifyAll and enters it
  // again as a control call. May return without a NotifyAll: callers loop on their condition.
  void Wait();
  // Wakes every thread in Wait.
  void NotifyAll();
  // The address handed out through PARAM_LOCK and SurfaceInfo.
  KelvoLockObject* Native();
  // Control calls in Enter that do not hold the lock yet.
  [[nodiscard]] std::int32_t waiting() const { return waiting_.load(); }
  // Threads in Wait.
  [[nodiscard]] std::int32_t threads_in_wait() const { return in_wait_.load(); }

 private:
  // The platform's parts.
  void EnterNative();
  void LeaveNative();
  // Blocks on the gate until ready(context) holds; ready reads only atomics.
  void WaitOnGate(bool (*ready)(const Lock& lock, std::uint64_t a, std::uint64_t b),
                  std::uint64_t a, std::uint64_t b);
  // Wakes every thread blocked in WaitOnGate.
  void WakeGate();

  // Control calls between the start of Enter and holding the lock.
  std::atomic<std::int32_t> waiting_{0};
  // Control calls that have taken the lock, ever.
  std::atomic<std::uint64_t> served_{0};
  // Threads blocked in WaitOnGate: frames stepping aside and threads in Wait.
  std::atomic<std::int32_t> gate_waiters_{0};
  // Counts NotifyAll calls.
  std::atomic<std::uint64_t> epoch_{0};
  std::atomic<std::int32_t> in_wait_{0};
  // Storage for the platform objects, which overlay code must not see the definitions of:
  // the lock itself, and the mutex and condition variable a frame waits on.
  static constexpr std::size_t kStorageSize = 64;
  static constexpr std::size_t kGateStorageSize = 128;
  alignas(16) unsigned char storage_[kStorageSize] = {};
  alignas(16) unsigned char gate_storage_[kGateStorageSize] = {};
};

}  // namespace kelvo::platform

#endif  // KELVO_PLATFORM_LOCK_H_
