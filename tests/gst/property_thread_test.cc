// Property changes from another thread while buffers flow: each change lands between two
// frames, so every frame is drawn wholly with the old settings or wholly with the new.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "element_harness.h"

namespace kelvo::gst_testing {
namespace {

constexpr int kWidth = 192;
constexpr int kHeight = 96;

TEST(GstElementThreads, PropertyChangesNeverTearAFrame) {
  const kelvo_overlay::CivilTime start{2026, 5, 1, 12, 0, 0};
  const Frame input = RandomFrame(kWidth, kHeight, 11);
  DirectRun left(kWidth, kHeight, start);
  left.AddText(u"Kelvo", OverlayLayout{1, FONT_SMALL, 0x00FFFFFF, 30, 8, 8, ANCHOR_LEFT});
  DirectRun right(kWidth, kHeight, start);
  right.AddText(u"Kelvo", OverlayLayout{1, FONT_SMALL, 0x00FFFFFF, 30, 100, 8, ANCHOR_LEFT});
  const Frame left_frame = left.Draw(input, 0);
  const Frame right_frame = right.Draw(input, 0);
  ASSERT_TRUE(left_frame != right_frame);

  ElementHarness harness("kelvotext text=Kelvo x=8 y=8 transparency=30", kWidth, kHeight);
  GstElement* element = harness.element();
  std::atomic<bool> done{false};
  std::thread changer([&] {
    for (int round = 0; !done.load(); ++round) {
      g_object_set(element, "x", round % 2 == 0 ? 100 : 8, nullptr);
      std::this_thread::yield();
    }
  });
  int lefts = 0;
  int rights = 0;
  for (int index = 0; index < 150; ++index) {
    Frame out;
    ASSERT_EQ(harness.Push(input, 0, &out), GST_FLOW_OK);
    const bool is_left = out == left_frame;
    const bool is_right = out == right_frame;
    lefts += is_left ? 1 : 0;
    rights += is_right ? 1 : 0;
    EXPECT_TRUE(is_left || is_right) << "frame " << index;
  }
  done.store(true);
  changer.join();
  EXPECT_EQ(lefts + rights, 150);
  // Once the other thread is done, a change shows from the next frame on.
  for (const int x : {100, 8}) {
    g_object_set(element, "x", x, nullptr);
    Frame out;
    ASSERT_EQ(harness.Push(input, 0, &out), GST_FLOW_OK);
    EXPECT_TRUE(out == (x == 100 ? right_frame : left_frame)) << "x=" << x;
  }
}

}  // namespace
}  // namespace kelvo::gst_testing
