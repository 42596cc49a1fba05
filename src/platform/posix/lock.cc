#include <pthread.h>

#include <new>

#include "platform/lock.h"

namespace kelvo::platform {
namespace {

static_assert(sizeof(pthread_mutex_t) <= 64, "Lock storage too small for pthread_mutex_t");

// What frames stepping aside and threads in Wait block on.
struct Gate {
  pthread_mutex_t mutex;
  pthread_cond_t condition;
};
static_assert(sizeof(Gate) <= 128, "Lock storage too small for its gate");

Gate* GateIn(unsigned char* storage) { return std::launder(reinterpret_cast<Gate*>(storage)); }

}  // namespace

Lock::Lock() {
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(new (storage_) pthread_mutex_t, &attributes);
  pthread_mutexattr_destroy(&attributes);
  Gate* gate = new (gate_storage_) Gate;
  pthread_mutex_init(&gate->mutex, nullptr);
  pthread_cond_init(&gate->condition, nullptr);
}

Lock::~Lock() {
  Gate* gate = GateIn(gate_storage_);
  pthread_cond_destroy(&gate->condition);
  pthread_mutex_destroy(&gate->mutex);
  pthread_mutex_destroy(Native());
}

void Lock::EnterNative() { pthread_mutex_lock(Native()); }

void Lock::LeaveNative() { pthread_mutex_unlock(Native()); }

bool Lock::HeldOnce() {
  // glibc keeps a recursive mutex's depth in __count, written only by its holder: this
  // thread, which reads it here. Hosts may enter the mutex with pthread_mutex_lock, so no
  // count of this class's own could tell.
  return Native()->__data.__count == 1;
}

void Lock::WaitOnGate(bool (*ready)(const Lock& lock, std::uint64_t a, std::uint64_t b),
                      std::uint64_t a, std::uint64_t b) {
  Gate* gate = GateIn(gate_storage_);
  pthread_mutex_lock(&gate->mutex);
  while (!ready(*this, a, b)) {
    pthread_cond_wait(&gate->condition, &gate->mutex);
  }
  pthread_mutex_unlock(&gate->mutex);
}

void Lock::WakeGate() {
  Gate* gate = GateIn(gate_storage_);
  pthread_mutex_lock(&gate->mutex);
  pthread_cond_broadcast(&gate->condition);
  pthread_mutex_unlock(&gate->mutex);
}

KelvoLockObject* Lock::Native() {
  // The mutex was created by placement new in raw bytes; launder gives a usable pointer to it.
  return std::launder(reinterpret_cast<pthread_mutex_t*>(storage_));
}

}  // namespace kelvo::platform
