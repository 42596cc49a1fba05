// End-to-end runs of kelvo-overlay on live streams over loopback: FFmpeg sends a test stream,
// the tool adds a clock and a ticker and sends the result on, and the test reads it back.
#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "background_child.h"
#include "child_process.h"
#include "civil_time.h"
#include "options.h"
#include "overlay_chain.h"
#include "stream_receiver.h"
#include "temporary_folder.h"
#include "video_clock.h"
#include "yuyv_frame.h"

namespace kelvo_overlay::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr int kWidth = 640;
constexpr int kHeight = 360;
// Clear of the library's logo, which lies over everything at the top left once a marquee runs.
constexpr const char* kClock = "x=300,y=120,transparency=0,size=large";

std::string Program() { return KELVO_OVERLAY_PROGRAM; }

std::string Udp(int port) { return "udp://127.0.0.1:" + std::to_string(port); }

// FFmpeg's test pattern sent in real time as MPEG-TS over UDP.
std::vector<std::string> SenderArguments(int port, int seconds_long) {
  return {"-hide_banner",
          "-loglevel",
          "error",
          "-re",
          "-f",
          "lavfi",
          "-i",
          "testsrc2=size=" + std::to_string(kWidth) + "x" + std::to_string(kHeight) + ":rate=25",
          "-t",
          std::to_string(seconds_long),
          "-c:v",
          "mpeg2video",
          "-b:v",
          "4M",
          "-f",
          "mpegts",
          Udp(port) + "?pkt_size=1316"};
}

CivilTime LocalCivilTime(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  return CivilTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                   local.tm_hour,        local.tm_min,     local.tm_sec};
}

// The clock drawn by the tool's own overlay code at a given local second, and which pixels its
// opaque box covers (the same on a black and a white frame).
struct ClockPicture {
  std::vector<std::uint8_t> luma;
  std::vector<bool> covered;
};

ClockPicture DrawClock(std::time_t second) {
  ParseOutcome parsed = ParseOptions({"--clock", kClock, "-o", "unused.mkv"});
  EXPECT_TRUE(parsed.ok()) << parsed.error;
  VideoClock clock(LocalCivilTime(second));
  const KelvoTimeSource source = clock.record();
  ClockPicture picture;
  std::vector<std::uint8_t> lumas[2];
  for (int background = 0; background < 2; ++background) {
    OverlayChain chain(parsed.options.overlays, FrameSize{kWidth, kHeight}, &source);
    YuyvFrame frame(FrameSize{kWidth, kHeight});
    for (std::size_t index = 0; index < frame.byte_count(); index += 2) {
      frame.data()[index] = background == 0 ? 16 : 235;
      frame.data()[index + 1] = 128;
    }
    chain.Process(frame, FrameTime{0, 400000});
    for (int row = 0; row < kHeight; ++row) {
      for (int column = 0; column < kWidth; ++column) {
        lumas[background].push_back(frame.data()[row * frame.stride() + 2 * column]);
      }
    }
  }
  picture.luma = lumas[0];
  for (std::size_t index = 0; index < lumas[0].size(); ++index) {
    picture.covered.push_back(lumas[0][index] == lumas[1][index]);
  }
  return picture;
}

double Difference(const ClockPicture& clock, const std::vector<std::uint8_t>& luma) {
  double total = 0;
  int count = 0;
  for (std::size_t index = 0; index < luma.size() && index < clock.luma.size(); ++index) {
    if (clock.covered[index]) {
      total += std::abs(static_cast<int>(clock.luma[index]) - static_cast<int>(luma[index]));
      ++count;
    }
  }
  return count > 0 ? total / count : std::numeric_limits<double>::max();
}

TEST(LiveStream, UdpInAndOutCarriesAClockOnTheWallTime) {
  TemporaryFolder folder;
  ASSERT_TRUE(folder.made());
  const int in_port = FreeUdpPort();
  const int out_port = FreeUdpPort();
  StreamReceiver receiver(Udp(out_port), seconds(30));
  BackgroundChild tool(
      Program(),
      {"-i", Udp(in_port), "--clock", kClock, "--marquee",
       "y=320,speed=4,box=202020,text=Live: a ticker on a stream", "-o",
       Udp(out_port) + "?pkt_size=1316", "-f", "mpegts", "--bitrate", "8M", "--reconnect", "0"},
      folder.PathOf("tool.log"));
  BackgroundChild sender("ffmpeg", SenderArguments(in_port, 10), folder.PathOf("sender.log"));
  ASSERT_EQ(sender.WaitFor(seconds(30)), std::optional<int>(0)) << sender.Log();
  // The sender is gone: the tool is asked to stop, as an operator would.
  tool.Signal(SIGINT);
  const std::optional<int> tool_status = tool.WaitFor(seconds(20));
  ASSERT_TRUE(tool_status.has_value()) << tool.Log();
  EXPECT_EQ(*tool_status, 130) << tool.Log();
  const std::vector<ReceivedFrame> frames = receiver.Finish();
  ASSERT_GE(frames.size(), 150U) << receiver.failure() << "\n" << tool.Log();

  // Every 20th frame: the second its clock shows, against the second it arrived in.
  int checked = 0;
  int on_time = 0;
  for (std::size_t index = 10; index < frames.size(); index += 20) {
    const ReceivedFrame& frame = frames[index];
    ASSERT_EQ(frame.width, kWidth);
    ASSERT_EQ(frame.height, kHeight);
    const std::time_t arrived = std::chrono::system_clock::to_time_t(frame.arrival);
    std::time_t best = 0;
    double best_difference = std::numeric_limits<double>::max();
    for (std::time_t candidate = arrived - 3; candidate <= arrived + 3; ++candidate) {
      const double difference = Difference(DrawClock(candidate), frame.luma);
      if (difference < best_difference) {
        best_difference = difference;
        best = candidate;
      }
    }
    EXPECT_LT(best_difference, 12.0) << "frame " << index << " shows no clock like ours";
    EXPECT_LE(best, arrived) << "frame " << index;
    EXPECT_GE(best, arrived - 2) << "frame " << index;
    on_time += best >= arrived - 1 ? 1 : 0;
    ++checked;
  }
  ASSERT_GT(checked, 5);
  EXPECT_GE(on_time * 10, checked * 9) << on_time << " of " << checked << " within a second";
}

}  // namespace
}  // namespace kelvo_overlay::testing
