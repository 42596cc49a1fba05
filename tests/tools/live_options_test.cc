// The command line of live inputs and outputs: -f on either side of -i, network addresses,
// reconnects and the control file.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "live_address.h"
#include "options.h"

namespace kelvo_overlay {
namespace {

TEST(LiveAddress, TellsNetworkStreamsAndDevicesFromFiles) {
  for (const char* const address :
       {"udp://127.0.0.1:1234", "RTP://host:5004", "srt://h:1?mode=x", "rtmp://server/app/key",
        "tcp://h:1", "http://h/live.ts", "https://h/x"}) {
    EXPECT_TRUE(IsNetworkAddress(address)) << address;
    EXPECT_TRUE(IsLiveInput(address, "")) << address;
  }
  for (const char* const name : {"clip.mp4", "file://clip.mp4", "udp.mkv", "dir/udp://x", "-"}) {
    EXPECT_FALSE(IsNetworkAddress(name)) << name;
    EXPECT_FALSE(IsLiveInput(name, "")) << name;
  }
  // The path is the same in both checks, so the format alone decides whether a device is live.
  EXPECT_TRUE(IsLiveInput("/dev/video0", "v4l2"));
  EXPECT_FALSE(IsLiveInput("/dev/video0", "mpegts"));
}

// The place of each -f relative to -i decides whose format it is: v4l2 comes before -i and goes to
// the input, mpegts comes after it and goes to the output.
TEST(LiveOptions, FormatBeforeTheInputIsTheInputsAndAfterItTheOutputs) {
  const ParseOutcome parsed = ParseOptions(
      {"-f", "v4l2", "-i", "/dev/video0", "-o", "udp://127.0.0.1:9000", "-f", "mpegts"});
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  EXPECT_EQ(parsed.options.input_format, "v4l2");
  EXPECT_EQ(parsed.options.output_format, "mpegts");
  EXPECT_TRUE(parsed.options.live);
  EXPECT_TRUE(parsed.options.realtime);  // implied: clocks show the true time
  // No --reconnect was given, so a live input gets the default count.
  EXPECT_EQ(parsed.options.reconnect_attempts, kDefaultReconnectAttempts);
}

TEST(LiveOptions, NetworkInputWithReconnectsAndAControlFile) {
  const ParseOutcome parsed =
      ParseOptions({"-i", "udp://127.0.0.1:9000", "--reconnect", "7", "--input-timeout", "2",
                    "--control", "overlays.txt", "-o", "out.ts"});
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  EXPECT_TRUE(parsed.options.live);
  EXPECT_EQ(parsed.options.reconnect_attempts, 7);
  EXPECT_EQ(parsed.options.input_timeout_seconds, 2);
  EXPECT_EQ(parsed.options.control_path, "overlays.txt");
  // The format is not filled in from the .ts ending; it stays empty for a file, whereas a network
  // output without -f is refused in the table below.
  EXPECT_TRUE(parsed.options.output_format.empty());
}

// The counterpart of the live cases: with a plain file as input, neither live nor the realtime it
// implies may be switched on.
TEST(LiveOptions, AFileIsNotLive) {
  const ParseOutcome parsed = ParseOptions({"-i", "in.mp4", "-o", "out.mp4"});
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  EXPECT_FALSE(parsed.options.live);
  EXPECT_FALSE(parsed.options.realtime);
}

// The name ends up in the test's name and must be unique in the table; message_part is a piece of
// the expected error, so the rest of the wording may change freely.
struct LiveBadCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* message_part;
};

class LiveBadCommandLine : public ::testing::TestWithParam<LiveBadCase> {};

TEST_P(LiveBadCommandLine, IsRefusedWithAMessage) {
  const ParseOutcome parsed = ParseOptions(GetParam().arguments);
  ASSERT_FALSE(parsed.ok());
  EXPECT_NE(parsed.error.find(GetParam().message_part), std::string::npos) << parsed.error;
}

INSTANTIATE_TEST_SUITE_P(
    Table, LiveBadCommandLine,
    ::testing::Values(
        LiveBadCase{"NetworkOutputWithoutFormat",
                    {"-i", "in.mp4", "-o", "udp://127.0.0.1:9000"},
                    "-f FORMAT"},
        LiveBadCase{"TwoInputFormats",
                    {"-f", "v4l2", "-f", "v4l2", "-i", "/dev/video0", "-o", "o.mkv"},
                    "twice for the input"},
        LiveBadCase{"TwoOutputFormats",
                    {"-i", "udp://h:1", "-o", "udp://h:2", "-f", "mpegts", "-f", "flv"},
                    "twice for the output"},
        LiveBadCase{"InputFormatWithoutInput", {"-f", "v4l2", "-o", "o.mkv"}, "needs an input"},
        LiveBadCase{"OutputFormatForRawOutput",
                    {"-i", "udp://h:1", "-o", "-", "-f", "mpegts"},
                    "for a video output"},
        LiveBadCase{"ReconnectForAFile",
                    {"-i", "in.mp4", "--reconnect", "2", "-o", "o.mkv"},
                    "for a live input"},
        LiveBadCase{"StartTimeForALiveInput",
                    {"-i", "srt://h:1", "--start-time", "2026-01-01 00:00:00", "-o", "o.mkv"},
                    "true time"},
        LiveBadCase{"ReconnectOutOfRange",
                    {"-i", "udp://h:1", "--reconnect", "-1", "-o", "o.mkv"},
                    "--reconnect"},
        LiveBadCase{"TimeoutZero",
                    {"-i", "udp://h:1", "--input-timeout", "0", "-o", "o.mkv"},
                    "--input-timeout"}),
    [](const ::testing::TestParamInfo<LiveBadCase>& param_info) { return param_info.param.name; });

}  // namespace
}  // namespace kelvo_overlay
