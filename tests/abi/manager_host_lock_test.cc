// A host holds the overlay manager's lock, taken from PARAM_LOCK with the platform's own
// calls, as a host that composes surfaces does: the streaming thread's Process and the control
// thread's SetParam and GetParam wait until it lets go, the surface list stays as it was read
// meanwhile, and the host may take a listed overlay's lock inside the manager's.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "kelvo/kelvo.h"
#include "support/host_lock.h"
#include "support/wide_text.h"

namespace {

using kelvo_test::HostEnter;
using kelvo_test::HostLeave;

constexpr std::int32_t kWidth = 96;
constexpr std::int32_t kHeight = 32;
constexpr std::int32_t kStride = 2 * kWidth;

std::vector<std::uint8_t> PatternFrame() {
  std::vector<std::uint8_t> frame(static_cast<std::size_t>(kStride) * kHeight);
  for (std::size_t i = 0; i < frame.size(); ++i) {
    frame[i] = static_cast<std::uint8_t>(i * 37 + (i >> 7));
  }
  return frame;
}

// Threads tell the host that they are about to make their call.
class Arrivals {
 public:
  void Arrive() {
    {
      const std::lock_guard<std::mutex> guard(mutex_);
      ++count_;
    }
    arrived_.notify_all();
  }
  void WaitFor(int count) {
    std::unique_lock<std::mutex> guard(mutex_);
    arrived_.wait(guard, [&] { return count_ >= count; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  int count_ = 0;
};

// A manager with two listed texts (ids 1 and 2), through the public calls only.
class Manager {
 public:
  Manager() {
    std::int32_t code = TYPE_MANAGER;
    processor_.reset(CreateVideoProcessor(&code));
    processor_->SetFrameSize(kWidth, kHeight);
    processor_->GetParam(PARAM_MANAGER, &overlays_);
    EXPECT_EQ(MoveText(1, 2), 0);
    EXPECT_EQ(MoveText(2, 50), 0);
  }

  // Adds text id at column x, or moves it there; text 1 has the higher priority.
  std::int32_t MoveText(std::int32_t id, std::int32_t x) {
    OverlayRecord record{};
    record.type = TYPE_TEXT;
    record.content = text_.data();
    record.duration = DURATION_ENDLESS;
    record.id = id;
    record.priority = static_cast<std::uint32_t>(10 - id);
    record.layout = OverlayLayout{1, FONT_SMALL, 0xFFFFFF, 0, x, 2, ANCHOR_LEFT};
    return processor_->SetParam(PARAM_CONTENT, &record);
  }
  // A mosaic over the lower rows, drawn before the texts.
  std::int32_t AddMosaic() {
    MosaicRegion region{0, 0, 20, kWidth - 1, kHeight - 1, 2};
    const std::int32_t added = overlays_->AddOverlay(3, TYPE_MOSAIC, &region, DURATION_ENDLESS);
    return added != 0 ? added : overlays_->SetOverlayPriority(3, TYPE_MOSAIC, 0xFFFFFFFF);
  }
  SurfaceList Surfaces() {
    SurfaceList list{nullptr, -1};
    EXPECT_EQ(processor_->GetParam(PARAM_BOUNDS, &list), 0);
    return list;
  }
  KelvoLockObject* Lock() {
    KelvoLockObject* lock = nullptr;
    EXPECT_EQ(processor_->GetParam(PARAM_LOCK, static_cast<void*>(&lock)), 0);
    return lock;
  }
  KelvoHdDevice* HdDevice() {
    DeviceRecord device{};
    processor_->GetParam(PARAM_DEVICE, &device);
    return device.hdDevice;
  }

  CKelvoBaseVideoProcessor& operator*() { return *processor_; }
  CKelvoBaseVideoProcessor* operator->() { return processor_.get(); }

 private:
  kelvo::testing::WideString text_ = KELVO_WIDE("Kelvo");
  std::unique_ptr<CKelvoBaseVideoProcessor> processor_;
  IOverlayManager* overlays_ = nullptr;
};

// While the host holds the lock (twice: it is re-entrant), it reads the surface list, takes
// each listed overlay's lock inside the manager's, moves text 1 and adds a mosaic. Process and
// SetParam, called on other threads meanwhile, return only after the host has let go, and
// then see everything the host did.
TEST(ManagerHostLock, CallsWaitForTheHostAndSeeWhatItChanged) {
  Manager manager;
  KelvoLockObject* const lock = manager.Lock();
  ASSERT_NE(lock, nullptr);
  std::vector<std::uint8_t> frame = PatternFrame();
  std::atomic<int> sequence{0};
  std::atomic<int> frame_done{0};
  std::atomic<int> control_done{0};
  Arrivals arrivals;
  // Any non-null value: the manager only stores the devices and hands them to new overlays.
  auto* const hd_device = reinterpret_cast<KelvoHdDevice*>(&sequence);
  SurfaceList seen{nullptr, -1};

  HostEnter(lock);
  HostEnter(lock);
  const SurfaceList held = manager.Surfaces();
  ASSERT_EQ(held.count, 2);
  const std::vector<SurfaceInfo> copies(held.surfaces, held.surfaces + held.count);
  for (const SurfaceInfo& info : copies) {  // the manager's lock first, then the overlay's
    ASSERT_NE(info.lock, nullptr);
    HostEnter(info.lock);
    HostLeave(info.lock);
  }

  std::thread streaming([&] {
    arrivals.Arrive();
    manager->Process(frame.data(), frame.data(), kStride, kStride);
    frame_done = ++sequence;
  });
  std::thread control([&] {
    arrivals.Arrive();
    DeviceRecord device{nullptr, hd_device, 0};
    manager->SetParam(PARAM_DEVICE, &device);
    manager->GetParam(PARAM_BOUNDS, &seen);
    control_done = ++sequence;
  });
  arrivals.WaitFor(2);

  ASSERT_EQ(manager.MoveText(1, 20), 0);
  ASSERT_EQ(manager.AddMosaic(), 0);
  EXPECT_EQ(manager.HdDevice(), nullptr);  // the other thread's SetParam has not landed
  EXPECT_EQ(std::memcmp(held.surfaces, copies.data(), copies.size() * sizeof(SurfaceInfo)), 0);
  EXPECT_EQ(frame_done.load(), 0);
  EXPECT_EQ(control_done.load(), 0);
  HostLeave(lock);
  EXPECT_EQ(frame_done.load(), 0);  // still held once
  EXPECT_EQ(control_done.load(), 0);
  const int released = ++sequence;
  HostLeave(lock);
  streaming.join();
  control.join();

  EXPECT_GT(frame_done.load(), released);
  EXPECT_GT(control_done.load(), released);
  EXPECT_EQ(manager.HdDevice(), hd_device);
  ASSERT_EQ(seen.count, 2);
  EXPECT_EQ(seen.surfaces, held.surfaces);  // the same array, now refreshed
  EXPECT_EQ(seen.surfaces[0].target.left, 20);
  EXPECT_EQ(copies[0].target.left, 2);

  // The frame was drawn with the texts and the mosaic as the host left them.
  Manager reference;
  ASSERT_EQ(reference.MoveText(1, 20), 0);
  ASSERT_EQ(reference.AddMosaic(), 0);
  std::vector<std::uint8_t> expected = PatternFrame();
  reference->Process(expected.data(), expected.data(), kStride, kStride);
  ASSERT_NE(expected, PatternFrame());
  EXPECT_EQ(frame, expected);
}

// The streaming thread draws and the control thread moves a text while the host, again and
// again, reads the surface list under the manager's lock and, inside it, holds each listed
// overlay's lock while it reads that overlay's copy, as it would while using the surface.
// The locks are always taken in that order, so all three finish.
TEST(ManagerHostLock, OverlayLocksInsideTheManagersDoNotDeadlock) {
  Manager manager;
  KelvoLockObject* const lock = manager.Lock();
  constexpr int kRounds = 40;
  std::thread streaming([&] {
    std::vector<std::uint8_t> frame = PatternFrame();
    for (int i = 0; i < kRounds; ++i) {
      manager->Process(frame.data(), frame.data(), kStride, kStride);
    }
  });
  std::thread control([&] {
    for (int i = 0; i < kRounds; ++i) {
      manager.MoveText(1, 2 + 2 * (i % 8));
    }
  });
  int reported = 0;
  for (int i = 0; i < kRounds; ++i) {
    HostEnter(lock);
    const SurfaceList list = manager.Surfaces();
    for (int s = 0; s < list.count; ++s) {
      HostEnter(list.surfaces[s].lock);
      // Text 1 lies at an even column from 2 to 16, text 2 at 50; text 1 is listed first.
      const std::int32_t left = list.surfaces[s].target.left;
      reported += (s == 0 ? left >= 2 && left <= 16 && left % 2 == 0 : left == 50) ? 1 : 0;
      HostLeave(list.surfaces[s].lock);
    }
    HostLeave(lock);
  }
  streaming.join();
  control.join();
  EXPECT_EQ(reported, kRounds * 2);
}

}  // namespace
