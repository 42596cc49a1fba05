// A host holds a processor's lock, taken from PARAM_LOCK with the platform's own calls, and
// the processor's Process and SetParam on another thread wait for it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "kelvo/kelvo.h"
#include "support/host_lock.h"

namespace {

using kelvo_test::HostEnter;
using kelvo_test::HostLeave;

std::unique_ptr<CKelvoBaseVideoProcessor> MakeShownMosaic(int width, int height) {
  std::int32_t code = TYPE_MOSAIC_LONG;
  std::unique_ptr<CKelvoBaseVideoProcessor> mosaic(CreateVideoProcessor(&code));
  if (mosaic) {
    mosaic->SetFrameSize(width, height);
    MosaicRegion region{0, 0, 0, width - 1, height - 1, 1};
    mosaic->SetParam(PARAM_CONTENT, &region);
    std::int32_t endless = DURATION_ENDLESS;
    mosaic->SetParam(PARAM_DURATION, &endless);
  }
  return mosaic;
}

// Runs call on another thread while the host holds the lock: the call must not finish
// until the host lets go.
template <class Call>
void ExpectBlockedByHostLock(KelvoLockObject* lock, Call call) {
  std::atomic<bool> started{false};
  std::atomic<bool> finished{false};
  HostEnter(lock);
  HostEnter(lock);  // the lock is re-entrant for its owner
  std::thread worker([&] {
    started = true;
    call();
    finished = true;
  });
  while (!started) {
    std::this_thread::yield();
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(finished.load());
  HostLeave(lock);
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(finished.load());
  HostLeave(lock);
  worker.join();
  EXPECT_TRUE(finished.load());
}

TEST(HostLock, HoldingTheLockBlocksProcess) {
  auto mosaic = MakeShownMosaic(16, 8);
  ASSERT_NE(mosaic, nullptr);
  KelvoLockObject* lock = nullptr;
  ASSERT_EQ(mosaic->GetParam(PARAM_LOCK, static_cast<void*>(&lock)), 0);
  std::vector<std::uint8_t> frame(16 * 2 * 8);
  for (std::size_t i = 0; i < frame.size(); ++i) {
    frame[i] = static_cast<std::uint8_t>(i * 37);
  }
  const auto before = frame;
  ExpectBlockedByHostLock(lock, [&] { mosaic->Process(frame.data(), frame.data(), 32, 32); });
  EXPECT_NE(frame, before);
}

TEST(HostLock, HoldingTheLockBlocksSetParam) {
  auto mosaic = MakeShownMosaic(16, 8);
  ASSERT_NE(mosaic, nullptr);
  KelvoLockObject* lock = nullptr;
  ASSERT_EQ(mosaic->GetParam(PARAM_LOCK, static_cast<void*>(&lock)), 0);
  ExpectBlockedByHostLock(lock, [&] {
    std::int32_t hide = 0;
    mosaic->SetParam(PARAM_DURATION, &hide);
  });
  std::int32_t remaining = 5;
  mosaic->GetParam(PARAM_DURATION, &remaining);
  EXPECT_EQ(remaining, 0);
}

}  // namespace
