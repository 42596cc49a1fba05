// kelvo-overlay run as a user runs it: a separate process with arguments, pipes and files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "child_process.h"
#include "ffmpeg_pointers.h"
#include "support/picture_files.h"
#include "temporary_folder.h"
#include "yuyv_blocks.h"

namespace kelvo_overlay {
namespace {

using testing::ChildResult;
using testing::FirstUnevenBlock;
using testing::PixelArea;

// The input becomes the child's standard input, which the tool reads with "-i -". Left empty, a
// run that reads raw frames finds none.
ChildResult RunTool(const std::vector<std::string>& arguments, const std::string& input = {}) {
  return testing::RunChild(KELVO_OVERLAY_PROGRAM, arguments, input);
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string, so comparisons with expected content fail without an exception.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The pointer looks into the string itself, so it holds only while the string is alive and
// unchanged. Callers keep the ChildResult in a named variable for that reason.
const std::uint8_t* Bytes(const std::string& text) {
  return reinterpret_cast<const std::uint8_t*>(text.data());
}

// The frames and size of the video stream of a file, decoded with FFmpeg.
struct DecodedVideo {
  int frames = 0;
  int width = 0;
  int height = 0;
  std::string codec_name;
  // -1 is AV_PIX_FMT_NONE, so a file that could not be decoded matches no real format.
  int pixel_format = -1;
};

// Counts frames by running the whole stream through a decoder: take every frame that is ready,
// feed one packet when there is none, and flush at the end of the file. Width and height are those
// of the last frame; the pixel format comes from the stream's parameters. On a file it cannot use
// it records a failure and returns zero frames.
DecodedVideo Decode(const std::filesystem::path& path) {
  AVFormatContext* opened = nullptr;
  // On failure libavformat frees the context itself, so there is nothing to close on this path.
  if (avformat_open_input(&opened, path.c_str(), nullptr, nullptr) < 0) {
    ADD_FAILURE() << "libavformat cannot open " << path;
    return {};
  }
  // From here on the container is closed on every return.
  const InputContainerPointer container(opened);
  // The checks in this function are EXPECT because ASSERT contains a plain return, which does not
  // compile in a function that returns a value.
  EXPECT_GE(avformat_find_stream_info(container.get(), nullptr), 0);
  const AVCodec* codec = nullptr;
  // The two -1 arguments ask for no particular stream and no related one. The call also fills in
  // the decoder that suits the stream it picks.
  const int stream_index =
      av_find_best_stream(container.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (stream_index < 0) {
    ADD_FAILURE() << "no video stream in " << path;
    return {};
  }
  const CodecContextPointer decoder(avcodec_alloc_context3(codec));
  EXPECT_GE(
      avcodec_parameters_to_context(decoder.get(), container->streams[stream_index]->codecpar), 0);
  EXPECT_GE(avcodec_open2(decoder.get(), codec, nullptr), 0);
  const PacketPointer packet = AllocatePacket();
  const FramePointer frame = AllocateFrame();
  DecodedVideo video;
  video.codec_name = codec->name;
  video.pixel_format = container->streams[stream_index]->codecpar->format;
  bool draining = false;
  while (true) {
    // Frames are fetched before more input is read, since one packet may yield several frames or
    // none.
    const int received = avcodec_receive_frame(decoder.get(), frame.get());
    if (received >= 0) {
      ++video.frames;
      video.width = frame->width;
      video.height = frame->height;
      continue;
    }
    // Before draining, an error here mostly means that the decoder wants another packet. While
    // draining no more input can come, so any error ends the loop; otherwise it would never
    // finish.
    if (received == AVERROR_EOF || draining) {
      break;
    }
    if (av_read_frame(container.get(), packet.get()) < 0) {
      // A null packet tells the decoder that the input is over. Without it, frames held back for
      // reordering would never come out and the count would be short.
      avcodec_send_packet(decoder.get(), nullptr);
      draining = true;
      continue;
    }
    if (packet->stream_index == stream_index) {
      EXPECT_GE(avcodec_send_packet(decoder.get(), packet.get()), 0);
    }
    // av_read_frame hands over a new reference each time, so the packet is released here, also
    // when it belongs to another stream.
    av_packet_unref(packet.get());
  }
  return video;
}

// Expects the run to have failed with the given status and exactly one line on stderr.
void ExpectOneLineFailure(const ChildResult& result, int exit_status) {
  EXPECT_EQ(result.exit_status, exit_status) << result.standard_error;
  const std::string& error = result.standard_error;
  // rfind with position 0 can only match at the very start, so this is a starts-with check.
  EXPECT_EQ(error.rfind("kelvo-overlay: ", 0), 0u) << error;
  // This one is an ASSERT because back() on an empty string is undefined.
  ASSERT_FALSE(error.empty());
  EXPECT_EQ(error.back(), '\n') << error;
  // The first line break is also the last character, so there is exactly one line.
  EXPECT_EQ(error.find('\n'), error.size() - 1) << error;
  EXPECT_EQ(result.standard_output, "");
}

// A 24-bit BMP of width x height in which every pixel is pure red.
void WriteRedBmp(const std::string& path, int width, int height) {
  const kelvo_test::Bytes bytes =
      kelvo_test::WriteBmp24(kelvo_test::SolidPicture(width, height, 0, 0, 255, 255));
  // The temporary stream is closed at the end of the statement, so the file is complete before a
  // tool run opens it.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// GoogleTest builds a new fixture for each test, so every test has a temporary folder of its own
// and names such as "red.bmp" can be used again without clashing.
class KelvoOverlayProgram : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test works with a folder that
  // was not made.
  void SetUp() override { ASSERT_TRUE(temporary_.made()); }

  [[nodiscard]] std::string PathOf(const std::string& name) const {
    return temporary_.PathOf(name);
  }

  testing::TemporaryFolder temporary_;
  // A reference into temporary_, which must stay declared above it: members are initialised in the
  // order of their declaration.
  const std::filesystem::path& folder_ = temporary_.path();
};

// Status 2 stands for a command line that cannot be carried out, whether its syntax is wrong or
// its values do not fit the frame, the output format or the picture named.
TEST_F(KelvoOverlayProgram, BadArgumentsExitWithStatusTwoAndOneLine) {
  // The name promises a video and the content is plain text, so the refusal has to come from
  // reading the file, not from its extension.
  const std::string not_video = PathOf("not-video.mp4");
  std::ofstream(not_video) << "this is text, not video\n";
  const std::vector<std::vector<std::string>> bad_command_lines = {
      {},
      {"--bogus", "-o", "-"},
      {"-o"},
      {"--size", "65x32", "-o", "-"},
      {"--mosaic", "1,2,3", "-o", "-"},
      {"--fps", "many", "-o", "-"},
      {"--size", "64x32", "--mosaic", "64,0,70,10,1", "-o", "-"},
      {"-o", PathOf("out.unknown-extension")},
      {"-o", PathOf("image.png")},
      {"--size", "64x33", "-o", PathOf("odd-height.mp4")},
      {"--size", "64x32", "-o", "-", "--still", "1", folder_.string()},
      {"--image", PathOf("missing.png"), "0,0", "-o", "-"},
      {"--image", not_video, "0,0", "-o", "-"},
      {"--size", "64x32", "--image", PathOf("red.bmp"), "64,0", "-o", "-"},
      {"--size", "64x32", "--draw", "badge,0,40", "-o", "-"},
  };
  // The list above holds only the path. The picture must exist before the loop, so that the case
  // at 64,0 is refused for starting past column 63 and does not merely repeat the one with no
  // picture file.
  WriteRedBmp(PathOf("red.bmp"), 8, 4);
  for (const std::vector<std::string>& arguments : bad_command_lines) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    ExpectOneLineFailure(RunTool(arguments), 2);
  }
}

// The same text file that gives status 2 as an --image gives status 1 as the main input: a failed
// input counts as a failed run, not as a wrong command line.
TEST_F(KelvoOverlayProgram, InputsThatCannotBeReadExitWithStatusOne) {
  const std::string not_video = PathOf("not-video.mp4");
  std::ofstream(not_video) << "this is text, not video\n";
  const std::vector<std::vector<std::string>> command_lines = {
      {"-i", PathOf("missing.mp4"), "-o", "-"},
      {"-i", not_video, "-o", "-"},
  };
  for (const std::vector<std::string>& arguments : command_lines) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    ExpectOneLineFailure(RunTool(arguments), 1);
  }
  // Raw input with no frame at all is an error, not an empty success.
  const ChildResult empty = RunTool({"-i", "-", "--size", "4x2", "-o", "-"});
  ExpectOneLineFailure(empty, 1);
  EXPECT_NE(empty.standard_error.find("no frames"), std::string::npos) << empty.standard_error;
}

TEST_F(KelvoOverlayProgram, OutputsThatCannotBeWrittenExitWithStatusOne) {
  const std::vector<std::vector<std::string>> command_lines = {
      {"--size", "64x32", "--frames", "2", "-o", PathOf("no-such-folder/out.mp4")},
      {"--size", "64x32", "--frames", "2", "--still", "1", PathOf("no-such-folder/still.png")},
      {"--size", "64x32", "--frames", "2", "-o", "-", "--still", "1", PathOf("folder.png"), "-y"},
  };
  // A folder that bears the output's name cannot be opened as a file, so this case fails even
  // though -y allows overwriting.
  std::filesystem::create_directory(PathOf("folder.png"));
  for (const std::vector<std::string>& arguments : command_lines) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    const ChildResult result = RunTool(arguments);
    ExpectOneLineFailure(result, 1);
    EXPECT_NE(result.standard_error.find("cannot write"), std::string::npos)
        << result.standard_error;
  }
  // The tool must not create the folders of an output path on its own.
  EXPECT_FALSE(std::filesystem::exists(PathOf("no-such-folder")));
}

// A notice is not an error: each run still succeeds, and the tests look at what is said on stderr
// besides the summary.
TEST_F(KelvoOverlayProgram, UnknownFontsAndCountdownsWithoutPeriodsGetANotice) {
  struct Case {
    std::vector<std::string> overlay;
    const char* notice;  // null: none
  };
  // The first notice stops at the opening quote because the font used instead depends on the
  // machine. The cases without a notice need the DejaVu fonts and a "monospace" font to be found
  // there; "dejavu serif" also shows that letter case does not matter.
  const std::vector<Case> cases = {
      {{"--text", "font=No Such Face Anywhere,height=20,text=Hi"},
       "notice: --text font=No Such Face Anywhere,height=20,text=Hi: no font 'No Such Face "
       "Anywhere' is installed; the text is drawn in '"},
      {{"--marquee", "font=Nowhere Mono,speed=1,text=Hi"}, "no font 'Nowhere Mono' is installed"},
      {{"--clock", "font=Nowhere Serif,height=20"}, "no font 'Nowhere Serif' is installed"},
      {{"--countdown", "x=10,y=10"},
       "notice: --countdown x=10,y=10: no period= given, so it shows 00:00:00 throughout"},
      {{"--text", "font=DejaVu Sans Mono,height=20,text=Hi"}, nullptr},
      {{"--text", "font=dejavu serif,height=20,text=Hi"}, nullptr},
      {{"--text", "font=monospace,height=20,text=Hi"}, nullptr},
      {{"--countdown", "x=10,y=10,period=now+30"}, nullptr},
  };
  for (const Case& test : cases) {
    std::vector<std::string> arguments = {"--size", "320x180", "--frames", "1"};
    arguments.insert(arguments.end(), test.overlay.begin(), test.overlay.end());
    // Every case writes the same still.png, so -y is needed from the second one on. With a single
    // frame, 0 is the only still there is.
    arguments.insert(arguments.end(), {"--still", "0", PathOf("still.png"), "-y"});
    SCOPED_TRACE(::testing::PrintToString(arguments));
    const ChildResult result = RunTool(arguments);
    ASSERT_EQ(result.exit_status, 0) << result.standard_error;
    if (test.notice == nullptr) {
      EXPECT_EQ(result.standard_error.find("notice"), std::string::npos) << result.standard_error;
    } else {
      EXPECT_NE(result.standard_error.find(test.notice), std::string::npos)
          << result.standard_error;
      // Two line breaks: one ends the notice, the other the summary, so the notice appears once
      // and nothing else is printed.
      EXPECT_EQ(std::count(result.standard_error.begin(), result.standard_error.end(), '\n'), 2)
          << result.standard_error;
    }
  }
}

TEST_F(KelvoOverlayProgram, FfmpegsWordsOnABadPictureStayInTheOneLineUnlessVerbose) {
  kelvo_test::Bytes bytes = kelvo_test::WriteGif(kelvo_test::SolidPicture(8, 4, 0, 0, 255, 255));
  // The global colour table said to hold 2 colours instead of 256: the GIF demuxer then reads
  // a colour as the next block's label, refuses it and says why.
  constexpr std::size_t kTableSizeOffset = 10;
  // Offset 10 follows the 6-byte signature and two 16-bit sizes. In 0xF0 the top bit keeps the
  // global table present, and the low three bits, now 0, give its size as 2 to the power of 0 + 1,
  // which is 2 colours.
  bytes[kTableSizeOffset] = 0xF0;
  const std::string picture = PathOf("broken.gif");
  std::ofstream(picture, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  const std::vector<std::string> arguments = {"--size", "64x32", "--frames", "1", "--image",
                                              picture,  "0,0",   "-o",       "-"};
  // These are libavformat's own words, so this string must follow the library if its wording
  // changes.
  const std::string reason = "invalid block label";
  const ChildResult quiet = RunTool(arguments);
  // Without -v the library's reason has to be folded into the tool's message, as a second line
  // would fail this check.
  ExpectOneLineFailure(quiet, 2);
  EXPECT_NE(quiet.standard_error.find("the picture cannot be read"), std::string::npos)
      << quiet.standard_error;
  EXPECT_NE(quiet.standard_error.find(reason), std::string::npos) << quiet.standard_error;

  std::vector<std::string> verbose_arguments = arguments;
  verbose_arguments.emplace_back("-v");
  const ChildResult verbose = RunTool(verbose_arguments);
  EXPECT_EQ(verbose.exit_status, 2) << verbose.standard_error;
  // FFmpeg's own line, then the tool's.
  const std::string& error = verbose.standard_error;
  const std::size_t own_line = error.find(reason);
  // The leading line break requires the tool's message to start a line of its own after other
  // output.
  const std::size_t tool_line = error.rfind("\nkelvo-overlay: --image ");
  ASSERT_NE(own_line, std::string::npos) << error;
  ASSERT_NE(tool_line, std::string::npos) << error;
  EXPECT_LT(own_line, tool_line) << error;
  // The first use of the prefix is the one found from the end, so the tool speaks only once.
  EXPECT_EQ(error.find("kelvo-overlay: "), tool_line + 1) << error;
}

TEST_F(KelvoOverlayProgram, ExistingOutputsNeedYesAndNoKeepsThem) {
  const std::string video = PathOf("exists.mkv");
  const std::string still = PathOf("exists.png");
  std::ofstream(video) << "old video";
  std::ofstream(still) << "old image";
  const std::vector<std::string> base = {"--size", "64x32", "--frames", "2"};
  struct Case {
    std::vector<std::string> outputs;
    const char* flag;  // null: neither -y nor -n
  };
  // Not on a terminal: without -y the tool cannot ask, so it refuses, as with -n.
  for (const Case& refused : {Case{{"-o", video}, nullptr}, Case{{"--still", "1", still}, nullptr},
                              Case{{"-o", video}, "-n"}, Case{{"--still", "0", still}, "-n"}}) {
    // Each run starts from the common arguments and adds one output, so a refusal belongs to that
    // output alone.
    std::vector<std::string> arguments = base;
    arguments.insert(arguments.end(), refused.outputs.begin(), refused.outputs.end());
    if (refused.flag != nullptr) {
      arguments.emplace_back(refused.flag);
    }
    SCOPED_TRACE(::testing::PrintToString(arguments));
    const ChildResult result = RunTool(arguments);
    ExpectOneLineFailure(result, 1);
    EXPECT_NE(result.standard_error.find("exists"), std::string::npos) << result.standard_error;
  }
  // Checked after all four refusals: not one of them may have emptied or replaced a file.
  EXPECT_EQ(ReadFile(video), "old video");
  EXPECT_EQ(ReadFile(still), "old image");

  // The same two outputs together, now with -y: one run replaces both.
  std::vector<std::string> arguments = base;
  arguments.insert(arguments.end(), {"-o", video, "--still", "1", still, "-y"});
  const ChildResult result = RunTool(arguments);
  ASSERT_EQ(result.exit_status, 0) << result.standard_error;
  EXPECT_EQ(Decode(video).frames, 2);
  // The eight bytes are the PNG signature. The length is given so that exactly these are compared.
  EXPECT_EQ(ReadFile(still).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

TEST_F(KelvoOverlayProgram, OnATerminalItAsksBeforeOverwriting) {
  const std::string video = PathOf("asked.mkv");
  std::ofstream(video) << "old video";
  const std::vector<std::string> arguments = {"--size", "64x32", "--frames", "2", "-o", video};
  struct Case {
    const char* answer;
    int exit_status;
    bool overwritten;
  };
  // The order matters: the refusing answers come first, while the file still holds its old text. A
  // bare Enter counts as no, as the capital N in the prompt says.
  for (const Case& test : {Case{"n\n", 1, false}, Case{"\n", 1, false}, Case{"y\n", 0, true}}) {
    SCOPED_TRACE(test.answer);
    // The tool asks only when it has a terminal, so this run gets one and the answer is typed
    // there.
    const ChildResult result = testing::RunChild(KELVO_OVERLAY_PROGRAM, arguments, test.answer,
                                                 testing::ErrorStream::kTerminalWithInput);
    EXPECT_EQ(result.exit_status, test.exit_status) << result.standard_error;
    EXPECT_NE(result.standard_error.find("exists. Overwrite? [y/N] "), std::string::npos)
        << result.standard_error;
    EXPECT_EQ(ReadFile(video) != "old video", test.overwritten);
  }
  // The last answer was yes, so the file is now a real video with the two frames asked for.
  EXPECT_EQ(Decode(video).frames, 2);
}

TEST_F(KelvoOverlayProgram, SeveralStillsInTheFormatOfTheirNames) {
  struct Still {
    std::string name;
    // Compared with the start of the file: it shows that the extension, in whatever letter case,
    // chose the format.
    std::string magic;  // the first bytes of the format
  };
  const std::vector<Still> stills = {{"a.png", std::string("\x89PNG\r\n\x1a\n", 8)},
                                     {"b.JPG", std::string("\xff\xd8\xff", 3)},
                                     {"c.jpeg", std::string("\xff\xd8\xff", 3)}};
  std::vector<std::string> arguments = {"--size", "64x32", "--frames", "4"};
  for (std::size_t index = 0; index < stills.size(); ++index) {
    // The frame numbers run down, 3 for a.png, 2 for b.JPG and 1 for c.jpeg, so the stills are not
    // in the order in which the frames are made. Frame 3 is the last of the four.
    arguments.insert(arguments.end(),
                     {"--still", std::to_string(3 - index), PathOf(stills[index].name)});
  }
  const ChildResult result = RunTool(arguments);
  ASSERT_EQ(result.exit_status, 0) << result.standard_error;
  for (const Still& still : stills) {
    const std::string bytes = ReadFile(PathOf(still.name));
    EXPECT_EQ(bytes.substr(0, still.magic.size()), still.magic) << still.name;
  }
  // Different frames of the moving pattern give different images.
  EXPECT_NE(ReadFile(PathOf("b.JPG")), ReadFile(PathOf("c.jpeg")));
}

TEST_F(KelvoOverlayProgram, EncoderSettingsReachTheEncoder) {
  struct Case {
    std::vector<std::string> settings;
    // This is the decoder's name as Decode reports it, so a stream made by libx264 is "h264" here.
    const char* codec_name;  // of the written stream
    int pixel_format;        // of the written stream
  };
  const std::vector<Case> cases = {
      {{"--codec", "ffv1", "--pix-fmt", "yuv444p"}, "ffv1", AV_PIX_FMT_YUV444P},
      {{"--codec", "libx264", "--crf", "30", "--preset", "ultrafast", "--pix-fmt", "yuv422p"},
       "h264",
       AV_PIX_FMT_YUV422P},
      {{"--codec", "mpeg4", "--bitrate", "200k"}, "mpeg4", AV_PIX_FMT_YUV420P},
  };
  for (const Case& good : cases) {
    // All cases write to one file, so the -y below is needed from the second on. Decode then sees
    // the stream of the current case only.
    const std::string video = PathOf("settings.mkv");
    std::vector<std::string> arguments = {"--size", "64x32", "--frames", "3", "-y", "-o", video};
    arguments.insert(arguments.end(), good.settings.begin(), good.settings.end());
    SCOPED_TRACE(::testing::PrintToString(arguments));
    const ChildResult result = RunTool(arguments);
    ASSERT_EQ(result.exit_status, 0) << result.standard_error;
    const DecodedVideo decoded = Decode(video);
    EXPECT_EQ(decoded.frames, 3);
    EXPECT_EQ(decoded.codec_name, good.codec_name);
    EXPECT_EQ(decoded.pixel_format, good.pixel_format);
  }
  // Each entry is refused for its own reason: unknown names, an audio encoder, a pixel format that
  // ffv1 does not take, and options that ffv1 does not have.
  const std::vector<std::vector<std::string>> refused = {
      {"--codec", "no-such-encoder"},     {"--codec", "aac"},
      {"--pix-fmt", "no-such-format"},    {"--codec", "ffv1", "--pix-fmt", "nv12"},
      {"--codec", "ffv1", "--crf", "20"}, {"--codec", "ffv1", "--preset", "slow"},
  };
  for (const std::vector<std::string>& settings : refused) {
    // The last setting makes the name unique, as in refused-nv12.mkv, so a file left by one case
    // cannot be mistaken for that of another.
    const std::string refused_file = PathOf("refused-" + settings.back() + ".mkv");
    std::vector<std::string> arguments = {"--size", "64x32", "--frames", "3", "-o", refused_file};
    arguments.insert(arguments.end(), settings.begin(), settings.end());
    SCOPED_TRACE(::testing::PrintToString(arguments));
    ExpectOneLineFailure(RunTool(arguments), 2);
    EXPECT_FALSE(std::filesystem::exists(refused_file));  // nothing is left behind
  }
}

TEST_F(KelvoOverlayProgram, APresetTheEncoderRefusesIsBadUsage) {
  // libx264 prints its own line about the preset before the tool's message.
  const ChildResult result = RunTool(
      {"--size", "64x32", "--frames", "3", "-o", PathOf("preset.mp4"), "--preset", "slowest-ever"});
  // ExpectOneLineFailure does not fit here, because the encoder's own line comes before the
  // tool's. The leading line break in the text below checks that order.
  EXPECT_EQ(result.exit_status, 2) << result.standard_error;
  EXPECT_NE(result.standard_error.find("\nkelvo-overlay: cannot open the libx264 encoder"),
            std::string::npos)
      << result.standard_error;
}

TEST_F(KelvoOverlayProgram, AStillFileMadeBeforeAFailureIsRemoved) {
  const std::string still = PathOf("still.png");
  // The still's path can be written and the video's cannot, as its folder does not exist. The run
  // must fail as a whole and take the still away again.
  ExpectOneLineFailure(
      RunTool({"--size", "64x32", "--still", "1", still, "-o", PathOf("missing/out.mp4")}), 1);
  EXPECT_FALSE(std::filesystem::exists(still));
}

TEST_F(KelvoOverlayProgram, RawInputEndingInsideAFrameExitsWithStatusOne) {
  // One frame is 4 x 2 pixels of 2 bytes, so 24 bytes hold one whole frame and half of the next.
  const std::string frame_and_a_half(16 + 8, '\x50');  // frames of 4x2 are 16 bytes
  const ChildResult result = RunTool({"-i", "-", "--size", "4x2", "-o", "-"}, frame_and_a_half);
  EXPECT_EQ(result.exit_status, 1) << result.standard_error;
  // The whole frame is still passed on and the half one is dropped, although the run counts as
  // failed.
  EXPECT_EQ(result.standard_output.size(), 16u);
  // A warning naming the frames kept, then the summary.
  EXPECT_EQ(result.standard_error.rfind("kelvo-overlay: warning: stopped after 1 frame: ", 0), 0u)
      << result.standard_error;
  EXPECT_NE(result.standard_error.find("inside a frame"), std::string::npos)
      << result.standard_error;
  EXPECT_NE(result.standard_error.find("\nkelvo-overlay: 1 frame in "), std::string::npos)
      << result.standard_error;
}

TEST_F(KelvoOverlayProgram, InputEndingBeforeTheStillFrameExitsWithStatusOne) {
  const std::string still = PathOf("late.png");
  // Two frames arrive, numbered 0 and 1, so frame 5 is never reached.
  const ChildResult result = RunTool({"-i", "-", "--size", "4x2", "--still", "5", still},
                                     std::string(std::size_t{2} * 16, '\x50'));
  EXPECT_EQ(result.exit_status, 1) << result.standard_error;
  EXPECT_NE(result.standard_error.find("before frame 5"), std::string::npos)
      << result.standard_error;
  // Not even an empty file may stay behind for a still that was never drawn.
  EXPECT_FALSE(std::filesystem::exists(still));
}

TEST_F(KelvoOverlayProgram, RawOutputHoldsFlatMosaicBlocks) {
  const int width = 64;
  const int height = 32;
  const std::size_t frame_bytes = std::size_t{2} * width * height;
  const ChildResult result =
      RunTool({"--size", "64x32", "--frames", "3", "--mosaic", "0,0,63,31,1", "-o", "-"});
  ASSERT_EQ(result.exit_status, 0) << result.standard_error;
  ASSERT_EQ(result.standard_output.size(), 3 * frame_bytes);
  // The region 0,0,63,31 covers the whole frame, so each of the three frames must consist of flat
  // 4-pixel blocks only.
  for (std::size_t frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(FirstUnevenBlock(Bytes(result.standard_output) + frame * frame_bytes, width,
                               PixelArea{0, 0, width, height}, 4),
              "")
        << "frame " << frame;
  }

  // The same frames without the mosaic have detail inside the blocks, and move.
  const ChildResult plain = RunTool({"--size", "64x32", "--frames", "3", "-o", "-"});
  ASSERT_EQ(plain.exit_status, 0) << plain.standard_error;
  ASSERT_EQ(plain.standard_output.size(), 3 * frame_bytes);
  EXPECT_NE(
      FirstUnevenBlock(Bytes(plain.standard_output), width, PixelArea{0, 0, width, height}, 4), "");
  // If the pattern stood still, one correct frame repeated three times would pass the check above.
  EXPECT_NE(plain.standard_output.substr(0, frame_bytes),
            plain.standard_output.substr(frame_bytes, frame_bytes));
}

// The frame times the marquee moves by are the video's: raw input at 50 frames a second has
// a frame every 200000 units, so a speed of 3 pixels a frame moves it 3 pixels a frame.
TEST_F(KelvoOverlayProgram, AMarqueeMovesByItsSpeedOverTheVideosFrames) {
  const int width = 480;
  const int height = 160;
  const std::size_t frame_bytes = std::size_t{2} * width * height;
  const int frames = 12;
  // The input is one flat value throughout, so every byte that differs in the output was drawn by
  // the marquee.
  const std::string input(frames * frame_bytes, '\x80');
  const ChildResult result =
      RunTool({"-i", "-", "--size", "480x160", "--fps", "50", "--marquee",
               "x=200,y=100,speed=3,box=ff0000,clip=0:100:479:159,height=24,text=Kelvo", "-o", "-"},
              input);
  ASSERT_EQ(result.exit_status, 0) << result.standard_error;
  ASSERT_EQ(result.standard_output.size(), input.size());
  // The first, a middle and the last frame: an error in the step would grow with the frame number.
  for (const int frame : {0, 5, 11}) {
    const std::optional<testing::ColumnSpan> box =
        testing::ChangedColumns(Bytes(result.standard_output) + frame * frame_bytes, Bytes(input),
                                width, PixelArea{0, 100, width, height - 100});
    // Leaves the test when nothing was drawn, since the span is read through the optional just
    // below.
    ASSERT_TRUE(box) << "frame " << frame;
    // In YUY2 two pixels share their chroma, so a change shows from the even column on: frame 5 is
    // at 200 - 15 = 185 and counts as 184, frame 11 at 167 counts as 166.
    EXPECT_EQ(box->first, (200 - 3 * frame) & ~1) << "frame " << frame;
  }
}

TEST_F(KelvoOverlayProgram, RawInputIsChangedOnlyInsideTheMosaic) {
  const int width = 16;
  const int height = 8;
  const std::size_t frame_bytes = std::size_t{2} * width * height;
  // Two frames of seeded noise, so that an unwanted change anywhere is very likely to show and
  // each run gets the same input.
  std::string input(2 * frame_bytes, '\0');
  std::mt19937 random(99);
  for (char& byte : input) {
    byte = static_cast<char>(random());
  }
  struct Case {
    const char* mosaic;
    // For -7,-5,5,2 the visible part is columns 0 to 5 and rows 0 to 2, which is 6 x 3.
    PixelArea area;  // what the library draws after clipping to the frame
  };
  // A region partly off the top and left edges is clipped there by the library.
  for (const Case& test : {Case{"4,0,11,3,1", {4, 0, 8, 4}}, Case{"-7,-5,5,2,1", {0, 0, 6, 3}}}) {
    SCOPED_TRACE(test.mosaic);
    const ChildResult result =
        RunTool({"-i", "-", "--size", "16x8", "--mosaic", test.mosaic, "-o", "-"}, input);
    ASSERT_EQ(result.exit_status, 0) << result.standard_error;
    ASSERT_EQ(result.standard_output.size(), input.size());
    const PixelArea& area = test.area;
    for (std::size_t frame = 0; frame < 2; ++frame) {
      const std::uint8_t* const out = Bytes(result.standard_output) + frame * frame_bytes;
      const std::uint8_t* const in = Bytes(input) + frame * frame_bytes;
      EXPECT_EQ(FirstUnevenBlock(out, width, area, 4), "");
      // The input must be uneven in the same area, or the flat blocks in the output would prove
      // nothing.
      EXPECT_NE(FirstUnevenBlock(in, width, area, 4), "");
      for (int y = 0; y < height; ++y) {
        // Goes by pairs of pixels, the four bytes Y, U, Y, V. Testing only the left pixel of a
        // pair is enough because both areas begin and end on even columns; an odd edge would need
        // another check.
        for (int x = 0; x < width; x += 2) {
          if (x >= area.left && x < area.left + area.width && y >= area.top &&
              y < area.top + area.height) {
            continue;
          }
          // For pixel (6, 1) in a frame 16 wide this is 2 x (16 + 6) = 44, so bytes 44 to 47 are
          // compared.
          const std::size_t at = std::size_t{2} * (static_cast<std::size_t>(y) * width + x);
          for (std::size_t byte = at; byte < at + 4; ++byte) {
            ASSERT_EQ(out[byte], in[byte]) << "frame " << frame << " pixel " << x << ", " << y;
          }
        }
      }
    }
  }
}

// A picture and a drawing over grey raw input, in the library's exact look: the picture's
// rectangle turns red, the badge changes its pill and leaves its keyed-out corner, and
// everything else stays as it came in.
TEST_F(KelvoOverlayProgram, PicturesAndDrawingsChangeOnlyWhereTheyLie) {
  const int width = 320;
  const int height = 180;
  const std::string input(std::size_t{2} * width * height, static_cast<char>(128));
  // 8 x 4 pixels placed at 200,100 cover columns 200 to 207 and rows 100 to 103, so the probes
  // below at column 198 and row 104 lie just outside.
  WriteRedBmp(PathOf("red.bmp"), 8, 4);
  const ChildResult result =
      RunTool({"-i", "-", "--size", "320x180", "--look", "exact", "--image", PathOf("red.bmp"),
               "200,100", "--draw", "badge,0,0", "-o", "-"},
              input);
  ASSERT_EQ(result.exit_status, 0) << result.standard_error;
  ASSERT_EQ(result.standard_output.size(), input.size());
  const std::uint8_t* const out = Bytes(result.standard_output);
  // Gives the four bytes of a pixel pair. x has to be even, or byte 0 would still be a luma but
  // bytes 1 and 3 would swap U and V.
  auto pair = [&](int x, int y) { return out + std::size_t{2} * (std::size_t{320} * y + x); };
  // Y, U, Y, V of pure red in full-range BT.601: 0.299 x 255 is 76, U is 128 - 43 = 85, and V
  // reaches the limit of 255.
  const std::uint8_t red[4] = {76, 85, 76, 255};
  EXPECT_TRUE(std::equal(red, red + 4, pair(202, 101)));
  EXPECT_EQ(pair(198, 101)[0], 128);  // left of the picture
  EXPECT_EQ(pair(202, 104)[0], 128);  // below it
  EXPECT_EQ(pair(0, 0)[0], 128);      // the badge's corner is its key colour
  EXPECT_NE(pair(36, 12)[0], 128);    // its pill is drawn
  EXPECT_EQ(pair(100, 60)[0], 128);   // away from both
}

// The frames of raw YUY2 output (of width x height) whose whole picture is flat blocks.
int FramesCoveredByBlocks(const std::string& raw, int width, int height, int block) {
  const std::size_t frame_bytes = std::size_t{2} * width * height;
  int covered = 0;
  // Stops when less than a whole frame is left, so a cut-off end is neither counted nor read past.
  for (std::size_t at = 0; at + frame_bytes <= raw.size(); at += frame_bytes) {
    covered +=
        FirstUnevenBlock(Bytes(raw) + at, width, PixelArea{0, 0, width, height}, block).empty() ? 1
                                                                                                : 0;
  }
  return covered;
}

TEST_F(KelvoOverlayProgram, DisplayTimesFollowTheVideosClockOnEveryRun) {
  // A 2-second mosaic covers the frames of the first 2 seconds of video: 50 at 25 frames a
  // second, 60 at 30000/1001 (frame 59 starts at 1968 ms, frame 60 at 2002 ms).
  struct Case {
    // Passed on as text, since 30000/1001 has no exact decimal form.
    const char* fps;
    int covered;
  };
  const std::size_t frame_bytes = std::size_t{2} * 32 * 16;
  // 100 frames last 4 seconds at 25 a second and about 3.3 at 30000/1001, so both rates leave
  // frames after the mosaic has ended.
  std::string raw_input(frame_bytes * 100, '\0');
  std::mt19937 random(5);
  // Noise keeps an uncovered frame from looking like flat blocks, which would raise the count.
  for (char& byte : raw_input) {
    byte = static_cast<char>(random());
  }
  for (const Case& test : {Case{"25", 50}, Case{"30000/1001", 60}}) {
    // Repeated because a display time measured by the real clock would give counts that change
    // with the speed of the machine.
    for (int run = 0; run < 3; ++run) {
      SCOPED_TRACE(std::string(test.fps) + " fps, run " + std::to_string(run));
      // The last number of the mosaic is its display time in seconds. The tool makes the frames
      // itself here, as fast as it can.
      const ChildResult pattern = RunTool({"--size", "32x16", "--fps", test.fps, "--frames", "100",
                                           "--mosaic", "0,0,31,15,1,2", "-o", "-"});
      ASSERT_EQ(pattern.exit_status, 0) << pattern.standard_error;
      EXPECT_EQ(FramesCoveredByBlocks(pattern.standard_output, 32, 16, 4), test.covered);
      // Through a pipe, however fast the frames arrive.
      const ChildResult piped = RunTool(
          {"-i", "-", "--size", "32x16", "--fps", test.fps, "--mosaic", "0,0,31,15,1,2", "-o", "-"},
          raw_input);
      ASSERT_EQ(piped.exit_status, 0) << piped.standard_error;
      ASSERT_EQ(piped.standard_output.size(), raw_input.size());
      EXPECT_EQ(FramesCoveredByBlocks(piped.standard_output, 32, 16, 4), test.covered);
    }
  }
}

// Grey raw frames through a text line, a clock and a countdown, each on an opaque box:
// inside each box every luma is the white text or the black box, the box holds some text,
// and the rows below all three keep their grey.
TEST_F(KelvoOverlayProgram, TextClockAndCountdownDrawOpaqueBoxes) {
  const int width = 640;
  const int height = 240;
  std::string input(std::size_t{2} * width * height, '\x80');
  // Even bytes are luma and odd ones chroma, so this gives a dark grey: luma 0x40 with neutral
  // chroma 0x80. That luma is neither 0 nor 255, so a pixel the boxes miss fails the check below.
  for (std::size_t i = 0; i < input.size(); i += 2) {
    input[i] = '\x40';
  }
  // The text contains a comma and letters of two bytes in UTF-8 (C3 A9 is é), so it also passes
  // through the option parser and the font drawing. The clock is anchored at its right edge and
  // the countdown at its centre, which is why the probed areas lie left of 632 and around 320.
  const ChildResult result =
      RunTool({"-i", "-", "--size", "640x240", "--look", "exact", "--text",
               "x=8,y=8,transparency=0,text=Kelvo, \xC3\xA9t\xC3\xA9", "--clock",
               "x=632,y=8,anchor=right,transparency=0", "--countdown",
               "x=320,y=100,anchor=center,transparency=0,period=now+90", "-o", "-"},
              input);
  ASSERT_EQ(result.exit_status, 0) << result.standard_error;
  ASSERT_EQ(result.standard_output.size(), input.size());
  const auto luma = [&](int x, int y) {
    return static_cast<std::uint8_t>(
        result.standard_output[static_cast<std::size_t>(y) * width * 2 + 2 * x]);
  };
  struct Box {
    // Right and bottom are exclusive here, unlike in a mosaic region.
    int left, top, right, bottom;  // inside each overlay's box, whatever the font
  };
  for (const Box box : {Box{10, 10, 40, 24}, Box{600, 10, 630, 24}, Box{310, 102, 330, 120}}) {
    int white = 0;
    for (int y = box.top; y < box.bottom; ++y) {
      for (int x = box.left; x < box.right; ++x) {
        ASSERT_TRUE(luma(x, y) == 0 || luma(x, y) == 255) << x << "," << y;
        white += luma(x, y) == 255 ? 1 : 0;
      }
    }
    // An empty black box would pass the check above, so at least one white pixel is required.
    EXPECT_GT(white, 0) << box.left << "," << box.top;
  }
  for (int y = 200; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      ASSERT_EQ(luma(x, y), 0x40) << x << "," << y;
    }
  }
}

// The default look converts colours into the input's colour space: limited-range BT.601 below
// 720 rows, BT.709 from 720 up. Red (255, 0, 0) is Y 16 + 219 x 0.299 = 81.5 and
// 16 + 219 x 0.2126 = 62.6, V 240 in both; text boxes are limited-range black, Y 16.
TEST_F(KelvoOverlayProgram, TheQualityLookConvertsIntoTheInputsColourSpace) {
  struct Case {
    int width;
    int height;
    double red_luma;
    // For BT.601, U is 128 - 224 x 0.1687 = 90.2. It differs clearly from the BT.709 value, so a
    // wrong matrix shows in the chroma as well as in the luma.
    double red_u;
  };
  WriteRedBmp(PathOf("red.bmp"), 8, 4);
  for (const Case c : {Case{320, 180, 81.5, 90.2}, Case{1280, 720, 62.6, 102.0}}) {
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    const std::string input(std::size_t{2} * c.width * c.height, static_cast<char>(128));
    const ChildResult result =
        RunTool({"-i", "-", "--size", size, "--image", PathOf("red.bmp"), "200,100", "--text",
                 "x=8,y=8,transparency=0,text=Kelvo", "-o", "-"},
                input);
    ASSERT_EQ(result.exit_status, 0) << result.standard_error;
    ASSERT_EQ(result.standard_output.size(), input.size());
    const std::uint8_t* const out = Bytes(result.standard_output);
    // Pixel (202, 101) lies inside the picture placed at 200,100. Its column is even, so the bytes
    // from here are Y, U, Y, V.
    const std::uint8_t* red = out + std::size_t{2} * (std::size_t(c.width) * 101 + 202);
    // The expected values are fractions and the output whole numbers, so a difference of up to 1
    // is allowed.
    EXPECT_LE(std::abs(red[0] - c.red_luma), 1.0) << size;
    EXPECT_LE(std::abs(red[1] - c.red_u), 1.0) << size;
    EXPECT_LE(std::abs(red[3] - 240.0), 1.0) << size;
    int box = 0;
    for (int y = 10; y < 24; ++y) {
      for (int x = 10; x < 40; ++x) {
        const std::uint8_t luma = out[std::size_t{2} * (std::size_t(c.width) * y + x)];
        // Text over its box must stay within limited-range luma, 16 to 235. Values in between are
        // allowed here, unlike in the exact look.
        ASSERT_GE(luma, 16) << size << " " << x << "," << y;
        ASSERT_LE(luma, 235) << size << " " << x << "," << y;
        box += luma == 16 ? 1 : 0;
      }
    }
    EXPECT_GT(box, 0) << size;
  }
}

// A clock shows --start-time plus the video's time: a run that starts a second later shows,
// one second of frames earlier, the same picture; every run gives the same frames.
TEST_F(KelvoOverlayProgram, TheClockShowsTheStartTimePlusTheVideosTime) {
  const int width = 320;
  const int height = 40;
  const std::size_t frame_bytes = std::size_t{2} * width * height;
  // Frames of luma 0x40 and chroma 0x80, used both as input and as the picture of a frame without
  // a clock.
  const auto grey_frames = [&](std::size_t count) {
    std::string frames(frame_bytes * count, '\x80');
    for (std::size_t index = 0; index < frames.size(); index += 2) {
      frames[index] = '\x40';
    }
    return frames;
  };
  const std::string input = grey_frames(50);  // two seconds at 25 frames a second
  // Runs the clock from the given start time over the first so many frames of the input. The
  // checks inside are EXPECT because the lambda returns the output.
  const auto run = [&](const char* start_time, std::size_t frames) {
    const ChildResult result =
        RunTool({"-i", "-", "--size", "320x40", "--clock", "x=8,y=8,transparency=0,date=yes",
                 "--start-time", start_time, "-o", "-"},
                input.substr(0, frame_bytes * frames));
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    EXPECT_EQ(result.standard_output.size(), frame_bytes * frames);
    return result.standard_output;
  };
  const auto frame = [&](const std::string& output, std::size_t index) {
    return output.substr(index * frame_bytes, frame_bytes);
  };
  const std::string before_midnight = run("2024-02-28 23:59:59", 50);
  const std::string at_midnight = run("2024-02-29 00:00:00", 25);
  // substr throws when it starts beyond the end, so the sizes are made sure of before single
  // frames are cut out.
  ASSERT_EQ(before_midnight.size(), frame_bytes * 50);
  ASSERT_EQ(at_midnight.size(), frame_bytes * 25);
  EXPECT_NE(frame(before_midnight, 0), grey_frames(1));               // the clock is drawn
  // Frames 0 to 24 make up the second 23:59:59 and frame 25 begins the next one, so the picture
  // changes between 24 and 25.
  EXPECT_EQ(frame(before_midnight, 0), frame(before_midnight, 24));   // one second shown
  EXPECT_NE(frame(before_midnight, 24), frame(before_midnight, 25));  // the next second
  EXPECT_EQ(frame(before_midnight, 25), frame(at_midnight, 0));       // 2024-02-29 00:00:00
  // Frame 49 is 1.96 seconds after 23:59:59 and frame 24 is 0.96 seconds after midnight, which is
  // the same moment.
  EXPECT_EQ(frame(before_midnight, 49), frame(at_midnight, 24));
  // Both frames show midnight, so only the date can make them differ. 2024 is a leap year, which
  // is why 28 February is followed by the 29th above.
  EXPECT_NE(frame(at_midnight, 0), frame(run("2025-02-28 00:00:00", 1), 0));  // another date
  EXPECT_EQ(run("2024-02-28 23:59:59", 50), before_midnight);  // the same on every run
}

TEST_F(KelvoOverlayProgram, StillWritesAPngOfTheFrameSize) {
  const std::string still = PathOf("x.png");
  const ChildResult result = RunTool(
      {"--size", "64x32", "--frames", "3", "--mosaic", "0,0,31,15,2", "--still", "1", still});
  ASSERT_EQ(result.exit_status, 0) << result.standard_error;
  const std::string png = ReadFile(still);
  // 24 bytes reach to the end of the height: 8 of signature, 4 of chunk length, 4 of chunk type
  // and 4 each for width and height.
  ASSERT_GE(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  // The IHDR chunk comes first: width and height as big-endian 32-bit numbers.
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  // 0x40 is 64 and 0x20 is 32. The length of 8 is needed because the text contains zero bytes,
  // where a plain C string would end.
  EXPECT_EQ(png.substr(16, 8), std::string("\0\0\0\x40\0\0\0\x20", 8));
}

TEST_F(KelvoOverlayProgram, VideoFileDecodesBackAndCanBeReadAgain) {
  const std::string video = PathOf("x.mp4");
  const std::string still = PathOf("x.png");
  const ChildResult written = RunTool({"--size", "64x32", "--frames", "5", "--mosaic",
                                       "8,8,40,24,1", "-o", video, "--still", "2", still});
  ASSERT_EQ(written.exit_status, 0) << written.standard_error;
  ASSERT_GT(std::filesystem::file_size(video), 0u);
  EXPECT_EQ(ReadFile(still).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  const DecodedVideo decoded = Decode(video);
  // All five frames must come back, including those that the encoder holds until it is flushed.
  EXPECT_EQ(decoded.frames, 5);
  EXPECT_EQ(decoded.width, 64);
  EXPECT_EQ(decoded.height, 32);

  // Read back through the tool: every frame, with a mosaic of 8-pixel blocks over it all.
  const ChildResult read = RunTool({"-i", video, "--mosaic", "0,0,63,31,2", "-o", "-"});
  ASSERT_EQ(read.exit_status, 0) << read.standard_error;
  const std::size_t frame_bytes = std::size_t{2} * 64 * 32;
  // No --frames is given, so the tool has to read the file to its end and stop there.
  ASSERT_EQ(read.standard_output.size(), 5 * frame_bytes);
  for (std::size_t frame = 0; frame < 5; ++frame) {
    EXPECT_EQ(FirstUnevenBlock(Bytes(read.standard_output) + frame * frame_bytes, 64,
                               PixelArea{0, 0, 64, 32}, 8),
              "")
        << "frame " << frame;
  }
  // --frames limits a file input.
  const ChildResult limited = RunTool({"-i", video, "--frames", "2", "-o", "-"});
  ASSERT_EQ(limited.exit_status, 0) << limited.standard_error;
  EXPECT_EQ(limited.standard_output.size(), 2 * frame_bytes);
}

TEST_F(KelvoOverlayProgram, RefusesToOverwriteItsInput) {
  const std::string video = PathOf("in.mp4");
  // The input is made by the tool itself, and its bytes are kept to compare with at the end.
  ASSERT_EQ(RunTool({"--size", "64x32", "--frames", "2", "-o", video}).exit_status, 0);
  const std::string before = ReadFile(video);
  // Another spelling of the same file.
  const std::string same = (folder_ / "." / "in.mp4").string();
  // Status 2, where an output that merely exists gives 1: naming the input as the output is wrong
  // usage, and it is noticed although the two paths are spelled differently.
  ExpectOneLineFailure(RunTool({"-i", video, "-o", same}), 2);
  ExpectOneLineFailure(RunTool({"-i", video, "--still", "0", same}), 2);
  EXPECT_EQ(ReadFile(video), before);
}

TEST_F(KelvoOverlayProgram, NoOutputOverwritesASecondVideoOrAPictureItReads) {
  const std::string video = PathOf("guest.mkv");
  ASSERT_EQ(RunTool({"--size", "96x96", "--frames", "3", "-o", video}).exit_status, 0);
  const std::string picture = PathOf("logo.png");
  ASSERT_EQ(RunTool({"--size", "8x4", "--frames", "1", "--still", "0", picture}).exit_status, 0);
  const std::string video_before = ReadFile(video);
  const std::string picture_before = ReadFile(picture);
  const std::string same_video = (folder_ / "." / "guest.mkv").string();
  const std::string same_picture = (folder_ / "." / "logo.png").string();
  // With -y an existing file alone is no obstacle, so the refusals below come from the file being
  // read in the same run. Permission to overwrite does not cover that.
  const std::vector<std::string> base = {"--size", "160x96", "--frames", "2", "-y"};
  // Pairs each kind of file that is read besides the main input with an output of the same name.
  // In the --mix case the file is the second stream, so looking at the first alone would not be
  // enough.
  const std::vector<std::vector<std::string>> overlaps = {
      {"--pip", video + ",0,0,79,79", "-o", same_video},
      {"--mix", "pattern,0,0,79,79", "--mix", video + ",80,0,159,79", "-o", same_video},
      {"--image", picture, "0,0", "--still", "1", same_picture},
      {"--image", picture, "0,0", "-o", same_picture},
      {"--control", picture, "--still", "0", same_picture},
  };
  for (const std::vector<std::string>& overlap : overlaps) {
    std::vector<std::string> arguments = base;
    arguments.insert(arguments.end(), overlap.begin(), overlap.end());
    SCOPED_TRACE(::testing::PrintToString(arguments));
    const ChildResult result = RunTool(arguments);
    ExpectOneLineFailure(result, 2);
    EXPECT_NE(result.standard_error.find("would overwrite"), std::string::npos)
        << result.standard_error;
  }
  // The refusals must come before an output is opened, as opening it for writing would already
  // have emptied the file.
  EXPECT_EQ(ReadFile(video), video_before);
  EXPECT_EQ(ReadFile(picture), picture_before);
  // A file named "pattern" is a file; the pattern itself is none.
  const ChildResult pattern = RunTool({"--size", "160x96", "--frames", "1", "--pip",
                                       "pattern,0,0,79,79", "--still", "0", PathOf("pattern.png")});
  EXPECT_EQ(pattern.exit_status, 0) << pattern.standard_error;
}

TEST_F(KelvoOverlayProgram, ShowsProgressOnlyOnATerminal) {
  const std::vector<std::string> arguments = {"--size", "64x32", "--frames", "3", "-o", "-"};
  // Only stderr is a terminal in this run; the raw frames still arrive on standard output and must
  // not be mixed with the progress text.
  const ChildResult on_terminal =
      testing::RunChild(KELVO_OVERLAY_PROGRAM, arguments, {}, testing::ErrorStream::kTerminal);
  ASSERT_EQ(on_terminal.exit_status, 0) << on_terminal.standard_error;
  EXPECT_EQ(on_terminal.standard_output.size(), std::size_t{3} * 2 * 64 * 32);
  // The final count ends the line (the terminal shows the line break as \r\n).
  EXPECT_NE(on_terminal.standard_error.find("\rframe 3/3, "), std::string::npos)
      << on_terminal.standard_error;
  EXPECT_NE(on_terminal.standard_error.find(" fps"), std::string::npos);
  EXPECT_EQ(on_terminal.standard_error.back(), '\n');

  // On a pipe only the summary line.
  const ChildResult on_pipe = RunTool(arguments);
  ASSERT_EQ(on_pipe.exit_status, 0);
  // The output ends in " fps), 0 warnings" and holds a single line break, so no progress text can
  // have been printed before or after the summary.
  EXPECT_EQ(on_pipe.standard_error.rfind("kelvo-overlay: 3 frames in ", 0), 0u)
      << on_pipe.standard_error;
  EXPECT_NE(on_pipe.standard_error.find(" fps), 0 warnings\n"), std::string::npos)
      << on_pipe.standard_error;
  EXPECT_EQ(on_pipe.standard_error.find('\n'), on_pipe.standard_error.size() - 1);
}

TEST_F(KelvoOverlayProgram, HelpAndVersion) {
  const ChildResult help = RunTool({"--help"});
  EXPECT_EQ(help.exit_status, 0);
  // Help that was asked for is a result, so it goes to standard output and leaves stderr empty.
  EXPECT_EQ(help.standard_error, "");
  for (const char* option :
       {"--input", "-i -", "--size", "--fps", "--frames", "--mosaic", "--output", "-o -", "--still",
        "--verbose", "--help", "--version", "--scale-filter", "Examples:"}) {
    EXPECT_NE(help.standard_output.find(option), std::string::npos) << option;
  }
  const ChildResult version = RunTool({"--version"});
  EXPECT_EQ(version.exit_status, 0);
  // KELVO_OVERLAY_VERSION is a string literal that the compiler joins with its neighbours, so the
  // first line must hold the name, the version and nothing more.
  EXPECT_EQ(version.standard_output.rfind("kelvo-overlay " KELVO_OVERLAY_VERSION "\n", 0), 0u)
      << version.standard_output;
}

}  // namespace
}  // namespace kelvo_overlay
