#include <windows.h>

#include <new>

#include "platform/lock.h"

namespace kelvo::platform {
namespace {

static_assert(sizeof(CRITICAL_SECTION) <= 64, "Lock storage too small for CRITICAL_SECTION");

// What frames stepping aside and threads in Wait block on.
struct Gate {
  SRWLOCK mutex;
  CONDITION_VARIABLE condition;
};
static_assert(sizeof(Gate) <= 128, "Lock storage too small for its gate");

Gate* GateIn(unsigned char* storage) { return std::launder(reinterpret_cast<Gate*>(storage)); }

}  // namespace

Lock::Lock() {
  InitializeCriticalSection(new (storage_) CRITICAL_SECTION);
  Gate* gate = new (gate_storage_) Gate;
  InitializeSRWLock(&gate->mutex);
  InitializeConditionVariable(&gate->condition);
}

Lock::~Lock() { DeleteCriticalSection(Native()); }

void Lock::EnterNative() { EnterCriticalSection(Native()); }

void Lock::LeaveNative() { LeaveCriticalSection(Native()); }

bool Lock::HeldOnce() {
  // RecursionCount is written only by the section's owner: this thread, which reads it here.
  // Hosts may enter the section with EnterCriticalSection, so no count of this class's own
  // could tell.
  return Native()->RecursionCount == 1;
}

void Lock::WaitOnGate(bool (*ready)(const Lock& lock, std::uint64_t a, std::uint64_t b),
                      std::uint64_t a, std::uint64_t b) {
  Gate* gate = GateIn(gate_storage_);
  AcquireSRWLockExclusive(&gate->mutex);
  while (!ready(*this, a, b)) {
    SleepConditionVariableSRW(&gate->condition, &gate->mutex, INFINITE, 0);
  }
  ReleaseSRWLockExclusive(&gate->mutex);
}

void Lock::WakeGate() {
  Gate* gate = GateIn(gate_storage_);
  AcquireSRWLockExclusive(&gate->mutex);
  WakeAllConditionVariable(&gate->condition);
  ReleaseSRWLockExclusive(&gate->mutex);
}

KelvoLockObject* Lock::Native() {
  // std::launder gives a usable pointer to the object that the constructor placed in these bytes.
  return std::launder(reinterpret_cast<CRITICAL_SECTION*>(storage_));
}

}  // namespace kelvo::platform
