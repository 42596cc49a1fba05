// End-to-end runs of kelvo-overlay on live streams over loopback: FFmpeg sends a test stream,
// the tool adds a clock and a ticker and sends the result on, and the test reads it back.
#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "background_child.h"
#include "child_process.h"
#include "civil_time.h"
#include "media_file.h"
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

// Waits until the child's log holds text (or longest passes); true when it does.
bool WaitForLog(const BackgroundChild& child, const std::string& text, milliseconds longest) {
  const auto deadline = std::chrono::steady_clock::now() + longest;
  while (child.Log().find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() >= deadline) {
      return false;
    }
    std::this_thread::sleep_for(milliseconds(20));  // polls the log, not the clock
  }
  return true;
}

TEST(LiveStream, APausedSenderIsWaitedForAndAVanishedOneEndsTheRunWithAFinishedFile) {
  TemporaryFolder folder;
  ASSERT_TRUE(folder.made());
  const int in_port = FreeUdpPort();
  const std::string output = folder.PathOf("recorded.mkv");
  BackgroundChild tool(Program(),
                       {"-i", Udp(in_port), "--clock", kClock, "-o", output, "--input-timeout", "2",
                        "--reconnect", "1"},
                       folder.PathOf("tool.log"));
  BackgroundChild sender("ffmpeg", SenderArguments(in_port, 6), folder.PathOf("sender.log"));
  // Pause the sender once frames flow, until the tool reports the stall.
  const auto deadline = std::chrono::steady_clock::now() + seconds(10);
  std::error_code ignored;
  while (std::filesystem::file_size(output, ignored) < 100'000 &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(20));  // polls the file, not the clock
  }
  ASSERT_GE(std::filesystem::file_size(output, ignored), 100'000U) << tool.Log();
  sender.Signal(SIGSTOP);
  const bool stall_reported = WaitForLog(tool, "has sent nothing", seconds(10));
  sender.Signal(SIGCONT);
  ASSERT_TRUE(stall_reported) << tool.Log();
  const std::string after_pause = tool.Log();
  ASSERT_EQ(sender.WaitFor(seconds(30)), std::optional<int>(0)) << sender.Log();
  // The sender is gone: the tool waits, opens the input once more and gives up.
  const std::optional<int> status = tool.WaitFor(seconds(30));
  ASSERT_TRUE(status.has_value()) << tool.Log();
  EXPECT_EQ(*status, 1) << tool.Log();
  const std::string log = tool.Log();
  EXPECT_NE(log.find("sends again", after_pause.size()), std::string::npos)
      << "the run went on after the pause:\n"
      << log;
  EXPECT_NE(log.find("opening"), std::string::npos) << log;
  EXPECT_NE(log.find("no reconnect answered"), std::string::npos) << log;
  const ProbedMedia recorded = ProbeMediaFile(output);
  ASSERT_TRUE(recorded.opened) << log;
  ASSERT_TRUE(recorded.video.has_value());
  EXPECT_GE(recorded.video->timestamps_ms.size(), 100U) << log;
  for (std::size_t index = 1; index < recorded.video->timestamps_ms.size(); ++index) {
    EXPECT_GT(recorded.video->timestamps_ms[index], recorded.video->timestamps_ms[index - 1]);
  }
}

TEST(LiveStream, ADeviceIsOpenedThroughFfmpegsDevices) {
  TemporaryFolder folder;
  ASSERT_TRUE(folder.made());
  // No camera here: the device is known to FFmpeg, and its absence is a runtime failure.
  const ChildResult result =
      RunChild(Program(), {"-f", "v4l2", "-i", folder.PathOf("no-such-camera"), "-o",
                           folder.PathOf("out.mkv"), "--reconnect", "0", "--input-timeout", "1"});
  EXPECT_EQ(result.exit_status, 1) << result.standard_error;
  EXPECT_EQ(result.standard_error.find("knows no input format"), std::string::npos)
      << result.standard_error;
  EXPECT_NE(result.standard_error.find("no-such-camera"), std::string::npos)
      << result.standard_error;
}

}  // namespace
}  // namespace kelvo_overlay::testing
