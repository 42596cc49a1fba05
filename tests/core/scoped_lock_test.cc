#include "core/scoped_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace kelvo {
namespace {

TEST(ScopedLock, NullLockDoesNothing) {
  ScopedLock guard(nullptr);
  SUCCEED();
}

TEST(ScopedLock, NestsOnOneThreadAndReleasesAtTheEndOfItsScope) {
  platform::Lock lock;
  {
    ScopedLock outer(&lock);
    ScopedLock inner(&lock);  // re-entrant for the owning thread
  }
  // Both guards have left: another thread can take the lock and finish.
  std::atomic<bool> taken{false};
  std::thread other([&] {
    ScopedLock guard(&lock);
    taken = true;
  });
  other.join();
  EXPECT_TRUE(taken.load());
}

}  // namespace
}  // namespace kelvo
