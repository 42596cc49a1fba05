// A streaming thread runs frames back to back while a control thread makes calls: each
// control call lands within one frame of being announced, however busy the frames keep the
// lock. Counted, not timed; run under ThreadSanitizer too.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "compose/overlay_manager.h"
#include "compose/processor_factory.h"
#include "core/processor_impl.h"
#include "core/scoped_lock.h"
#include "kelvo/kelvo.h"
#include "support/host_lock.h"

namespace kelvo {
namespace {

constexpr int kControlCalls = 300;

// Runs frame() back to back on a thread of its own and control() kControlCalls times on this
// one, each time once a few more frames have run; returns what each control() returned.
template <class Frame, class Control>
std::vector<std::int64_t> RunAgainstFrames(Frame frame, Control control) {
  std::atomic<bool> done{false};
  std::atomic<std::int64_t> run{0};
  std::thread streaming([&] {
    while (!done.load()) {
      frame();
      run.fetch_add(1);
    }
  });
  std::vector<std::int64_t> results;
  for (int call = 0; call < kControlCalls; ++call) {
    const std::int64_t until = run.load() + 3;
    while (run.load() < until) {
      std::this_thread::yield();
    }
    results.push_back(control());
  }
  done = true;
  streaming.join();
  return results;
}

TEST(LockFairness, NoFrameStartsWhileAControlCallWaitsButTheOneInProgress) {
  platform::Lock lock;
  // Frames that took the lock while the control call was counted as waiting; written under
  // the lock. The frame that had the lock already when the call came is not among them, but
  // one that had just taken it and not yet looked may be.
  std::int64_t overtaking = 0;
  const std::vector<std::int64_t> overtaken = RunAgainstFrames(
      [&] {
        ScopedFrameLock guard(&lock);
        if (lock.waiting() > 0) {
          ++overtaking;
        }
      },
      [&] {
        ScopedLock guard(&lock);
        const std::int64_t frames = overtaking;
        overtaking = 0;
        return frames;
      });
  EXPECT_LE(*std::max_element(overtaken.begin(), overtaken.end()), 1);
}

TEST(LockFairness, AFrameOnAThreadWhoseHostHoldsTheLockDoesNotStepAside) {
  platform::Lock lock;
  std::atomic<bool> control_waiting{false};
  std::atomic<bool> control_done{false};
  kelvo_test::HostEnter(lock.Native());  // as a host does, with the platform's own call
  std::thread control([&] {
    control_waiting = true;
    ScopedLock guard(&lock);
    control_done = true;
  });
  while (!control_waiting.load() || lock.waiting() == 0) {
    std::this_thread::yield();
  }
  // The frame must not wait for the control call: this thread holds the lock, so it could
  // never be taken meanwhile.
  {
    ScopedFrameLock frame(&lock);
    EXPECT_FALSE(control_done.load());
  }
  kelvo_test::HostLeave(lock.Native());
  control.join();
  EXPECT_TRUE(control_done.load());
}

// A listed overlay that counts the frames it draws and notes, at each reading of its style
// (which the manager makes under its lock), how many it had drawn by then.
class CountingOverlay final : public ProcessorImpl<CKelvoBaseVideoProcessor> {
 public:
  explicit CountingOverlay(std::atomic<std::int64_t>& frames, std::int64_t& landed)
      : frames_(frames), landed_(landed) {}
  void SetFrameSize(std::int32_t /*width*/, std::int32_t /*height*/) override {}
  std::int32_t GetParam(std::uint32_t code, void* record) override {
    if (code == PARAM_DURATION && record != nullptr) {
      *static_cast<std::int32_t*>(record) = DURATION_ENDLESS;
      return RESULT_OK;
    }
    if (code == PARAM_STYLE) {
      landed_ = frames_.load();  // under the manager's lock: no frame runs meanwhile
      return RESULT_OK;
    }
    return RESULT_NOT_HANDLED;
  }
  std::int32_t SetParam(std::uint32_t /*code*/, void* /*record*/) override { return RESULT_OK; }
  std::int32_t Process(void* /*data*/, void* /*data2*/, std::int32_t /*stride*/,
                       std::int32_t /*extra*/) override {
    frames_.fetch_add(1);
    return RESULT_OK;
  }

 private:
  std::atomic<std::int64_t>& frames_;
  std::int64_t& landed_;
};

struct CountingFactory {
  std::atomic<std::int64_t> frames{0};
  std::int64_t landed = 0;
  static CKelvoBaseVideoProcessor* Create(void* context, std::int32_t /*type*/) {
    auto* self = static_cast<CountingFactory*>(context);
    return new CountingOverlay(self->frames, self->landed);
  }
};

TEST(LockFairness, ManagerControlCallsLandBetweenBackToBackFrames) {
  CountingFactory counting;
  CKelvoOverlayManager manager(ProcessorFactory{&CountingFactory::Create, &counting});
  manager.SetFrameSize(16, 4);
  std::int32_t style = 1;
  ASSERT_EQ(RESULT_OK, manager.SetOverlayStyle(1, TYPE_TEXT, &style));
  std::vector<std::uint8_t> frame(16 * 2 * 4);
  const std::vector<std::int64_t> waited =
      RunAgainstFrames([&] { manager.Process(frame.data(), frame.data(), 32, 32); },
                       [&] {
                         const std::int64_t announced = counting.frames.load();
                         manager.GetOverlayStyle(1, &style);
                         return counting.landed - announced;
                       });
  // A call waits for the frame in progress at most. The announcement is read before the call
  // enters the lock, so a call whose thread is preempted in between may see more frames go
  // by; without the frames stepping aside nearly every call would.
  const auto prompt =
      std::count_if(waited.begin(), waited.end(), [](std::int64_t frames) { return frames <= 1; });
  EXPECT_GE(prompt, kControlCalls * 9 / 10);
  EXPECT_GT(counting.landed, 0);  // the calls did reach the overlay
}

}  // namespace
}  // namespace kelvo
