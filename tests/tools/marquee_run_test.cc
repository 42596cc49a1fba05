// --marquee through the overlay chain: motion from the frames' times, and the library's logo.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <kelvo/kelvo.h>

#include "frame_time.h"
#include "overlay_chain.h"
#include "tool_error.h"
#include "yuyv_blocks.h"
#include "yuyv_frame.h"

namespace kelvo_overlay {
namespace {

using testing::ChangedColumns;
using testing::ColumnSpan;
using testing::PixelArea;

constexpr FrameSize kFrame{480, 160};
// Below the logo, which the marquee calls draw at the top-left corner.
constexpr int kTickerTop = 100;
constexpr int kStartX = 200;

YuyvFrame FlatFrame(FrameSize size) {
  YuyvFrame frame(size);
  std::fill_n(frame.data(), frame.byte_count(), std::uint8_t{0x80});
  return frame;
}

// A ticker along the bottom with an opaque box, so that every pixel of the text's rectangle
// changes and its left column is the marquee's position.
OverlayRequest Ticker(const std::string& motion) {
  MarqueeRequest marquee;
  marquee.text = u"Kelvo";
  marquee.x = kStartX;
  marquee.y = kTickerTop;
  marquee.box = 0xFF0000;
  marquee.clip = MarqueeClip{0, kTickerTop, kFrame.width - 1, kFrame.height - 1};
  marquee.font_height = 24;
  if (motion == "speed") {
    marquee.speed = 300;
  }
  return OverlayRequest{"--marquee " + motion, marquee};
}

// Where the marquee's box lies in a frame drawn at the given time.
std::optional<ColumnSpan> BoxColumns(OverlayChain& chain, const FrameTime& time) {
  YuyvFrame frame = FlatFrame(kFrame);
  const YuyvFrame original = frame;
  chain.Process(frame, time);
  return ChangedColumns(frame.data(), original.data(), kFrame.width,
                        PixelArea{0, kTickerTop, kFrame.width, kFrame.height - kTickerTop});
}

TEST(MarqueeRun, MovesByItsSpeedOverTheFramesTimes) {
  struct Case {
    std::int32_t speed;     // hundredths of a pixel per frame
    std::int64_t duration;  // of a frame, 100-ns units
    std::int64_t frames;    // from the first frame to the second
  };
  for (const Case& test : {Case{300, 400'000, 10}, Case{250, 200'000, 7}, Case{100, 333'667, 31}}) {
    OverlayRequest request = Ticker("speed");
    std::get<MarqueeRequest>(request.parameters).speed = test.speed;
    OverlayChain chain({request}, kFrame);
    // Times relative to any start: the motion starts at the first frame the marquee sees.
    const std::int64_t start = 5 * test.duration;
    const std::optional<ColumnSpan> first = BoxColumns(chain, FrameTime{start, test.duration});
    const std::optional<ColumnSpan> later =
        BoxColumns(chain, FrameTime{start + test.frames * test.duration, test.duration});
    ASSERT_TRUE(first && later) << test.speed;
    EXPECT_EQ(first->first, kStartX);
    const std::int64_t travel = (test.speed * test.frames + 50) / 100;
    EXPECT_EQ(later->first, (kStartX - travel) & ~std::int64_t{1}) << test.speed;
    EXPECT_EQ(later->last - later->first, first->last - first->first) << test.speed;
  }
}

TEST(MarqueeRun, AScrollTimeCoversTheWholeWayAndADelayHoldsItBack) {
  OverlayRequest timed = Ticker("time");
  std::get<MarqueeRequest>(timed.parameters).scroll_time = 4000;
  OverlayChain chain({timed}, kFrame);
  constexpr std::int64_t kDuration = 400'000;
  const std::optional<ColumnSpan> first = BoxColumns(chain, FrameTime{0, kDuration});
  ASSERT_TRUE(first);
  const std::int64_t text_width = first->last - first->first + 1;
  // After 25 frames: 25 frames' share of the way, the text's width plus the start column.
  const std::optional<ColumnSpan> later = BoxColumns(chain, FrameTime{25 * kDuration, kDuration});
  ASSERT_TRUE(later);
  const std::int64_t travel = 25 * (text_width + kStartX) * kDuration / (4000 * 10'000);
  EXPECT_EQ(later->first, (kStartX - travel) & ~std::int64_t{1});
  // Past its time the marquee is gone.
  EXPECT_FALSE(BoxColumns(chain, FrameTime{4001 * kFrameTimeUnitsPerMillisecond, kDuration}));

  OverlayRequest delayed = Ticker("speed");
  std::get<MarqueeRequest>(delayed.parameters).delay = 1000;
  OverlayChain waiting({delayed}, kFrame);
  EXPECT_FALSE(BoxColumns(waiting, FrameTime{0, kDuration}));
  EXPECT_FALSE(BoxColumns(waiting, FrameTime{999 * kFrameTimeUnitsPerMillisecond, kDuration}));
  const std::optional<ColumnSpan> moving =
      BoxColumns(waiting, FrameTime{kFrameTimeUnitsPerSecond + 4 * kDuration, kDuration});
  ASSERT_TRUE(moving);
  EXPECT_EQ(moving->first, kStartX - (300 * 4 + 50) / 100);
}

TEST(MarqueeRun, TheLogoIsDrawnWithMarqueesOnly) {
  std::mt19937 random(5);
  YuyvFrame input(kFrame);
  for (std::size_t index = 0; index < input.byte_count(); ++index) {
    input.data()[index] = static_cast<std::uint8_t>(random());
  }
  // A marquee that waits for a day draws nothing itself.
  OverlayRequest waiting = Ticker("speed");
  std::get<MarqueeRequest>(waiting.parameters).delay = 86'400'000;
  OverlayChain with_marquee({waiting}, kFrame);
  YuyvFrame drawn = input;
  with_marquee.Process(drawn, FrameTime{0, 400'000});

  // What the marquee calls draw without any marquee: the logo alone.
  void* handle = nullptr;
  ASSERT_EQ(KelvoMarqueeInit(&handle, kFrame.width, kFrame.height), 0);
  YuyvFrame logo = input;
  KelvoMarqueeProcess(handle, logo.data(), logo.stride(), 0, 400'000);
  KelvoMarqueeUninit(handle);
  ASSERT_NE(std::vector<std::uint8_t>(logo.data(), logo.data() + logo.byte_count()),
            std::vector<std::uint8_t>(input.data(), input.data() + input.byte_count()))
      << "no logo beside the library";
  EXPECT_EQ(std::vector<std::uint8_t>(drawn.data(), drawn.data() + drawn.byte_count()),
            std::vector<std::uint8_t>(logo.data(), logo.data() + logo.byte_count()));

  // Without a marquee there is no logo.
  OverlayChain without({}, kFrame);
  YuyvFrame untouched = input;
  without.Process(untouched, FrameTime{0, 400'000});
  EXPECT_EQ(std::vector<std::uint8_t>(untouched.data(), untouched.data() + untouched.byte_count()),
            std::vector<std::uint8_t>(input.data(), input.data() + input.byte_count()));
}

TEST(MarqueeRun, ARectangleOutsideTheFrameIsBadUsage) {
  OverlayRequest request = Ticker("speed");
  std::get<MarqueeRequest>(request.parameters).clip = MarqueeClip{480, 0, 500, 10};
  try {
    OverlayChain chain({request}, kFrame);
    ADD_FAILURE() << "accepted a clipping rectangle outside the frame";
  } catch (const ToolError& error) {
    EXPECT_EQ(error.exit_status(), kExitBadArgument);
    EXPECT_NE(std::string(error.what()).find("outside the 480x160 frame"), std::string::npos)
        << error.what();
  }
}

}  // namespace
}  // namespace kelvo_overlay
