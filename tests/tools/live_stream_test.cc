// End-to-end runs of kelvo-overlay on live streams over loopback: FFmpeg sends a test stream,
// the tool adds a clock and a ticker and sends the result on, and the test reads it back.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avio.h>
}

#include "background_child.h"
#include "child_process.h"
#include "civil_time.h"
#include "control_lines.h"
#include "look.h"
#include "media_file.h"
#include "options.h"
#include "overlay_chain.h"
#include "overlay_unit.h"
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

// FFmpeg's test pattern sent in real time as MPEG-TS to an address.
std::vector<std::string> SenderArguments(const std::string& address, int seconds_long) {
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
          address};
}

// The same over UDP.
std::vector<std::string> SenderArguments(int port, int seconds_long) {
  return SenderArguments(Udp(port) + "?pkt_size=1316", seconds_long);
}

bool FfmpegHasProtocol(const char* name) {
  for (const int output : {0, 1}) {
    void* opaque = nullptr;
    bool found = false;
    while (const char* protocol = avio_enum_protocols(&opaque, output)) {
      found = found || std::strcmp(protocol, name) == 0;
    }
    if (!found) {
      return false;
    }
  }
  return true;
}

// How a stream travels: the addresses of the sender, the tool's input and output, and the
// test's receiver, for the ports of the tool's input and output.
struct Transport {
  const char* name;
  std::string (*sender)(int port);
  std::string (*tool_input)(int port);
  std::string (*tool_output)(int port);
  std::string (*receiver)(int port);
};

std::string UdpPackets(int port) { return Udp(port) + "?pkt_size=1316"; }
std::string UdpListen(int port) { return Udp(port); }

std::string Srt(int port, const char* mode) {
  return "srt://127.0.0.1:" + std::to_string(port) + "?mode=" + mode;
}
std::string SrtCaller(int port) { return Srt(port, "caller"); }
std::string SrtListener(int port) { return Srt(port, "listener"); }

const Transport kUdp{"Udp", &UdpPackets, &UdpListen, &UdpPackets, &UdpListen};
// The tool listens for its input and calls the far side with its output.
const Transport kSrt{"Srt", &SrtCaller, &SrtListener, &SrtCaller, &SrtListener};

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

// The extensions the tool sets in look for a decoded stream of the tests' size.
std::vector<ExtensionSetting> StreamLook(Look look) {
  VideoFormat format;
  format.size = FrameSize{kWidth, kHeight};
  format.from_file = true;
  return LookExtensions(look, format);
}

ClockPicture DrawClock(std::time_t second) {
  ParseOutcome parsed = ParseOptions({"--clock", kClock, "-o", "unused.mkv"});
  EXPECT_TRUE(parsed.ok()) << parsed.error;
  VideoClock clock(LocalCivilTime(second));
  const KelvoTimeSource source = clock.record();
  ClockPicture picture;
  std::vector<std::uint8_t> lumas[2];
  for (int background = 0; background < 2; ++background) {
    OverlayChain chain(parsed.options.overlays, FrameSize{kWidth, kHeight}, &source, false,
                       SCALE_FILTER_BALANCED, StreamLook(parsed.options.look));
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

class LiveTransport : public ::testing::TestWithParam<Transport> {};

TEST_P(LiveTransport, CarriesAClockOnTheWallTimeAndATicker) {
  const Transport& transport = GetParam();
  if (std::string(transport.name) == "Srt" && !FfmpegHasProtocol("srt")) {
    GTEST_SKIP() << "this FFmpeg has no SRT protocol";
  }
  TemporaryFolder folder;
  ASSERT_TRUE(folder.made());
  const int in_port = FreeUdpPort();
  const int out_port = FreeUdpPort();
  StreamReceiver receiver(transport.receiver(out_port), seconds(30));
  BackgroundChild tool(
      Program(),
      {"-i", transport.tool_input(in_port), "--clock", kClock, "--marquee",
       "y=320,speed=4,box=202020,text=Live: a ticker on a stream", "-o",
       transport.tool_output(out_port), "-f", "mpegts", "--bitrate", "8M", "--reconnect", "0"},
      folder.PathOf("tool.log"));
  BackgroundChild sender("ffmpeg", SenderArguments(transport.sender(in_port), 10),
                         folder.PathOf("sender.log"));
  ASSERT_EQ(sender.WaitFor(seconds(30)), std::optional<int>(0)) << sender.Log();
  // The sender is gone: the tool is asked to stop, as an operator would.
  tool.Signal(SIGINT);
  const std::optional<int> tool_status = tool.WaitFor(seconds(20));
  ASSERT_TRUE(tool_status.has_value()) << tool.Log();
  // Stopped by the interrupt, or (where the protocol tells the tool that the sender hung up)
  // ended for want of a reconnect.
  EXPECT_TRUE(
      *tool_status == 130 ||
      (*tool_status == 1 && tool.Log().find("no reconnects were allowed") != std::string::npos))
      << *tool_status << "\n"
      << tool.Log();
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

INSTANTIATE_TEST_SUITE_P(Protocols, LiveTransport, ::testing::Values(kUdp, kSrt),
                         [](const ::testing::TestParamInfo<Transport>& param_info) {
                           return std::string(param_info.param.name);
                         });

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

std::uintmax_t SizeOf(const std::string& path) {
  std::error_code missing;
  const std::uintmax_t size = std::filesystem::file_size(path, missing);
  return missing ? 0 : size;
}

void WaitForGrowth(const std::string& path, std::uintmax_t bytes) {
  const std::uintmax_t start = SizeOf(path);
  const auto deadline = std::chrono::steady_clock::now() + seconds(10);
  while (SizeOf(path) < start + bytes && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(20));  // polls the file, not the clock
  }
}

TEST(LiveStream, APausedSenderIsWaitedForAndAVanishedOneEndsTheRunWithAFinishedFile) {
  TemporaryFolder folder;
  ASSERT_TRUE(folder.made());
  const int in_port = FreeUdpPort();
  const std::string output = folder.PathOf("recorded.nut");
  // The sender first: what it sends before the tool listens is lost, as on a real network.
  BackgroundChild sender("ffmpeg", SenderArguments(in_port, 8), folder.PathOf("sender.log"));
  BackgroundChild tool(Program(),
                       {"-i", Udp(in_port), "--clock", kClock, "-o", output, "--input-timeout", "3",
                        "--reconnect", "1"},
                       folder.PathOf("tool.log"));
  // Pause the sender once frames flow, until the tool reports the stall.
  WaitForGrowth(output, 100'000);
  ASSERT_GE(SizeOf(output), 100'000U) << tool.Log();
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
  EXPECT_GE(recorded.video->timestamps_ms.size(), 75U) << log;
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

// The pixels an overlay covers with an opaque box (equal over black and over white) and
// its luma there, drawn by the tool's own overlay code.
struct OverlayPicture {
  std::vector<std::uint8_t> luma;
  std::vector<bool> covered;
};

// The overlay of one control line, drawn after the given number of frames of motion.
OverlayPicture DrawControlLine(const std::string& line, std::int64_t frames) {
  const ControlParse parse = ParseControlText(line);
  EXPECT_TRUE(parse.ok()) << parse.error;
  std::vector<std::uint8_t> lumas[2];
  for (int background = 0; background < 2; ++background) {
    OverlayUnit unit(parse.lines.at(0).request, FrameSize{kWidth, kHeight}, nullptr,
                     StreamLook(Options{}.look));
    YuyvFrame frame(FrameSize{kWidth, kHeight});
    for (std::int64_t step : {std::int64_t{0}, frames}) {
      for (std::size_t index = 0; index < frame.byte_count(); index += 2) {
        frame.data()[index] = background == 0 ? 16 : 235;
        frame.data()[index + 1] = 128;
      }
      unit.Process(frame, FrameTime{step * 400000, 400000});
    }
    for (int row = 0; row < kHeight; ++row) {
      for (int column = 0; column < kWidth; ++column) {
        lumas[background].push_back(frame.data()[row * frame.stride() + 2 * column]);
      }
    }
  }
  OverlayPicture picture{lumas[0], {}};
  for (std::size_t index = 0; index < lumas[0].size(); ++index) {
    picture.covered.push_back(lumas[0][index] == lumas[1][index]);
  }
  return picture;
}

double Difference(const OverlayPicture& picture, const std::vector<std::uint8_t>& luma) {
  double total = 0;
  int count = 0;
  for (std::size_t index = 0; index < luma.size() && index < picture.luma.size(); ++index) {
    if (picture.covered[index]) {
      total += std::abs(static_cast<int>(picture.luma[index]) - static_cast<int>(luma[index]));
      ++count;
    }
  }
  return count > 0 ? total / count : std::numeric_limits<double>::max();
}

void ReplaceFile(const std::string& path, const std::string& contents) {
  const std::string written = path + ".new";
  {
    std::ofstream file(written, std::ios::binary | std::ios::trunc);
    file << contents;
  }
  ASSERT_EQ(std::rename(written.c_str(), path.c_str()), 0);
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// Waits until the output file has grown by some frames, or a generous limit passes.
TEST(LiveStream, AControlFileReplacedWhileTheStreamRunsChangesItsOverlays) {
  TemporaryFolder folder;
  ASSERT_TRUE(folder.made());
  const std::string control = folder.PathOf("show.ctl");
  const std::string output = folder.PathOf("show.nut");
  const std::vector<std::string> tickers = {
      "marquee id=ticker,x=40,y=220,speed=0.01,box=000000,text=Alpha one",
      "marquee id=ticker,x=40,y=220,speed=0.01,box=000000,text=Bravo two two",
      "marquee id=ticker,x=40,y=220,speed=0.01,box=000000,text=Charlie three"};
  const std::string score = "text id=score,x=400,y=60,transparency=0,text=0 : 0";
  ReplaceFile(control, tickers[0] + "\n" + score + "\n");
  const int in_port = FreeUdpPort();
  BackgroundChild sender("ffmpeg", SenderArguments(in_port, 10), folder.PathOf("sender.log"));
  BackgroundChild tool(Program(),
                       {"-i", Udp(in_port), "--control", control, "-o", output, "--codec", "ffv1",
                        "--input-timeout", "3", "--reconnect", "0"},
                       folder.PathOf("tool.log"));
  WaitForGrowth(output, 1'000'000);
  ReplaceFile(control, tickers[1] + "\n" + score + "\n");
  ASSERT_TRUE(WaitForLog(tool, "1 new or changed, 0 gone", seconds(10))) << tool.Log();
  WaitForGrowth(output, 1'000'000);
  ReplaceFile(control, "remove id=score\n" + tickers[2] + "\n");
  ASSERT_TRUE(WaitForLog(tool, "1 new or changed, 1 gone", seconds(10))) << tool.Log();
  WaitForGrowth(output, 1'000'000);
  ReplaceFile(control, tickers[0] + "\nscore id=score,text=broken\n");
  ASSERT_TRUE(WaitForLog(tool, "stay as they were", seconds(10))) << tool.Log();
  ASSERT_EQ(sender.WaitFor(seconds(30)), std::optional<int>(0)) << sender.Log();
  tool.Signal(SIGINT);
  ASSERT_TRUE(tool.WaitFor(seconds(20)).has_value()) << tool.Log();
  const std::string log = tool.Log();
  EXPECT_EQ(Occurrences(log, "stay as they were"), 1U) << log;

  // Each frame's ticker and score, against the tool's own drawing of every version.
  std::vector<std::vector<OverlayPicture>> ticker_pictures;
  for (const std::string& ticker : tickers) {
    ticker_pictures.emplace_back();
    for (const std::int64_t frames : {0, 50, 150, 250, 350}) {
      ticker_pictures.back().push_back(DrawControlLine(ticker, frames));
    }
  }
  const OverlayPicture score_picture = DrawControlLine(score, 0);
  const ProbedMedia recorded = ProbeMediaFile(output, true);
  ASSERT_TRUE(recorded.video.has_value()) << log;
  ASSERT_GE(recorded.video->luma.size(), 150U) << log;
  std::size_t version = 0;
  std::vector<int> frames_of(tickers.size(), 0);
  for (std::size_t index = 0; index < recorded.video->luma.size(); ++index) {
    const std::vector<std::uint8_t>& luma = recorded.video->luma[index];
    std::size_t shown = 0;
    double best = std::numeric_limits<double>::max();
    for (std::size_t candidate = 0; candidate < tickers.size(); ++candidate) {
      for (const OverlayPicture& picture : ticker_pictures[candidate]) {
        const double difference = Difference(picture, luma);
        if (difference < best) {
          best = difference;
          shown = candidate;
        }
      }
    }
    ASSERT_LT(best, 1.0) << "frame " << index << " shows none of the tickers";
    ASSERT_GE(shown, version) << "frame " << index << " went back to an older ticker";
    version = shown;
    ++frames_of[shown];
    const bool score_shown = Difference(score_picture, luma) < 1.0;
    EXPECT_EQ(score_shown, shown < 2) << "frame " << index << " (ticker " << shown << ")";
  }
  for (std::size_t candidate = 0; candidate < tickers.size(); ++candidate) {
    EXPECT_GT(frames_of[candidate], 10) << "ticker " << candidate;
  }
}

}  // namespace
}  // namespace kelvo_overlay::testing
