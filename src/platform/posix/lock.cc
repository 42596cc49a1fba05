#include <pthread.h>

#include <new>

#include "platform/lock.h"

namespace kelvo::platform {
namespace {

static_assert(sizeof(pthread_mutex_t) <= 64, "Lock storage too small for pthread_mutex_t");

// What a frame that steps aside waits on.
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

void Lock::WaitServed(std::uint64_t from, std::int32_t count) {
  Gate* gate = GateIn(gate_storage_);
  pthread_mutex_lock(&gate->mutex);
  while (served_.load() - from < static_cast<std::uint64_t>(count) && waiting_.load() > 0) {
    pthread_cond_wait(&gate->condition, &gate->mutex);
  }
  pthread_mutex_unlock(&gate->mutex);
}

void Lock::WakeFrames() {
  Gate* gate = GateIn(gate_storage_);
  pthread_mutex_lock(&gate->mutex);
  pthread_cond_broadcast(&gate->condition);
  pthread_mutex_unlock(&gate->mutex);
}

KelvoLockObject* Lock::Native() {
  return std::launder(reinterpret_cast<pthread_mutex_t*>(storage_));
}

}  // namespace kelvo::platform
