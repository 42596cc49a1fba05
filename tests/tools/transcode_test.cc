// kelvo-overlay on video files made for each test: what a transcoding tool must keep
// (streams, timestamps, aspect ratio, colour, size) and what it does when the input fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

extern "C" {
#include <libavutil/pixdesc.h>
#include <libavutil/pixfmt.h>
}

#include "child_process.h"
#include "media_file.h"
#include "support/picture_files.h"
#include "temporary_folder.h"

namespace kelvo_overlay {
namespace {

using testing::AudioDescription;
using testing::ChildResult;
using testing::ProbedMedia;
using testing::ProbeMediaFile;
using testing::VideoDescription;
using testing::WriteMediaFile;

// Runs the tool to its end and hands back its exit status and both output streams. The text in
// input goes to the child's standard input, which the tool reads when given "-i -".
ChildResult RunTool(const std::vector<std::string>& arguments, const std::string& input = {}) {
  return testing::RunChild(KELVO_OVERLAY_PROGRAM, arguments, input);
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Timestamps of a constant 25 frames per second: 25 frames give 0, 40, up to 960, so the video
// lasts one second.
std::vector<std::int64_t> EveryFortyMilliseconds(int frames) {
  std::vector<std::int64_t> times;
  times.reserve(static_cast<std::size_t>(frames));
  for (int frame = 0; frame < frames; ++frame) {
    times.push_back(40 * frame);
  }
  return times;
}

// GoogleTest builds a new fixture for each test, so every test has its own folder and file names
// such as in.mkv may recur between tests. The folder goes away with the fixture.
class KelvoOverlayTranscoding : public ::testing::Test {
 protected:
  // A folder that could not be made has an empty path, and PathOf would then give names relative
  // to the working directory. The fatal assertion keeps the test body from running in that case.
  void SetUp() override { ASSERT_TRUE(folder_.made()); }
  [[nodiscard]] std::string PathOf(const std::string& name) const { return folder_.PathOf(name); }

  testing::TemporaryFolder folder_;
};

// The audio is 123 samples longer than the one second that 25 video frames last, so a copy that
// stopped with the last picture or rounded to whole frames would come out short of 48123.
TEST_F(KelvoOverlayTranscoding, AudioIsCopiedWithEverySampleOrLeftOutWithANotice) {
  const std::string input = PathOf("in.mkv");
  VideoDescription video;
  video.timestamps_ms = EveryFortyMilliseconds(25);
  WriteMediaFile(input, video, AudioDescription{48000, 48000 + 123});
  // Checks the input itself first, so that a sample missing later was lost by the tool and not by
  // the writer of the file.
  ASSERT_EQ(ProbeMediaFile(input).audio_samples, 48123);
  struct Case {
    const char* output;
    std::vector<std::string> extra;
    int audio_streams;
    bool notice;
  };
  // A notice is due only where audio is dropped without being asked for: --no-audio leaves it out
  // silently, while a container that cannot hold it has to say so.
  const std::vector<Case> cases = {
      {"copy.mkv", {}, 1, false},
      {"copy.nut", {}, 1, false},
      {"no-audio.mkv", {"--no-audio"}, 0, false},
      {"pcm-not-in.mp4", {}, 0, true},  // mp4 holds no 16-bit PCM
      {"pcm-not-in.y4m", {}, 0, true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.output);
    std::vector<std::string> arguments = {"-i",          input, "--mosaic",
                                          "0,0,31,15,2", "-o",  PathOf(test.output)};
    arguments.insert(arguments.end(), test.extra.begin(), test.extra.end());
    const ChildResult result = RunTool(arguments);
    ASSERT_EQ(result.exit_status, 0) << result.standard_error;
    // Comparing the two booleans catches a missing notice as well as one that should not be there.
    EXPECT_EQ(Contains(result.standard_error, "notice: "), test.notice) << result.standard_error;
    const ProbedMedia output = ProbeMediaFile(PathOf(test.output));
    ASSERT_TRUE(output.video);
    EXPECT_EQ(output.video->timestamps_ms.size(), 25u);
    EXPECT_EQ(output.audio_streams, test.audio_streams);
    // Codec and sample count mean something only where a stream was kept. The unchanged pcm_s16le
    // shows that the audio was not encoded anew.
    if (test.audio_streams == 1) {
      EXPECT_EQ(output.audio_codec, "pcm_s16le");
      EXPECT_EQ(output.audio_samples, 48123);
    }
  }
}

TEST_F(KelvoOverlayTranscoding, AnotherVideoStreamIsLeftOutWithANotice) {
  WriteMediaFile(PathOf("first.mkv"), VideoDescription{});
  // The second video differs in size from the default 64-pixel-wide one, so the width of the
  // output tells which of the two streams was kept.
  VideoDescription second;
  second.width = 32;
  second.height = 16;
  WriteMediaFile(PathOf("second.mkv"), second);
  const std::string input = PathOf("two.mkv");
  testing::MuxMediaFiles({PathOf("first.mkv"), PathOf("second.mkv")}, input);
  // The same notice is due for a file and for raw frames on standard output. Only the first run
  // leaves a file, which is probed after the loop.
  for (const std::string& output : {PathOf("out.mkv"), std::string("-")}) {
    SCOPED_TRACE(output);
    const ChildResult result = RunTool({"-i", input, "-o", output});
    ASSERT_EQ(result.exit_status, 0) << result.standard_error;
    EXPECT_TRUE(Contains(result.standard_error,
                         "notice: the overlays take one video stream of "
                         "the input; one more (#1 ffv1 video) left out"))
        << result.standard_error;
  }
  const ProbedMedia written = ProbeMediaFile(PathOf("out.mkv"));
  EXPECT_EQ(written.stream_count, 1);
  ASSERT_TRUE(written.video);
  EXPECT_EQ(written.video->width, 64);
  // One video stream: nothing to say.
  const ChildResult single = RunTool({"-i", PathOf("first.mkv"), "-o", "-"});
  ASSERT_EQ(single.exit_status, 0) << single.standard_error;
  EXPECT_FALSE(Contains(single.standard_error, "notice")) << single.standard_error;
}

// The second video's frame due at a time is the latest one whose timestamp is not past it, and the
// last frame stays once the second video is over. Main and second rates differ in each case, so
// pairing frames by their number would fail.
TEST_F(KelvoOverlayTranscoding, SecondVideosFollowTheirOwnFrameTimes) {
  // Second videos of flat grey frames, each a different level, in the whole frame of a main
  // video: every output frame shows the second video's frame that is due at its time.
  struct Case {
    const char* name;
    std::vector<std::int64_t> main_times_ms;
    AVRational main_rate;
    std::vector<std::int64_t> second_times_ms;
    std::vector<std::size_t> shown;  // the second video's frame in each output frame
  };
  // In "25 in 29.97" the output at 33 ms still shows frame 0, as frame 1 starts at 40; 67 ms shows
  // frame 1, 100 ms frame 2 (from 80) and 133 ms frame 3 (from 120). 234 ms holds frame 5, the
  // last, which began at 200. In "50 in 25" every other frame is skipped.
  const std::vector<Case> cases = {
      {"25 in 50",
       {0, 20, 40, 60, 80, 100, 120, 140},
       {50, 1},
       {0, 40, 80},
       {0, 0, 1, 1, 2, 2, 2, 2}},
      {"25 in 29.97",
       {0, 33, 67, 100, 133, 167, 200, 234},
       {30000, 1001},
       {0, 40, 80, 120, 160, 200},
       {0, 0, 1, 2, 3, 4, 5, 5}},
      {"50 in 25", {0, 40, 80, 120}, {25, 1}, {0, 20, 40, 60, 80, 100, 120, 140}, {0, 2, 4, 6}},
  };
  // Neighbouring levels are at least 25 apart and the check below allows 2, so a frame shown one
  // step early or late cannot pass. The eight levels cover the longest second video, which has
  // eight frames.
  const std::vector<std::uint8_t> levels = {30, 60, 90, 120, 150, 180, 210, 235};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    VideoDescription main;
    main.width = 96;
    main.height = 80;
    main.timestamps_ms = test.main_times_ms;
    main.frame_rate = test.main_rate;
    WriteMediaFile(PathOf("main.mkv"), main);
    VideoDescription second;
    second.width = 32;
    second.height = 16;
    second.timestamps_ms = test.second_times_ms;
    second.frame_luma = levels;
    WriteMediaFile(PathOf("second.mkv"), second);
    // The corners are inclusive: 0,0 to 95,79 is the whole 96x80 main picture.
    const std::string rectangle = PathOf("second.mkv") + ",0,0,95,79";
    for (const char* option : {"--pip", "--mix"}) {
      SCOPED_TRACE(option);
      const ChildResult result = RunTool({"-i", PathOf("main.mkv"), option, rectangle, "-o", "-"});
      ASSERT_EQ(result.exit_status, 0) << result.standard_error;
      // Raw output has two bytes a pixel, with luma in the even bytes: 2 * 96 * 80 = 15360 bytes a
      // frame.
      const std::size_t frame_bytes = std::size_t{2} * 96 * 80;
      // This must hold before the loop indexes into the output. It also shows that the main video
      // alone sets the number of frames, whatever the length of the second.
      ASSERT_EQ(result.standard_output.size(), test.shown.size() * frame_bytes);
      for (std::size_t frame = 0; frame < test.shown.size(); ++frame) {
        // The luma of the middle pixel.
        const auto luma = static_cast<unsigned char>(
            result.standard_output[frame * frame_bytes + 40 * 2 * 96 + 2 * 48]);
        // The offset inside the frame is 40 * 192 + 96 = 7776, which is row 40, column 48.
        EXPECT_NEAR(luma, levels[test.shown[frame]], 2) << "frame " << frame;
      }
    }
  }
}

TEST_F(KelvoOverlayTranscoding, VariableFrameRateKeepsItsTimestamps) {
  const std::string input = PathOf("vfr.mkv");
  VideoDescription video;
  // The gaps run from 10 to 600 ms, so no constant frame rate fits them and any resampling,
  // dropping or repeating of frames would change the list.
  video.timestamps_ms = {0, 40, 50, 130, 200, 210, 400, 1000, 1033, 1500};
  WriteMediaFile(input, video);
  // Makes sure that the input really holds these times; otherwise the comparisons below could
  // blame the tool for rounding done when the file was written.
  ASSERT_EQ(ProbeMediaFile(input).video->timestamps_ms, video.timestamps_ms);
  for (const char* name : {"vfr-out.mkv", "vfr-out.mp4"}) {
    SCOPED_TRACE(name);
    const ChildResult result = RunTool({"-i", input, "-o", PathOf(name)});
    ASSERT_EQ(result.exit_status, 0) << result.standard_error;
    EXPECT_EQ(ProbeMediaFile(PathOf(name)).video->timestamps_ms, video.timestamps_ms);
  }
  // A one-second mosaic covers the frames of the first second of video, on every run.
  for (int run = 0; run < 3; ++run) {
    // The last number is the mosaic's duration in seconds and is measured on the timestamps. The
    // seven frames from 0 to 400 ms are covered; the one at exactly 1000 ms is already outside,
    // like those at 1033 and 1500. A limit that followed the speed of processing could differ from
    // run to run.
    const ChildResult raw = RunTool({"-i", input, "--mosaic", "0,0,63,31,1,1", "-o", "-"});
    ASSERT_EQ(raw.exit_status, 0) << raw.standard_error;
    const std::size_t frame_bytes = std::size_t{2} * 64 * 32;
    ASSERT_EQ(raw.standard_output.size(), frame_bytes * video.timestamps_ms.size());
    for (std::size_t frame = 0; frame < video.timestamps_ms.size(); ++frame) {
      // A covered frame has four equal pixels in each 4x4 block's first row.
      const auto* const row =
          reinterpret_cast<const unsigned char*>(raw.standard_output.data()) + frame * frame_bytes;
      // Bytes 0, 2, 4 and 6 are the lumas of the first four pixels; the odd bytes between them are
      // chroma and are left out.
      const bool flat = row[0] == row[2] && row[2] == row[4] && row[4] == row[6];
      EXPECT_EQ(flat, video.timestamps_ms[frame] < 1000) << "frame " << frame;
    }
  }
}

// Each output is compared with what probing its input finds, not with the description it was
// written from, so a tag the input's container cannot carry does not count against the tool. The
// checks after the loop make sure that key tags did reach the inputs.
TEST_F(KelvoOverlayTranscoding, AspectRatioColourFieldOrderAndRotationAreKept) {
  struct Case {
    const char* input;
    const char* output;
    VideoDescription video;
    std::vector<std::string> flags;
  };
  VideoDescription tagged;
  tagged.tags.sample_aspect_ratio = AVRational{4, 3};
  tagged.tags.primaries = AVCOL_PRI_BT709;
  tagged.tags.transfer = AVCOL_TRC_BT709;
  tagged.tags.color_space = AVCOL_SPC_BT709;
  tagged.tags.color_range = AVCOL_RANGE_MPEG;
  tagged.tags.field_order = AV_FIELD_TT;
  // Starts as a copy of tagged and then changes all six tags, so a tool that wrote fixed values
  // for the first case would fail this one.
  VideoDescription full_range = tagged;
  full_range.tags.sample_aspect_ratio = AVRational{16, 11};
  full_range.tags.primaries = AVCOL_PRI_BT2020;
  full_range.tags.transfer = AVCOL_TRC_SMPTE2084;
  full_range.tags.color_space = AVCOL_SPC_BT2020_NCL;
  full_range.tags.color_range = AVCOL_RANGE_JPEG;
  full_range.tags.field_order = AV_FIELD_PROGRESSIVE;
  VideoDescription rotated;
  rotated.encoder = "mpeg4";
  rotated.rotation = 90.0;
  // Without --no-autorotate the tool turns the pixels and drops the rotation, so the flag is what
  // makes a kept rotation the right result here.
  const std::vector<Case> cases = {
      {"tagged.mkv", "tagged-out.mkv", tagged, {}},
      {"full.mkv", "full-out.mkv", full_range, {}},
      {"rotated.mp4", "rotated-out.mp4", rotated, {"--no-autorotate"}}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.input);
    WriteMediaFile(PathOf(test.input), test.video);
    const ProbedMedia input = ProbeMediaFile(PathOf(test.input));
    ASSERT_TRUE(input.video);
    std::vector<std::string> arguments = {"-i", PathOf(test.input), "-o", PathOf(test.output)};
    arguments.insert(arguments.end(), test.flags.begin(), test.flags.end());
    const ChildResult result = RunTool(arguments);
    ASSERT_EQ(result.exit_status, 0) << result.standard_error;
    const ProbedMedia output = ProbeMediaFile(PathOf(test.output));
    ASSERT_TRUE(output.video);
    EXPECT_EQ(output.video->codec, "h264");
    // Compares the ratios as values, so 4/3 and 8/6 would count as equal even if a container
    // stores them reduced.
    EXPECT_EQ(
        av_cmp_q(output.video->tags.sample_aspect_ratio, input.video->tags.sample_aspect_ratio), 0)
        << output.video->tags.sample_aspect_ratio.num << "/"
        << output.video->tags.sample_aspect_ratio.den;
    EXPECT_EQ(output.video->tags.primaries, input.video->tags.primaries);
    EXPECT_EQ(output.video->tags.transfer, input.video->tags.transfer);
    EXPECT_EQ(output.video->tags.color_space, input.video->tags.color_space);
    EXPECT_EQ(output.video->tags.color_range, input.video->tags.color_range);
    // An unknown field order may come out as progressive, which is what the encoder made.
    if (input.video->tags.field_order != AV_FIELD_UNKNOWN) {
      EXPECT_EQ(output.video->tags.field_order, input.video->tags.field_order);
    }
    // The rotation is optional: for the two cases without one, both sides have to be absent, so a
    // matrix that the tool added would fail as well.
    EXPECT_EQ(output.video->rotation, input.video->rotation);
  }
  // The tags were there to be kept.
  EXPECT_EQ(ProbeMediaFile(PathOf("tagged.mkv")).video->tags.field_order, AV_FIELD_TT);
  EXPECT_EQ(ProbeMediaFile(PathOf("full.mkv")).video->tags.color_range, AVCOL_RANGE_JPEG);
  // value_or turns a missing rotation into 0, so an input that lost its matrix fails here instead
  // of letting the loop compare nothing with nothing.
  EXPECT_NE(ProbeMediaFile(PathOf("rotated.mp4")).video->rotation.value_or(0.0), 0.0);
}

// Every case is run twice: once turned, where the size and the quadrants follow the matrix, and
// once with --no-autorotate, where the stored picture and its matrix must come through as they
// were. The white picture is at the top-left in both, which shows that overlays are placed after
// the turn.
TEST_F(KelvoOverlayTranscoding, PicturesAreTurnedUprightByTheirDisplayMatrixBeforeTheOverlays) {
  // Flat quadrants A B / C D of distinct greys, and a white picture at the output's top-left
  // corner, which must lie at the top-left of the picture as it is shown.
  constexpr std::uint8_t kA = 40;
  constexpr std::uint8_t kB = 90;
  constexpr std::uint8_t kC = 140;
  constexpr std::uint8_t kD = 190;
  struct Case {
    const char* name;
    double rotation;  // as av_display_rotation_set takes it
    bool horizontal_flip;
    int width;
    int height;
    std::array<std::uint8_t, 4> quadrants;  // top-left, top-right, bottom-left, bottom-right
  };
  // A clockwise quarter turn takes the bottom-left quadrant to the top-left, so A B / C D becomes
  // C A / D B and 64x32 becomes 32x64. With the flip as well, the turned picture is mirrored left
  // to right, giving A C / B D; a flip before the turn would give D B / C A instead.
  const std::vector<Case> cases = {
      {"quarter turn clockwise", 90, false, 32, 64, {kC, kA, kD, kB}},
      {"quarter turn counter-clockwise", -90, false, 32, 64, {kB, kD, kA, kC}},
      {"half turn", 180, false, 64, 32, {kD, kC, kB, kA}},
      {"mirrored", 0, true, 64, 32, {kB, kA, kD, kC}},
      {"quarter turn mirrored", 90, true, 32, 64, {kA, kC, kB, kD}},
      {"upright", 0, false, 64, 32, {kA, kB, kC, kD}},
  };
  const std::string white = PathOf("white.bmp");
  const kelvo_test::Bytes bytes =
      kelvo_test::WriteBmp24(kelvo_test::SolidPicture(8, 4, 255, 255, 255, 255));
  // The stream is a temporary that closes at the end of this statement, so the picture is complete
  // on disk before the tool opens it.
  std::ofstream(white, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    VideoDescription video;
    video.rotation = test.rotation;
    video.horizontal_flip = test.horizontal_flip;
    // Chroma 128 is neutral, which leaves the quadrants to differ in luma alone.
    video.quadrants = {{kA, 128, 128}, {kB, 128, 128}, {kC, 128, 128}, {kD, 128, 128}};
    video.encoder = "mpeg4";  // MP4 carries the matrix
    const std::string input = PathOf("phone.mp4");
    WriteMediaFile(input, video);
    for (const bool autorotate : {true, false}) {
      SCOPED_TRACE(autorotate ? "turned" : "--no-autorotate");
      // Each pass writes the same out.mp4, so -y is needed from the second pass on.
      std::vector<std::string> arguments = {"-i",  input, "--image",         white,
                                            "0,0", "-o",  PathOf("out.mp4"), "-y"};
      if (!autorotate) {
        arguments.emplace_back("--no-autorotate");
      }
      const ChildResult result = RunTool(arguments);
      ASSERT_EQ(result.exit_status, 0) << result.standard_error;
      // The second argument asks for the decoded luma planes as well, which the checks below read.
      const ProbedMedia output = ProbeMediaFile(PathOf("out.mp4"), true);
      ASSERT_TRUE(output.video);
      ASSERT_FALSE(output.video->luma.empty());
      const int width = autorotate ? test.width : 64;
      const int height = autorotate ? test.height : 32;
      // The size has to be right before at() is used, since it finds a pixel as y * width + x in a
      // tightly packed plane.
      ASSERT_EQ(output.video->width, width);
      ASSERT_EQ(output.video->height, height);
      // Unturned, the quadrants stay as they were stored, whatever the matrix says.
      const std::array<std::uint8_t, 4> expected =
          autorotate ? test.quadrants : std::array<std::uint8_t, 4>{kA, kB, kC, kD};
      const std::vector<std::uint8_t>& luma = output.video->luma[0];
      const auto at = [&](int x, int y) {
        return luma[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                    static_cast<std::size_t>(x)];
      };
      // Both encoders lose a little even on flat areas.
      constexpr int kSlack = 4;
      // For 64x32 the four points are (16, 12), (48, 12), (16, 24) and (48, 24): one well inside
      // each quadrant and clear of the 8x4 white picture. The greys are 50 apart, so a slack of 4
      // cannot take one for another.
      EXPECT_NEAR(at(width / 4, 3 * height / 8), expected[0], kSlack);
      EXPECT_NEAR(at(3 * width / 4, 3 * height / 8), expected[1], kSlack);
      EXPECT_NEAR(at(width / 4, 3 * height / 4), expected[2], kSlack);
      EXPECT_NEAR(at(3 * width / 4, 3 * height / 4), expected[3], kSlack);
      // The brightest quadrant is 190, so a value above 230 at (3, 1) can only come from the white
      // picture.
      EXPECT_GT(at(3, 1), 230);  // the white picture
      // Once the pixels are turned the matrix has to go, or a player would turn the picture a
      // second time.
      if (autorotate) {
        EXPECT_FALSE(output.video->rotation) << *output.video->rotation;
      } else {
        EXPECT_EQ(output.video->rotation, ProbeMediaFile(input).video->rotation);
      }
    }
  }
}

TEST_F(KelvoOverlayTranscoding, PixelFormatOfTheInputIsKeptWhereTheEncoderTakesIt) {
  struct Case {
    AVPixelFormat input;
    AVPixelFormat output;
    bool notice;
  };
  // The 10-bit input keeps its format in the file although the overlays are drawn in 8 bits; the
  // next test covers the notice about that loss of depth.
  const std::vector<Case> cases = {{AV_PIX_FMT_YUV422P10LE, AV_PIX_FMT_YUV422P10LE, false},
                                   {AV_PIX_FMT_YUV444P, AV_PIX_FMT_YUV444P, false},
                                   {AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUV420P, false},
                                   // libx264 has no 4:1:0: the closest it has, with a notice.
                                   {AV_PIX_FMT_YUV410P, AV_PIX_FMT_YUV420P, true}};
  for (const Case& test : cases) {
    SCOPED_TRACE(av_get_pix_fmt_name(test.input));
    VideoDescription video;
    video.pixel_format = test.input;
    const std::string input = PathOf(std::string(av_get_pix_fmt_name(test.input)) + ".mkv");
    const std::string output = PathOf(std::string(av_get_pix_fmt_name(test.input)) + "-out.mkv");
    WriteMediaFile(input, video);
    const ChildResult result = RunTool({"-i", input, "-o", output});
    ASSERT_EQ(result.exit_status, 0) << result.standard_error;
    // Looks for this one notice only, because the 10-bit case may bring another about its sample
    // depth. Equality checks both its presence and its absence.
    EXPECT_EQ(Contains(result.standard_error, "notice: libx264 cannot encode the input's"),
              test.notice)
        << result.standard_error;
    const ProbedMedia probed = ProbeMediaFile(output);
    ASSERT_TRUE(probed.video);
    EXPECT_EQ(probed.video->pixel_format, test.output);
    // Five is the number of frames in a default VideoDescription, as no timestamps were set here.
    EXPECT_EQ(probed.video->timestamps_ms.size(), 5u);
  }
}

TEST_F(KelvoOverlayTranscoding, SamplesDeeperThanEightBitsAreCutWithOneNotice) {
  struct Case {
    AVPixelFormat input;
    const char* notice;  // null: none
  };
  const std::vector<Case> cases = {
      {AV_PIX_FMT_YUV422P10LE,
       "notice: the input's yuv422p10le has 10-bit samples; the overlays "
       "draw in 8-bit YUY2, so '"},
      {AV_PIX_FMT_YUV420P12LE, "notice: the input's yuv420p12le has 12-bit samples"},
      {AV_PIX_FMT_YUV420P, nullptr}};
  for (const Case& test : cases) {
    SCOPED_TRACE(av_get_pix_fmt_name(test.input));
    VideoDescription video;
    video.pixel_format = test.input;
    const std::string input = PathOf(std::string(av_get_pix_fmt_name(test.input)) + ".mkv");
    WriteMediaFile(input, video);
    // With ffv1 as the encoder, the notice about formats libx264 cannot take stays out of the
    // count below.
    const ChildResult result =
        RunTool({"-i", input, "--codec", "ffv1", "-o", PathOf("out.mkv"), "-y"});
    ASSERT_EQ(result.exit_status, 0) << result.standard_error;
    // One line of standard error is the closing summary and is taken off. Were there no line at
    // all, the -1 would wrap to a huge unsigned number and fail both comparisons, so a missing
    // summary does not pass as "no notices".
    const std::size_t notices =
        std::count(result.standard_error.begin(), result.standard_error.end(), '\n') - 1;
    // A null notice must leave the loop body before Contains, which would build a std::string from
    // it.
    if (test.notice == nullptr) {
      EXPECT_EQ(notices, 0u) << result.standard_error;
      continue;
    }
    EXPECT_EQ(notices, 1u) << result.standard_error;
    EXPECT_TRUE(Contains(result.standard_error, test.notice)) << result.standard_error;
  }
}

// With 641 columns the last pixel of a row has no partner to share chroma with in a two-pixel
// format, and the odd height does the same for formats that halve chroma vertically. ffv1 is
// lossless, so pixels can be compared exactly instead of within a tolerance.
TEST_F(KelvoOverlayTranscoding, AnOddSizeComesOutTheSameWithTheOverlayInPlace) {
  const std::string input = PathOf("odd.mkv");
  VideoDescription video;
  video.width = 641;
  video.height = 361;
  video.timestamps_ms = {0, 40};
  WriteMediaFile(input, video);
  // A mosaic of 8-pixel blocks from column 600 and row 300 to beyond the right and bottom.
  const std::string output = PathOf("odd-out.mkv");
  // The rectangle ends at 700,400 while the picture ends at 640,360, so the tool has to clip it
  // and not refuse it.
  const ChildResult result =
      RunTool({"-i", input, "--codec", "ffv1", "--mosaic", "600,300,700,400,2", "-o", output});
  ASSERT_EQ(result.exit_status, 0) << result.standard_error;
  const std::string plain_output = PathOf("odd-plain.mkv");
  // The same run without the mosaic separates damage done by the conversion there and back from
  // damage done by the overlay.
  const ChildResult plain_result = RunTool({"-i", input, "--codec", "ffv1", "-o", plain_output});
  ASSERT_EQ(plain_result.exit_status, 0) << plain_result.standard_error;
  const ProbedMedia before = ProbeMediaFile(input, true);
  const ProbedMedia after = ProbeMediaFile(output, true);
  const ProbedMedia plain = ProbeMediaFile(plain_output, true);
  ASSERT_TRUE(plain.video);
  ASSERT_EQ(plain.video->luma.size(), 2u);
  ASSERT_TRUE(after.video);
  EXPECT_EQ(after.video->width, 641);
  EXPECT_EQ(after.video->height, 361);
  ASSERT_EQ(after.video->luma.size(), 2u);
  ASSERT_EQ(before.video->luma.size(), 2u);
  for (std::size_t frame = 0; frame < 2; ++frame) {
    const std::vector<std::uint8_t>& in = before.video->luma[frame];
    const std::vector<std::uint8_t>& out = after.video->luma[frame];
    ASSERT_EQ(out.size(), std::size_t{641} * 361);
    // Differences are counted and checked once a frame; a check for each of the 231401 pixels
    // could flood the log.
    int changed_outside = 0;
    // A flat input would give zero here without any mosaic. The comparison of the input's pixels
    // 600 and 601 in row 300 at the end of the loop rules that out.
    int uneven_blocks = 0;
    for (int y = 0; y < 361; ++y) {
      for (int x = 0; x < 641; ++x) {
        const std::size_t at = static_cast<std::size_t>(y) * 641 + x;
        // The corner of the mosaic is inclusive, so column 600 and row 300 already belong to the
        // inside.
        if (x < 600 || y < 300) {
          changed_outside += out[at] != in[at] ? 1 : 0;
          continue;
        }
        // Inside, every pixel has its block's first luma (the last column included).
        const int block_x = 600 + (x - 600) / 8 * 8;
        // Integer division finds the block's start: row 360 gives 300 + 60 / 8 * 8 = 356, a block
        // cut to five rows by the edge. Column 640 starts a block of its own, one pixel wide.
        const int block_y = 300 + (y - 300) / 8 * 8;
        uneven_blocks += out[at] != out[static_cast<std::size_t>(block_y) * 641 + block_x] ? 1 : 0;
      }
    }
    EXPECT_EQ(changed_outside, 0) << "frame " << frame;
    // Without an overlay every pixel comes back, the last column too.
    EXPECT_TRUE(plain.video->luma[frame] == in) << "frame " << frame;
    EXPECT_EQ(uneven_blocks, 0) << "frame " << frame;
    // The input had detail there.
    EXPECT_NE(in[static_cast<std::size_t>(300) * 641 + 600],
              in[static_cast<std::size_t>(300) * 641 + 601]);
  }
}

TEST_F(KelvoOverlayTranscoding, ACutPipeGivesAPlayableFileWithTheFramesBeforeTheCut) {
  constexpr int kWidth = 64;
  constexpr int kHeight = 32;
  const std::size_t frame_bytes = std::size_t{2} * kWidth * kHeight;
  // A frame is 4096 bytes, so the input is 245760 bytes of whole frames and 2048 more. The fill
  // value does not matter, as the loop below overwrites all of it.
  std::string input(frame_bytes * 60 + frame_bytes / 2, '\x60');  // 60 and a half frames
  for (std::size_t index = 0; index < input.size(); ++index) {
    // The pattern repeats every 251 bytes, which does not divide a row of 128 or a frame of 4096,
    // so neighbouring rows and frames differ.
    input[index] = static_cast<char>(index * 31 % 251);
  }
  const std::string output = PathOf("cut.mp4");
  // Raw frames carry no header, so the size has to be given for the tool to know where a frame
  // ends.
  const ChildResult result =
      RunTool({"-i", "-", "--size", "64x32", "--mosaic", "0,0,31,31,1", "-o", output}, input);
  // The cut counts as a failure in the exit status even though a usable file is left behind.
  EXPECT_EQ(result.exit_status, 1) << result.standard_error;
  EXPECT_TRUE(Contains(result.standard_error, "warning: stopped after 60 frames: "))
      << result.standard_error;
  const ProbedMedia probed = ProbeMediaFile(output);
  // An MP4 file of this kind can be opened only once its index has been written at the end, so
  // this shows that the output was finished properly after the failure.
  ASSERT_TRUE(probed.opened);
  ASSERT_TRUE(probed.video);
  // The half frame is dropped, neither padded nor written.
  EXPECT_EQ(probed.video->timestamps_ms.size(), 60u);
}

TEST_F(KelvoOverlayTranscoding, AFileCutShortOfItsDeclaredLengthKeepsItsFrames) {
  const std::string whole = PathOf("whole.mkv");
  VideoDescription video;
  video.timestamps_ms = EveryFortyMilliseconds(100);
  // 32000 samples at 8000 a second last four seconds, as long as the 100 pictures, so a cut in the
  // middle hits both streams.
  WriteMediaFile(whole, video, AudioDescription{8000, 32000});
  std::ifstream file(whole, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const std::string cut = PathOf("cut.mkv");
  std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);

  // The whole file is the control: the same content without the cut must succeed and give no
  // warning.
  const ChildResult complete = RunTool({"-i", whole, "-o", PathOf("whole-out.mkv")});
  EXPECT_EQ(complete.exit_status, 0) << complete.standard_error;
  EXPECT_FALSE(Contains(complete.standard_error, "warning:")) << complete.standard_error;

  const std::string output = PathOf("cut-out.mkv");
  const ChildResult result = RunTool({"-i", cut, "-o", output});
  EXPECT_EQ(result.exit_status, 1) << result.standard_error;
  EXPECT_TRUE(Contains(result.standard_error, "ends early")) << result.standard_error;
  const ProbedMedia probed = ProbeMediaFile(output);
  ASSERT_TRUE(probed.video);
  // How many frames fit in half the bytes depends on the coding, so only a range is asked for. The
  // warning, however, has to name exactly the number found in the output.
  const std::size_t frames = probed.video->timestamps_ms.size();
  EXPECT_GT(frames, 10u);
  EXPECT_LT(frames, 100u);
  EXPECT_TRUE(Contains(result.standard_error,
                       "warning: stopped after " + std::to_string(frames) + " frames: "))
      << result.standard_error;
  EXPECT_GT(probed.audio_samples, 0);
}

TEST_F(KelvoOverlayTranscoding, DamageTheDecoderConcealsIsReportedOnce) {
  const std::string whole = PathOf("clean.mkv");
  VideoDescription video;
  video.width = 320;
  video.height = 240;
  video.encoder = "mpeg4";
  video.timestamps_ms = EveryFortyMilliseconds(50);
  WriteMediaFile(whole, video);
  std::ifstream file(whole, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  // Scramble stretches of the coded pictures in the second half, leaving the container's
  // own structure readable around them.
  for (std::size_t at = bytes.size() / 2; at + 64 < bytes.size(); at += 4096) {
    for (std::size_t index = at; index < at + 64; ++index) {
      bytes[index] = static_cast<char>(bytes[index] ^ 0x5a);
    }
  }
  const std::string damaged = PathOf("damaged.mkv");
  std::ofstream(damaged, std::ios::binary) << bytes;

  const ChildResult clean = RunTool({"-i", whole, "-o", PathOf("clean-out.mkv")});
  EXPECT_EQ(clean.exit_status, 0) << clean.standard_error;
  EXPECT_FALSE(Contains(clean.standard_error, "concealed")) << clean.standard_error;

  const ChildResult result = RunTool({"-i", damaged, "-o", PathOf("damaged-out.mkv")});
  // Damage that the decoder can cover up leaves the exit status at 0, unlike a file that ends
  // early, which gives 1.
  EXPECT_EQ(result.exit_status, 0) << result.standard_error;
  const std::string warning = "kelvo-overlay: warning: the decoder concealed damage in ";
  const std::size_t first = result.standard_error.find(warning);
  ASSERT_NE(first, std::string::npos) << result.standard_error;
  // Searching again from one past the first match finds any repeat, so many damaged frames still
  // have to share one warning.
  EXPECT_EQ(result.standard_error.find(warning, first + 1), std::string::npos)
      << result.standard_error;
  EXPECT_TRUE(Contains(result.standard_error, ", 1 warning\n")) << result.standard_error;
  // About half of the 50 frames come before the damage; more than 25 in the output shows that the
  // run went on past it.
  EXPECT_GT(ProbeMediaFile(PathOf("damaged-out.mkv")).video->timestamps_ms.size(), 25u);
}

TEST_F(KelvoOverlayTranscoding, AFileWithoutFramesIsAnError) {
  const std::string input = PathOf("empty.mkv");
  VideoDescription video;
  // Removes the default timestamps, which leaves a file that declares a video stream but holds no
  // picture.
  video.timestamps_ms.clear();
  WriteMediaFile(input, video);
  const ChildResult result = RunTool({"-i", input, "-o", PathOf("empty-out.mkv")});
  EXPECT_EQ(result.exit_status, 1) << result.standard_error;
  EXPECT_TRUE(Contains(result.standard_error, "kelvo-overlay: ")) << result.standard_error;
}

// None of these pairs can be caught by comparing the names as text. Existing files have to be
// recognised as the same file, and outputs that do not exist yet by their folder and name.
TEST_F(KelvoOverlayTranscoding, TheSameFileUnderTwoNamesIsRefused) {
  const std::string input = PathOf("in.mkv");
  WriteMediaFile(input, VideoDescription{});
  std::filesystem::create_symlink(input, PathOf("link.mkv"));
  // A hard link has no target to follow: both names are equal entries for one file, so resolving
  // paths alone would not reveal it. The .png ending suits its use as a --still output.
  std::filesystem::create_hard_link(input, PathOf("hard.png"));
  // The folder has to exist for sub/../ to lead back here when the system resolves the path.
  std::filesystem::create_directory(PathOf("sub"));
  const std::vector<std::vector<std::string>> command_lines = {
      {"-i", PathOf("link.mkv"), "-o", input, "-y"},
      {"-i", input, "-o", PathOf("sub/../link.mkv"), "-y"},
      {"-i", input, "--still", "0", PathOf("hard.png"), "-y"},
      // Files that do not exist yet: the same name in the same folder.
      {"-i", input, "--still", "0", PathOf("a.png"), "--still", "1", PathOf("sub/../a.png")},
      {"-i", input, "-o", PathOf("new.mkv"), "--still", "1", PathOf("./new.mkv")},
  };
  // Most of the command lines pass -y, which permits overwriting, so an unchanged size shows that
  // the refusal came before the input was opened for writing.
  const auto before = std::filesystem::file_size(input);
  for (const std::vector<std::string>& arguments : command_lines) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    const ChildResult result = RunTool(arguments);
    // Status 2 marks a command line that is refused, as opposed to 1 for a run that failed.
    EXPECT_EQ(result.exit_status, 2) << result.standard_error;
    EXPECT_EQ(std::count(result.standard_error.begin(), result.standard_error.end(), '\n'), 1)
        << result.standard_error;
  }
  EXPECT_EQ(std::filesystem::file_size(input), before);
  // The refusal must also come before any output is created, or an empty file would be left
  // behind.
  EXPECT_FALSE(std::filesystem::exists(PathOf("a.png")));
  EXPECT_FALSE(std::filesystem::exists(PathOf("new.mkv")));
}

TEST_F(KelvoOverlayTranscoding, SignalsStopTheRunWithFinishedOutputs) {
  struct Case {
    int signal_number;
    int exit_status;
  };
  // The expected statuses follow the shell's convention of 128 plus the signal number: SIGINT is 2
  // and gives 130, SIGTERM is 15 and gives 143.
  for (const Case& test : {Case{SIGINT, 130}, Case{SIGTERM, 143}}) {
    SCOPED_TRACE(test.signal_number);
    // The raw output shows the run is under way.
    const std::size_t frame_bytes = std::size_t{2} * 64 * 32;
    // The frame count is far too high to be reached, so only the signal can end the run. It is
    // sent after 20 frames, 81920 bytes, have come out, when the tool is past its start-up.
    const ChildResult result = testing::RunChild(
        KELVO_OVERLAY_PROGRAM, {"--size", "64x32", "--frames", "100000000", "-o", "-"}, {},
        testing::ErrorStream::kPipe,
        testing::SignalAfterOutput{test.signal_number, 20 * frame_bytes});
    EXPECT_EQ(result.exit_status, test.exit_status) << result.standard_error;
    EXPECT_TRUE(Contains(result.standard_error, "interrupted after ")) << result.standard_error;
    // The output must end on a frame boundary: a frame being written when the signal comes is
    // completed or not begun.
    EXPECT_EQ(result.standard_output.size() % frame_bytes, 0u);
  }
}

}  // namespace
}  // namespace kelvo_overlay
