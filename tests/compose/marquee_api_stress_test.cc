// A control thread adds, reprioritises and removes marquees through the marquee calls while a
// streaming thread draws frames with rising timestamps. Run under ThreadSanitizer and
// AddressSanitizer too.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include "kelvo/kelvo.h"
#include "platform/font.h"

namespace kelvo {
namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 48;
constexpr int kIds = 6;

TEST(MarqueeApiStress, ControlAndStreamingThreadsShareOneHandle) {
  platform::FontDescription description{};
  description.lfHeight = -14;
  description.lfCharSet = KELVO_DEFAULT_CHARSET;
  platform::FontPtr font(platform::CreateFontFromDescription(description));
  ASSERT_NE(font, nullptr);
  void* handle = nullptr;
  ASSERT_EQ(KelvoMarqueeInit(&handle, kWidth, kHeight), 0);

  std::atomic<bool> done{false};
  // From here to the join the test uses only EXPECT checks: an ASSERT would return early and
  // destroy a joinable thread, which ends the program.
  std::thread streaming([&] {
    // YUY2 takes two bytes a pixel, so a row is 320 bytes and the frame 320 * 48 = 15360.
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(2 * kWidth * kHeight), 16);
    std::int64_t timestamp = 0;
    while (!done.load()) {
      EXPECT_EQ(KelvoMarqueeProcess(handle, frame.data(), 2 * kWidth, timestamp, 400000), 0);
      timestamp += 400000;
    }
  });

  // The last text is empty, so marquees with nothing to show are added as well.
  static const KelvoWideChar kTexts[][8] = {{'N', 'e', 'w', 's', 0}, {'A', '&', 'B', 0}, {0}};
  // The fixed seed repeats the same sequence of changes on each run; only the interleaving with
  // the streaming thread varies.
  std::mt19937 random(99);
  for (int change = 0; change < 400; ++change) {
    const auto id = static_cast<std::int32_t>(random() % kIds);
    switch (random() % 4) {
      case 0: {
        // The record lasts only for this case, while the texts are static and the font is released
        // after the handle.
        MarqueeContent content{};
        content.version = 2;
        content.text = kTexts[random() % 3];
        content.font = font.get();
        content.direction = static_cast<std::uint32_t>(random() % 4);
        content.x = static_cast<std::int32_t>(random() % kWidth);
        content.y = static_cast<std::int32_t>(random() % kHeight);
        content.speed = static_cast<std::int32_t>(random() % 400);
        content.outlineWidth = static_cast<std::int32_t>(random() % 3);
        content.backTransparency = static_cast<std::int32_t>(random() % 101);
        const std::int32_t result = KelvoAddMarquee(handle, id, &content);
        EXPECT_TRUE(result == 0 || result == -4 || result == -7) << result;
        break;
      }
      case 1:
        // The id may not have been added yet, and the call must still give 0; the same holds for
        // removal below. Nine priorities over six ids also let ties occur.
        EXPECT_EQ(KelvoSetMarqueePriority(handle, id, static_cast<std::uint32_t>(random() % 9)), 0);
        break;
      case 2:
        EXPECT_EQ(KelvoRemoveMarquee(handle, id), 0);
        break;
      default: {
        std::uint32_t priority = 0;
        const std::int32_t result = KelvoGetMarqueePriority(handle, id, &priority);
        EXPECT_TRUE(result == 0 || result == -4) << result;
        break;
      }
    }
  }
  // The streaming thread uses the handle until it is joined, so Uninit has to come last.
  done.store(true);
  streaming.join();
  EXPECT_EQ(KelvoMarqueeUninit(handle), 0);
}

}  // namespace
}  // namespace kelvo
