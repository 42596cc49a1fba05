// One thread pushes frames and changes placements while another draws: every drawn picture
// must come from one pushed frame (no torn frame), and ThreadSanitizer must find no race.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "kelvo/kelvo.h"
#include "support/fake_scaler.h"
#include "support/video_frames.h"
#include "video/single_video_overlay.h"
#include "video/video_mixer.h"

namespace kelvo {
namespace {

using testing::FakeScalerSource;
using testing::MainFrame;
using testing::StreamFrame;

constexpr int kFrameWidth = 160;
constexpr int kFrameHeight = 120;
constexpr int kPushes = 1500;

// The distinct non-zero byte values of the frame bytes in [low, high].
std::vector<std::uint8_t> ValuesBetween(const MainFrame& frame, int low, int high) {
  std::vector<std::uint8_t> values;
  for (std::uint8_t b : frame.bytes) {
    if (b >= low && b <= high && (values.empty() || values.back() != b)) {
      bool seen = false;
      for (std::uint8_t v : values) {
        seen = seen || v == b;
      }
      if (!seen) {
        values.push_back(b);
      }
    }
  }
  return values;
}

struct DrawCounts {
  int torn = 0;   // pictures that mix bytes of two frames
  int shown = 0;  // pictures that show anything
};

// Draws until a draw has begun after done was set, and at least 100 times; checks every
// picture. The last draw comes after every push, so it shows a picture.
template <class Check>
DrawCounts DrawUntilDone(CKelvoBaseVideoProcessor& processor, const std::atomic<bool>& done,
                         Check check) {
  DrawCounts counts;
  bool finished = false;
  for (int draws = 0; !finished || draws < 100; ++draws) {
    finished = done.load();
    MainFrame frame(kFrameWidth, kFrameHeight);
    processor.Process(frame.data(), frame.data(), frame.stride(), frame.stride());
    counts.torn += check(frame) ? 0 : 1;
    counts.shown += frame.Untouched() ? 0 : 1;
  }
  return counts;
}

TEST(VideoStress, SingleVideoNeverShowsATornFrame) {
  FakeScalerSource scalers;
  CKelvoOverlaySingleVideo video(&scalers);
  video.SetFrameSize(kFrameWidth, kFrameHeight);
  std::int32_t endless = DURATION_ENDLESS;
  video.SetParam(PARAM_DURATION, &endless);
  std::atomic<bool> done{false};
  std::thread producer([&] {
    for (int i = 0; i < kPushes; ++i) {
      if (i % 7 == 0) {
        VideoStyle style{};
        style.version = 3;
        style.enable = 1;
        style.left = (i * 13) % 120 - 20;
        style.top = (i * 7) % 90 - 10;
        style.width = 24 + (i % 3) * 20;
        style.height = 16 + (i % 4) * 12;
        video.SetParam(PARAM_STYLE, &style);
      }
      const StreamFrame source = StreamFrame::Solid(32, 24, static_cast<std::uint8_t>(1 + i % 250));
      VideoContent content{};
      content.version = 1;
      content.id = 1;
      content.width = 32;
      content.height = 24;
      content.fourcc = FOURCC_YUY2;
      content.data = source.bytes.data();
      content.stride = source.stride;
      content.length = source.length();
      video.SetParam(PARAM_CONTENT, &content);
    }
    done = true;
  });
  const DrawCounts counts = DrawUntilDone(
      video, done, [](const MainFrame& frame) { return ValuesBetween(frame, 1, 255).size() <= 1; });
  producer.join();
  EXPECT_EQ(counts.torn, 0);
  EXPECT_GT(counts.shown, 0);
}

TEST(VideoStress, MixerNeverShowsATornFrame) {
  FakeScalerSource scalers;
  CKelvoOverlayVideo mixer(&scalers);
  mixer.SetFrameSize(kFrameWidth, kFrameHeight);
  std::atomic<bool> done{false};
  std::thread producer([&] {
    for (int i = 0; i < kPushes; ++i) {
      for (std::int32_t id : {1, 2}) {
        if (i % 11 == 0) {
          const std::int32_t left = id == 1 ? (i % 5) * 4 : 80 - (i % 3) * 2;
          VideoStreamDesc stream{id,
                                 1,
                                 96,
                                 80,
                                 FOURCC_YUY2,
                                 left,
                                 (i % 7) * 3,
                                 left + 79 + (i % 2) * 16,
                                 (i % 7) * 3 + 79,
                                 0,
                                 0,
                                 0};
          mixer.SetParam(PARAM_STYLE, &stream);
        }
        // Stream 1 takes values 1 to 120, stream 2 values 130 to 249.
        const auto value = static_cast<std::uint8_t>((id == 1 ? 1 : 130) + i % 120);
        const StreamFrame source = StreamFrame::Solid(96, 80, value);
        VideoFrameRecord record{id, 0, source.bytes.data(), source.stride, source.length(), 0, 0};
        mixer.SetParam(PARAM_CONTENT, &record);
      }
    }
    done = true;
  });
  const DrawCounts counts = DrawUntilDone(mixer, done, [](const MainFrame& frame) {
    return ValuesBetween(frame, 1, 120).size() <= 1 && ValuesBetween(frame, 130, 249).size() <= 1;
  });
  producer.join();
  EXPECT_EQ(counts.torn, 0);
  EXPECT_GT(counts.shown, 0);
}

}  // namespace
}  // namespace kelvo
