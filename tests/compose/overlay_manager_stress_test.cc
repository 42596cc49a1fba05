// A control thread adds, moves, restyles and removes mosaics and marquees while a streaming
// thread runs frames and reads the surface list. Run under ThreadSanitizer and AddressSanitizer
// too.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "kelvo/kelvo.h"
#include "platform/font.h"
#include "support/test_clock.h"
#include "support/wide_text.h"

namespace kelvo {
namespace {

using testing::TestClock;

constexpr int kWidth = 96;
constexpr int kHeight = 40;
// Each pixel takes two bytes, so a row of 96 pixels is 192 bytes.
constexpr int kStride = 2 * kWidth;
// The range is kept small so that random changes often hit an id that is already listed, as well
// as one that is not.
constexpr int kIds = 24;

// A marquee content shared by the control thread's adds; its font and text outlive the run.
struct MarqueeSource {
  // The content holds raw pointers into the text and font members. Those are declared before it
  // and live in the same object, so the object has to stay in place while the content is in use.
  MarqueeSource() {
    platform::FontDescription description{};
    description.lfHeight = -12;
    description.lfCharSet = KELVO_DEFAULT_CHARSET;
    font.reset(platform::CreateFontFromDescription(description));
    content.version = 2;
    content.text = text.c_str();
    content.font = font.get();
    content.textColor = 0xFFFF00;
    content.backColor = 0x000080;
    content.backTransparency = 50;
    content.outlineWidth = 1;
    content.speed = 300;
    content.clipRight = kWidth - 1;
    content.clipBottom = kHeight - 1;
  }
  platform::FontPtr font;
  testing::WideString text = KELVO_WIDE("News");
  MarqueeContent content{};
};

// One random change by the control thread.
void Change(CKelvoBaseVideoProcessor& manager, IOverlayManager& overlays, std::mt19937& random,
            TestClock& clock, MarqueeSource& marquee) {
  const auto id = static_cast<std::int32_t>(random() % kIds);
  // The thresholds below split 0 to 99 into weights: for example, picks 0 to 21 add a mosaic (22%)
  // and 22 to 24 a marquee (3%).
  const auto pick = random() % 100;
  // The values reach from -8 and up to 16 beyond the frame's dimensions, and sizes may be 0, so
  // regions can hang over an edge or be empty.
  MosaicRegion region{0,
                      static_cast<std::int32_t>(random() % kWidth) - 8,
                      static_cast<std::int32_t>(random() % kHeight) - 8,
                      static_cast<std::int32_t>(random() % (kWidth + 16)),
                      static_cast<std::int32_t>(random() % (kHeight + 16)),
                      static_cast<std::int32_t>(random() % 6)};
  const std::int32_t durations[] = {1, 2, DURATION_ENDLESS, 0};
  const std::int32_t duration = durations[random() % 4];
  if (pick < 22) {
    // A plain add turns the duration 0 into 1, while the record branches below pass 0 on as it is.
    overlays.AddOverlay(id, TYPE_MOSAIC, &region, duration == 0 ? 1 : duration);
  } else if (pick < 25) {
    marquee.content.direction = random() % 4;
    marquee.content.x = static_cast<std::int32_t>(random() % kWidth);
    marquee.content.y = static_cast<std::int32_t>(random() % kHeight);
    overlays.AddOverlay(id, TYPE_MARQUEE, &marquee.content, DURATION_ENDLESS);
  } else if (pick < 40) {
    // The whole 32-bit range is used, so overlays move to all parts of the list. An id that is not
    // listed gets a new overlay.
    overlays.SetOverlayPriority(id, TYPE_MOSAIC, static_cast<std::uint32_t>(random()));
  } else if (pick < 50) {
    MarqueeStyle style{};  // big enough for the style of any listed overlay
    style.show = static_cast<std::int32_t>(random() % 2);
    // The type is drawn without looking at the listed overlay, so it may not match.
    overlays.SetOverlayStyle(id, random() % 2 == 0 ? TYPE_MOSAIC : TYPE_MARQUEE, &style);
  } else if (pick < 70) {
    OverlayRecord record{};
    record.type = random() % 2 == 0 ? TYPE_MOSAIC : TYPE_MOSAIC_LONG;
    record.content = &region;
    record.duration = duration;
    record.id = id;
    record.priority = static_cast<std::uint32_t>(random() % 8);
    record.layout =
        OverlayLayout{static_cast<std::int32_t>(random() % 3), 0, 0, 0, 0, 0, ANCHOR_LEFT};
    manager.SetParam(PARAM_CONTENT, &record);
  } else if (pick < 78) {
    MarqueeStyle style{};
    // Show is 0 about half the time, which removes a listed overlay and is refused for an unknown
    // id.
    style.show = static_cast<std::int32_t>(random() % 2);
    OverlayRecord record{};
    record.type = TYPE_MOSAIC;
    record.content = &region;
    record.duration = duration;
    record.id = id;
    record.priority = static_cast<std::uint32_t>(random() % 8);
    record.styled = OverlayStyleLink{0, &style};
    manager.SetParam(PARAM_STYLED_OVERLAY, &record);
  } else if (pick < 84) {
    std::uint32_t priority = 0;
    MarqueeStyle style{};
    style.version = 4;
    // The results are ignored because the id may well be absent; what matters is reading while the
    // other thread walks the list.
    overlays.GetOverlayPriority(id, &priority);
    overlays.GetOverlayStyle(id, &style);
  } else if (pick < 90) {
    // The offsets 0 to 4 cover the five fixed slots. Without content or style, setting one creates
    // it if needed and sizes it, and reading one creates it unsized.
    FixedOverlayRecord fixed{0, TYPE_TEXT_LONG + static_cast<std::int32_t>(random() % 5), nullptr,
                             duration, nullptr};
    if (random() % 2 == 0) {
      manager.SetParam(PARAM_FIXED_OVERLAY, &fixed);
    } else {
      manager.GetParam(PARAM_FIXED_OVERLAY, &fixed);
    }
  } else if (pick < 95) {
    // The width is 96, 94 or 92, so it stays within the frame buffer, whose stride does not
    // change.
    manager.SetFrameSize(kWidth - static_cast<std::int32_t>(random() % 3) * 2, kHeight);
  } else {
    // Time moves on this thread's initiative alone, so overlays with a short duration can run out
    // between any two frames.
    clock.Advance(random() % 1500);
  }
}

TEST(ManagerStress, ControlAndStreamingThreadsShareAManager) {
  // The clock and the marquee source are declared before the manager, so they are destroyed after
  // it and outlive its overlays.
  TestClock clock(7000000);
  MarqueeSource marquee;
  ASSERT_NE(marquee.font, nullptr);
  std::int32_t code = TYPE_MANAGER;
  std::unique_ptr<CKelvoBaseVideoProcessor> manager(CreateVideoProcessor(&code));
  ASSERT_NE(manager, nullptr);
  manager->SetFrameSize(kWidth, kHeight);
  IOverlayManager* overlays = nullptr;
  ASSERT_EQ(manager->GetParam(PARAM_MANAGER, &overlays), 0);

  std::atomic<bool> done{false};
  std::atomic<int> frames{0};
  std::thread streaming([&] {
    // The buffer belongs to the streaming thread and serves as both source and destination, so
    // frames are processed in place.
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(kStride) * kHeight, 0x80);
    FrameTiming timing{1, 0, 400000, 0};
    std::int64_t count = 0;
    while (!done.load()) {
      timing.timestamp = count * timing.frameDuration;
      // Even counts take the plain entry point and odd ones the timed one. The surface list is
      // read on every third count, so it follows both kinds.
      if (count % 2 == 0) {
        manager->Process(frame.data(), frame.data(), kStride, kStride);
      } else {
        // The downcast relies on the processor created for TYPE_MANAGER also being a
        // CKelvoBaseVideoProcessor2.
        static_cast<CKelvoBaseVideoProcessor2&>(*manager).ProcessEx(frame.data(), frame.data(),
                                                                    kStride, kStride, &timing);
      }
      if (count % 3 == 0) {
        SurfaceList list{nullptr, 0};
        manager->GetParam(PARAM_BOUNDS, &list);
      }
      ++count;
      frames.store(static_cast<int>(count));
    }
  });

  // The fixed seed repeats the same sequence of random draws in each run; how the two threads
  // interleave still varies.
  std::mt19937 random(12345);
  for (int i = 0; i < 10000; ++i) {
    Change(*manager, *overlays, random, clock, marquee);
  }
  // Let the streaming thread run some frames against the last state before stopping it.
  const int seen = frames.load();
  // The target is relative to the count just read, for example 510 if 500 frames were seen.
  while (frames.load() < seen + 10) {
    std::this_thread::yield();
  }
  done.store(true);
  // The join must come before the test returns, since the thread uses the manager and the two
  // atomics by reference.
  streaming.join();

  // The list is still consistent: every id reads back or is absent.
  for (std::int32_t id = 0; id < kIds; ++id) {
    std::uint32_t priority = 0;
    // With the thread stopped the answers are stable. Which ids remain depends on the
    // interleaving, so both outcomes are accepted and any other code is an error.
    const std::int32_t result = overlays->GetOverlayPriority(id, &priority);
    EXPECT_TRUE(result == 0 || result == RESULT_BAD_ARGUMENT) << id << ": " << result;
  }
  EXPECT_GT(frames.load(), 10);
}

}  // namespace
}  // namespace kelvo
