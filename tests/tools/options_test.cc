/*
 * Checks ParseOptions with two tables, one of command lines it must accept and one of those it
 * must refuse. An accepted case starts from the test pattern's defaults, lets its own function
 * change the expected fields, and compares the result with the parsed Options as a whole and then
 * field by field. A refused case looks for a piece of the message and demands that the message fit
 * on one line. No case creates the files it names, and a new case needs just a new table entry.
 */
#include "options.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kelvo_overlay {
namespace {

// What a good command line must parse into: the defaults, changed by adjust.
struct GoodCase {
  // Becomes the last part of the test's name, so gtest needs it to be made of letters, digits and
  // underscores and to be unique in the table.
  const char* name;
  std::vector<std::string> arguments;
  // Has to state each difference from the defaults; a field it forgets shows up as a mismatch in
  // the test.
  std::function<void(Options&)> adjust;
};

// Without -i the input is the test pattern, which has an end of its own, so a frame limit is
// expected even when --frames is absent. The tables place its last frame at 149: a still of frame
// 149 is accepted and one of frame 150 refused.
Options TestPatternDefaults() {
  Options options;
  options.frame_limit = kDefaultTestPatternFrames;
  return options;
}

// The numbers go in the order LEFT, TOP, RIGHT, BOTTOM, LEVEL, SECONDS. argument is the text kept
// with the overlay: the option, a space and the values, even where the command line joined them
// with an equals sign.
OverlayRequest Mosaic(const std::string& argument, MosaicRequest mosaic) {
  return OverlayRequest{argument, mosaic};
}

class GoodCommandLine : public ::testing::TestWithParam<GoodCase> {};

TEST_P(GoodCommandLine, ParsesIntoTheExpectedValues) {
  const GoodCase& good = GetParam();
  const ParseOutcome outcome = ParseOptions(good.arguments);
  ASSERT_TRUE(outcome.ok()) << outcome.error;
  Options expected = TestPatternDefaults();
  good.adjust(expected);
  // Compares Options as a whole, and is the only check here that can catch a wrong verbose, look,
  // show_help or show_version, which have no line of their own below. It can say only that
  // something differs, so the lines after it repeat single fields to show which one.
  EXPECT_TRUE(outcome.options == expected);
  EXPECT_EQ(outcome.options.input_kind, expected.input_kind);
  EXPECT_EQ(outcome.options.input_path, expected.input_path);
  EXPECT_EQ(outcome.options.size, expected.size);
  EXPECT_EQ(outcome.options.frame_rate, expected.frame_rate);
  EXPECT_EQ(outcome.options.frame_limit, expected.frame_limit);
  EXPECT_EQ(outcome.options.output_path, expected.output_path);
  EXPECT_EQ(outcome.options.stills, expected.stills);
  EXPECT_EQ(outcome.options.encoder, expected.encoder);
  EXPECT_EQ(outcome.options.overwrite, expected.overwrite);
  EXPECT_EQ(outcome.options.start_time, expected.start_time);
  EXPECT_EQ(outcome.options.realtime, expected.realtime);
  EXPECT_EQ(outcome.options.no_audio, expected.no_audio);
  EXPECT_EQ(outcome.options.autorotate, expected.autorotate);
  EXPECT_EQ(outcome.options.scale_filter, expected.scale_filter);
  // Must stop the test on a mismatch, because the loop indexes both lists by the expected count.
  ASSERT_EQ(outcome.options.overlays.size(), expected.overlays.size());
  for (std::size_t index = 0; index < expected.overlays.size(); ++index) {
    EXPECT_EQ(outcome.options.overlays[index].argument, expected.overlays[index].argument);
    // An overlay may carry a mosaic, image or drawing request. A boolean check prints no values,
    // so the index is added to tell which overlay failed.
    EXPECT_TRUE(outcome.options.overlays[index].parameters == expected.overlays[index].parameters)
        << index;
  }
}

// Cases run as Table/GoodCommandLine.ParsesIntoTheExpectedValues/ followed by the case name, which
// is what a gtest filter has to match. The first case shows that -o - alone is enough, with the
// test pattern as input.
INSTANTIATE_TEST_SUITE_P(Table, GoodCommandLine,
                         ::testing::
                             Values(
                                 GoodCase{"RawOutputOfTheDefaultPattern",
                                          {"-o", "-"},
                                          [](Options& o) { o.output_path = "-"; }},
                                 GoodCase{
                                     "StillAlone",
                                     {"--still", "0", "a.png"},
                                     [](Options& o) {
                                       // A still counts as output, so no -o is needed; the bad
                                       // table shows that a line with neither is refused with
                                       // "nothing to write". Frames count from 0, and the format
                                       // follows from the file name's extension.
                                       o.stills = {StillRequest{0, "a.png", ImageFormat::kPng}};
                                     }},
                                 GoodCase{"VideoFileToVideoFile",
                                          {"-i", "in.mp4", "-o", "out.mp4"},
                                          [](Options& o) {
                                            o.input_kind = InputKind::kFile;
                                            o.input_path = "in.mp4";
                                            // The default limit belongs to the test pattern; with
                                            // a file as input no limit is expected unless --frames
                                            // gives one.
                                            o.frame_limit.reset();
                                            o.output_path = "out.mp4";
                                          }},
                                 GoodCase{"LongNames",
                                          {"--input", "in.mkv", "--output", "-", "--verbose"},
                                          [](Options& o) {
                                            o.input_kind = InputKind::kFile;
                                            o.input_path = "in.mkv";
                                            o.frame_limit.reset();
                                            o.output_path = "-";
                                            o.verbose = true;
                                          }},
                                 GoodCase{"RawInputWithSizeAndRate",
                                          {"-i", "-", "--size", "64x32", "--fps", "30", "-o", "-"},
                                          [](Options& o) {
                                            // An input of - becomes its own kind and leaves
                                            // input_path at its default. Raw pictures carry no
                                            // size, so --size is required here, whereas a named
                                            // file refuses both --size and --fps.
                                            o.input_kind = InputKind::kStandardInput;
                                            o.size = FrameSize{64, 32};
                                            o.frame_rate = FrameRate{30, 1};
                                            o.frame_limit.reset();
                                            o.output_path = "-";
                                          }},
                                 GoodCase{"AttachedValuesAndCapitalX",
                                          {"--size=640X360", "--fps=50", "--frames=10",
                                           "--output=o.mkv", "-v"},
                                          [](Options& o) {
                                            // Both ways of giving a value must work, after a space
                                            // or after an equals sign, and the size may be written
                                            // with a capital X. -v is the short form of --verbose.
                                            // The explicit --frames=10 replaces the pattern's
                                            // default limit.
                                            o.size = FrameSize{640, 360};
                                            o.frame_rate = FrameRate{50, 1};
                                            o.frame_limit = 10;
                                            o.output_path = "o.mkv";
                                            o.verbose = true;
                                          }},
                                 GoodCase{"MosaicsKeepTheirOrder",
                                          {"--mosaic", "10,20,30,40,5,7", "--mosaic", "0,0,63,31,1",
                                           "-o", "-"},
                                          [](Options& o) {
                                            o.output_path = "-";
                                            // Overlays are expected in the order of the command
                                            // line, and the second mosaic shows the default: with
                                            // no sixth number SECONDS becomes -1.
                                            o.overlays = {Mosaic("--mosaic 10,20,30,40,5,7",
                                                                 {10, 20, 30, 40, 5, 7}),
                                                          Mosaic("--mosaic 0,0,63,31,1",
                                                                 {0, 0, 63, 31, 1, -1})};
                                          }},
                                 GoodCase{"ImageWithEveryValue",
                                          {"--image", "logo.png", "-5,7,30,200,100,1,2,300,150",
                                           "-o", "-"},
                                          [](Options& o) {
                                            o.output_path = "-";
                                            // --image takes two words, and the second must be read
                                            // as a value although it starts with a minus sign. Its
                                            // nine numbers are the place, TRANSPARENCY, WIDTH,
                                            // HEIGHT and the crop's left, top, right and bottom
                                            // edges. Equal edges count as an empty crop in the bad
                                            // table, so 1,2,300,150 encloses 299 by 148 pixels.
                                            o.overlays = {OverlayRequest{
                                                "--image logo.png -5,7,30,200,100,1,2,300,150",
                                                ImageRequest{"logo.png", -5, 7, 30, 200, 100, 1, 2,
                                                             300, 150}}};
                                          }},
                                 GoodCase{"ImageAtAPoint",
                                          {"--image", "a,b.png", "10,20", "-o", "-"},
                                          [](Options& o) {
                                            o.output_path = "-";
                                            // The comma in a,b.png must not split the name, which
                                            // works because the name is a word of its own. With
                                            // two numbers, the other fields keep the defaults of
                                            // ImageRequest.
                                            o.overlays = {
                                                OverlayRequest{"--image a,b.png 10,20",
                                                               ImageRequest{"a,b.png", 10, 20}}};
                                          }},
                                 // Every --draw stacks on one drawing overlay, placed where the
                                 // first one was given.
                                 GoodCase{
                                     "DrawingsStackInOrder",
                                     {"--draw", "badge,10,20", "--mosaic", "0,0,9,9,1", "--draw",
                                      "lower-third,0,300,0", "-o", "-"},
                                     [](Options& o) {
                                       o.output_path = "-";
                                       // Two overlays come out of three options: the lower third
                                       // joins the badge ahead of the mosaic, though it was given
                                       // after it. The texts of both --draw options are joined
                                       // with a comma and a space. The badge leaves out its fourth
                                       // number and gets -1, which differs from the 0 given for
                                       // the lower third.
                                       o.overlays = {
                                           OverlayRequest{
                                               "--draw badge,10,20, --draw lower-third,0,300,0",
                                               DrawingRequest{
                                                   {{DrawingKind::kRecordingBadge, 10, 20, -1},
                                                    {DrawingKind::kLowerThird, 0, 300, 0}}}},
                                           Mosaic("--mosaic 0,0,9,9,1", {0, 0, 9, 9, 1, -1})};
                                     }},
                                 GoodCase{"MosaicAtItsLimits",
                                          {"--mosaic=0,0,65535,65535,5,-1", "-o", "-"},
                                          [](Options& o) {
                                            o.output_path = "-";
                                            // The top of the ranges: 65535 passes where 70000 is
                                            // refused, and LEVEL ends at 5. An explicit -1 for
                                            // SECONDS is allowed, while 0 and -2 are not. The kept
                                            // text has a space although the argument used an
                                            // equals sign.
                                            o.overlays = {Mosaic("--mosaic 0,0,65535,65535,5,-1",
                                                                 {0, 0, 65535, 65535, 5, -1})};
                                          }},
                                 GoodCase{
                                     "FramesLimitAFileAndStillBeforeIt",
                                     {"-i", "in.mp4", "--frames", "5", "--still", "4", "s.png"},
                                     [](Options& o) {
                                       o.input_kind = InputKind::kFile;
                                       o.input_path = "in.mp4";
                                       // --frames sets a limit for a file too. Frames count from
                                       // 0, so with a limit of 5 the still of frame 4 is the last
                                       // one possible; in the bad table a still of frame 10 fails
                                       // against a limit of 10.
                                       o.frame_limit = 5;
                                       o.stills = {StillRequest{4, "s.png", ImageFormat::kPng}};
                                     }},
                                 GoodCase{
                                     "VideoAndStillTogether",
                                     {"--size", "2x1", "-o", "x.mp4", "--still", "149", "x.png"},
                                     [](Options& o) {
                                       // The width must be even and the height need not be: 2x1
                                       // passes, 65x32 is refused.
                                       o.size = FrameSize{2, 1};
                                       o.output_path = "x.mp4";
                                       // -o and --still may be combined as long as they name
                                       // different files. Frame 149 is the pattern's last when no
                                       // --frames is given.
                                       o.stills = {StillRequest{149, "x.png", ImageFormat::kPng}};
                                     }},
                                 GoodCase{"SeveralStillsInPngAndJpeg",
                                          {"--still", "3", "a.PNG", "--still", "1", "b.jpg",
                                           "--still", "2", "dir.x/c.JPEG"},
                                          [](Options& o) {
                                            // Stills stay in the order given, 3, 1, 2, and are not
                                            // sorted by frame. The extension is matched without
                                            // regard to case, while the path keeps its spelling.
                                            // In dir.x/c.JPEG the dot of the directory must not be
                                            // taken for the start of the extension.
                                            o.stills = {
                                                StillRequest{3, "a.PNG", ImageFormat::kPng},
                                                StillRequest{1, "b.jpg", ImageFormat::kJpeg},
                                                StillRequest{2, "dir.x/c.JPEG",
                                                             ImageFormat::kJpeg}};
                                          }},
                                 GoodCase{"FrameRatesAsFractionsAndDecimals",
                                          {"--fps", "30000/1001", "-o", "-"},
                                          [](Options& o) {
                                            o.output_path = "-";
                                            // Kept as two whole numbers, since no decimal with
                                            // finitely many digits equals 30000/1001.
                                            o.frame_rate = FrameRate{30000, 1001};
                                          }},
                                 GoodCase{"DecimalFrameRateIsExact",
                                          {"--fps=29.97", "-o", "-"},
                                          [](Options& o) {
                                            o.output_path = "-";
                                            // The digits after the point set the denominator: two
                                            // digits give 2997/100. The value is not moved to the
                                            // nearby 30000/1001, which is about 29.97003.
                                            o.frame_rate = FrameRate{2997, 100};
                                          }},
                                 GoodCase{"FractionalRateIsReduced",
                                          {"--fps", "50/2", "-o", "-"},
                                          [](Options& o) {
                                            o.output_path = "-";
                                            // 50/2 is divided by its common factor 2, so that
                                            // equal rates end up with equal fields.
                                            o.frame_rate = FrameRate{25, 1};
                                          }},
                                 GoodCase{"EncoderSettings",
                                          {"-o", "o.mkv", "--codec", "libx264", "--crf", "18.5",
                                           "--preset", "slow", "--pix-fmt", "yuv422p10le", "-y"},
                                          [](Options& o) {
                                            o.output_path = "o.mkv";
                                            // The values are encoder, crf, bit rate, preset and
                                            // pixel format. crf stays text, so 18.5 arrives as
                                            // written, without rounding. The bit rate is 0 because
                                            // none was given; --crf and --bitrate exclude each
                                            // other. Such settings need a video file: with -o - or
                                            // a still alone they are refused.
                                            o.encoder = EncoderSettings{"libx264", "18.5", 0,
                                                                        "slow", "yuv422p10le"};
                                            o.overwrite = OverwritePolicy::kAlways;
                                          }},
                                 GoodCase{"BitRateWithSuffix",
                                          {"-o", "o.mp4", "--bitrate", "4M", "-n"},
                                          [](Options& o) {
                                            o.output_path = "o.mp4";
                                            // M multiplies by 1,000,000 and not by 1,048,576, so
                                            // 4M is 4,000,000. The other encoder fields keep their
                                            // defaults.
                                            o.encoder.bit_rate = 4'000'000;
                                            o.overwrite = OverwritePolicy::kNever;
                                          }},
                                 GoodCase{"MosaicPartlyOffTheTopLeft",
                                          {"--mosaic", "-10,-20,30,40,2", "-o", "-"},
                                          [](Options& o) {
                                            o.output_path = "-";
                                            // LEFT and TOP may be negative, so a mosaic can start
                                            // outside the picture; there is a lower bound, as the
                                            // bad table refuses -65536. The leading minus must not
                                            // make the parser take the value for an option.
                                            o.overlays = {Mosaic("--mosaic -10,-20,30,40,2",
                                                                 {-10, -20, 30, 40, 2, -1})};
                                          }},
                                 GoodCase{
                                     "StartTimeForClocks",
                                     {"--start-time", "2024-02-29 23:59:30", "-o", "-"},
                                     [](Options& o) {
                                       o.output_path = "-";
                                       // Date and time are one word with a space inside. 2024 is a
                                       // leap year, so 29 February passes; 30 February has the
                                       // right shape but is refused as no real date.
                                       o.start_time = CivilTime{2024, 2, 29, 23, 59, 30};
                                     }},
                                 GoodCase{"NoAudio",
                                          {"-i", "in.mkv", "--no-audio", "-o", "out.mkv"},
                                          [](Options& o) {
                                            o.input_kind = InputKind::kFile;
                                            o.input_path = "in.mkv";
                                            o.frame_limit.reset();
                                            o.output_path = "out.mkv";
                                            o.no_audio = true;
                                          }},
                                 GoodCase{
                                     "NoAutorotate",
                                     {"-i", "in.mkv", "--no-autorotate", "-o", "out.mkv"},
                                     [](Options& o) {
                                       o.input_kind = InputKind::kFile;
                                       o.input_path = "in.mkv";
                                       o.frame_limit.reset();
                                       o.output_path = "out.mkv";
                                       // autorotate is on by default and this option turns it off,
                                       // the reverse of no_audio, whose flag turns a field on.
                                       o.autorotate = false;
                                     }},
                                 GoodCase{"ScaleFilter",
                                          {"--scale-filter", "best", "-o", "-"},
                                          [](Options& o) {
                                            o.output_path = "-";
                                            o.scale_filter = SCALE_FILTER_BEST;
                                          }},
                                 GoodCase{"ExactLook",
                                          {"--look", "exact", "-o", "-"},
                                          [](Options& o) {
                                            o.output_path = "-";
                                            // look is compared only through the whole of Options.
                                            // The next case asks for quality and changes nothing
                                            // here, which makes quality the default.
                                            o.look = Look::kExact;
                                          }},
                                 GoodCase{"QualityLook",
                                          {"--look=quality", "-o", "-"},
                                          [](Options& o) { o.output_path = "-"; }},
                                 GoodCase{"RealtimeClock",
                                          {"--realtime", "-o", "-"},
                                          [](Options& o) {
                                            o.output_path = "-";
                                            // start_time keeps its default: --realtime and
                                            // --start-time contradict each other and are refused
                                            // together.
                                            o.realtime = true;
                                          }},
                                 GoodCase{"HelpEndsParsing",
                                          {"--help", "--no-such-option"},
                                          [](Options& o) {
                                            // Parsing stops at --help, so the unknown option after
                                            // it must not be reported, and the missing output is
                                            // no error either.
                                            o.show_help = true;
                                            // Neither help nor version is expected to carry the
                                            // pattern's default limit, so it is cleared in both
                                            // cases.
                                            o.frame_limit.reset();
                                          }},
                                 GoodCase{"VersionEndsParsing",
                                          {"-o", "-", "--version", "extra"},
                                          [](Options& o) {
                                            // What came before --version is kept, while the stray
                                            // word after it, an error elsewhere, is passed over.
                                            o.output_path = "-";
                                            o.show_version = true;
                                            o.frame_limit.reset();
                                          }}),
                         [](const ::testing::TestParamInfo<GoodCase>& param_info) {
                           // gtest wants a std::string from this function; the default names would
                           // be bare indexes.
                           return std::string(param_info.param.name);
                         });

// A bad command line and a piece of the message it must give.
struct BadCase {
  const char* name;
  std::vector<std::string> arguments;
  // Searched for anywhere in the message, so the wording around it may change freely. It should
  // name the option or value at fault, or two different errors could satisfy the same case.
  const char* message_part;
};

class BadCommandLine : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadCommandLine, GivesAOneLineError) {
  const BadCase& bad = GetParam();
  const ParseOutcome outcome = ParseOptions(bad.arguments);
  ASSERT_FALSE(outcome.ok());
  EXPECT_NE(outcome.error.find(bad.message_part), std::string::npos) << outcome.error;
  // A line break inside an argument must not reach the message. The argument made of a, a line
  // break and b is expected back as 'a\x0ab', with the break written as an escape.
  EXPECT_EQ(outcome.error.find('\n'), std::string::npos) << outcome.error;
}

// Many cases sit just past a limit: frame rates of 1001 and 2001/2, which is 1000.5, are both too
// high, and so is a TRANSPARENCY of 101. A number with too many digits for an integer must be
// reported as out of range and not as malformed. Values that start with a minus sign, such as -25
// for --fps or -1 for --still, must fail for what they say and not as unknown options, whereas -o
// followed by --size counts as -o without its value.
INSTANTIATE_TEST_SUITE_P(
    Table, BadCommandLine,
    ::testing::Values(
        BadCase{"NoArguments", {}, "nothing to write"},
        BadCase{"OnlyAnOverlay", {"--mosaic", "0,0,9,9,1"}, "nothing to write"},
        BadCase{"UnknownOption", {"--bogus", "-o", "-"}, "unknown option '--bogus'"},
        BadCase{"UnknownShortOption", {"-x", "-o", "-"}, "unknown option '-x'"},
        BadCase{"StrayArgument", {"stray", "-o", "-"}, "unexpected argument 'stray'"},
        BadCase{"ControlCharactersAreEscaped", {"a\nb", "-o", "-"}, "'a\\x0ab'"},
        BadCase{"OutputWithoutValue", {"-o"}, "-o needs"},
        BadCase{"OutputFollowedByAnOption", {"-o", "--size", "64x32"}, "-o needs"},
        BadCase{"EmptyOutput", {"-o", ""}, "empty value"},
        BadCase{"EmptyAttachedValue", {"--fps=", "-o", "-"}, "--fps needs"},
        BadCase{"FlagWithAValue", {"--help=yes"}, "--help takes no value"},
        BadCase{"OutputTwice", {"-o", "-", "--output", "x.mp4"}, "more than once"},
        BadCase{"InputTwice", {"-i", "a.mp4", "-i", "-", "-o", "-"}, "more than once"},
        BadCase{"StillWithOneValue", {"--still", "3"}, "--still needs"},
        BadCase{"UnknownScaleFilter",
                {"--scale-filter", "cubic", "-o", "-"},
                "--scale-filter needs fast, balanced or best"},
        BadCase{"StillFrameNotANumber", {"--still", "x", "a.png"}, "'x' is not a whole number"},
        BadCase{"UnknownLook", {"--look", "pretty", "-o", "-"}, "'pretty' is not exact or quality"},
        BadCase{"LookTwice", {"--look", "exact", "--look", "exact", "-o", "-"}, "--look"},
        BadCase{"StillFrameNegative", {"--still", "-1", "a.png"}, "-1 is out of range"},
        BadCase{"StillToStandardOutput", {"--still", "1", "-"}, "not -"},
        BadCase{"StillPastThePattern", {"--still", "150", "a.png"}, "past the last frame"},
        BadCase{
            "StillPastFrames", {"--frames", "10", "--still", "10", "a.png"}, "past the last frame"},
        BadCase{"StillAndOutputTheSameFile", {"-o", "a.png", "--still", "1", "a.png"}, "same file"},
        BadCase{"TwoStillsTheSameFile",
                {"--still", "1", "a.png", "--still", "2", "a.png"},
                "same file"},
        BadCase{"StillOverwritesTheInput", {"-i", "a.png", "--still", "1", "a.png"}, "overwrite"},
        BadCase{"StillInAnUnknownFormat", {"--still", "1", "a.bmp"}, "end the name in .png"},
        BadCase{"StillWithoutExtension", {"--still", "1", "png"}, "end the name in .png"},
        BadCase{"YesAndNo", {"-y", "-n", "-o", "-"}, "-y and -n"},
        BadCase{"StartTimeNotADate",
                {"--start-time", "2024-02-30 10:00:00", "-o", "-"},
                "--start-time '2024-02-30 10:00:00' is no real date"},
        BadCase{"StartTimeBadShape", {"--start-time", "10:00", "-o", "-"}, "YYYY-MM-DD HH:MM:SS"},
        BadCase{"StartTimeAndRealtime",
                {"--start-time", "2024-01-01 00:00:00", "--realtime", "-o", "-"},
                "contradict"},
        BadCase{"CrfAndBitRate", {"--crf", "20", "--bitrate", "1M", "-o", "a.mp4"}, "--crf and"},
        BadCase{"CrfTooHigh", {"--crf", "64", "-o", "a.mp4"}, "'64' is not a number from 0 to 63"},
        BadCase{"CrfWithThreeDecimals", {"--crf", "1.234", "-o", "a.mp4"}, "not a number"},
        BadCase{"CrfLetters", {"--crf", "good", "-o", "a.mp4"}, "not a number"},
        BadCase{"BitRateZero", {"--bitrate", "0k", "-o", "a.mp4"}, "0 is out of range"},
        BadCase{"BitRateUnknownSuffix", {"--bitrate", "4X", "-o", "a.mp4"}, "not a whole number"},
        BadCase{"EncoderSettingsForRawOutput", {"--codec", "ffv1", "-o", "-"}, "for a video file"},
        BadCase{"EncoderSettingsForAStill",
                {"--preset", "slow", "--still", "0", "a.png"},
                "for a video file"},
        BadCase{"OutputOverwritesTheInput", {"-i", "a.mp4", "-o", "a.mp4"}, "overwrite the input"},
        BadCase{"SizeWithoutHeight", {"--size", "64", "-o", "-"}, "not WIDTHxHEIGHT"},
        BadCase{"SizeOddWidth", {"--size", "65x32", "-o", "-"}, "width 65 is odd"},
        BadCase{"SizeZeroWidth", {"--size", "0x32", "-o", "-"}, "width 0 is out of range"},
        BadCase{"SizeTooHigh", {"--size", "64x16385", "-o", "-"}, "height 16385 is out of range"},
        BadCase{"SizeThreeParts", {"--size", "64x32x2", "-o", "-"}, "'32x2' is not a whole number"},
        BadCase{"SizeWithSign", {"--size", "+64x32", "-o", "-"}, "not a whole number"},
        BadCase{"SizeForAFile", {"-i", "a.mp4", "--size", "64x32", "-o", "-"}, "--size is for"},
        BadCase{"FpsForAFile", {"-i", "a.mp4", "--fps", "30", "-o", "-"}, "--fps is for"},
        BadCase{"RawInputWithoutSize", {"-i", "-", "-o", "-"}, "needs --size"},
        BadCase{"FpsZero", {"--fps", "0", "-o", "-"}, "'0' is out of range"},
        BadCase{"FpsZeroFraction", {"--fps", "0/1001", "-o", "-"}, "out of range"},
        BadCase{"FpsZeroDenominator", {"--fps", "30/0", "-o", "-"}, "not a frame rate"},
        BadCase{"FpsTwoPoints", {"--fps", "2.5.1", "-o", "-"}, "not a frame rate"},
        BadCase{"FpsNegative", {"--fps", "-25", "-o", "-"}, "not a frame rate"},
        BadCase{"FpsTooHigh", {"--fps", "1001", "-o", "-"}, "'1001' is out of range"},
        BadCase{"FpsFractionTooHigh", {"--fps", "2001/2", "-o", "-"}, "out of range"},
        BadCase{"FramesZero", {"--frames", "0", "-o", "-"}, "0 is out of range"},
        BadCase{"FramesOverflowing",
                {"--frames", "99999999999999999999999", "-o", "-"},
                "is out of range"},
        BadCase{"MosaicFourNumbers", {"--mosaic", "1,2,3,4", "-o", "-"}, "5 or 6 numbers"},
        BadCase{"MosaicSevenNumbers", {"--mosaic", "1,2,3,4,5,6,7", "-o", "-"}, "5 or 6 numbers"},
        BadCase{
            "MosaicLetter", {"--mosaic", "a,0,1,1,1", "-o", "-"}, "LEFT 'a' is not a whole number"},
        BadCase{
            "MosaicEmptyItem", {"--mosaic", "0,,1,1,1", "-o", "-"}, "TOP '' is not a whole number"},
        BadCase{"MosaicTrailingComma",
                {"--mosaic", "0,0,1,1,1,", "-o", "-"},
                "SECONDS '' is not a whole number"},
        BadCase{"MosaicLeftTooFarLeft",
                {"--mosaic", "-65536,0,1,1,1", "-o", "-"},
                "LEFT -65536 is out of range"},
        BadCase{"MosaicCoordinateTooLarge",
                {"--mosaic", "0,0,70000,1,1", "-o", "-"},
                "RIGHT 70000 is out of range"},
        BadCase{"MosaicLevelZero",
                {"--mosaic", "0,0,1,1,0", "-o", "-"},
                "LEVEL 0 is out of range (1 to 5)"},
        BadCase{"MosaicLevelSix", {"--mosaic", "0,0,1,1,6", "-o", "-"}, "LEVEL 6 is out of range"},
        BadCase{"MosaicRightLeftOfLeft", {"--mosaic", "5,0,4,1,1", "-o", "-"}, "is left of LEFT"},
        BadCase{"MosaicBottomAboveTop", {"--mosaic", "0,5,1,4,1", "-o", "-"}, "is above TOP"},
        BadCase{"MosaicZeroSeconds", {"--mosaic", "0,0,1,1,1,0", "-o", "-"}, "SECONDS 0"},
        BadCase{"MosaicSecondsBelowEndless",
                {"--mosaic", "0,0,1,1,1,-2", "-o", "-"},
                "SECONDS -2 is out of range"},
        BadCase{"MosaicWithoutValue", {"-o", "-", "--mosaic"}, "--mosaic needs"},
        BadCase{"ImageWithoutPlace", {"-o", "-", "--image", "a.png"}, "--image needs"},
        BadCase{"ImageFourNumbers", {"--image", "a.png", "1,2,3,4", "-o", "-"}, "2, 3, 5 or 9"},
        BadCase{"ImageTransparencyAbove100",
                {"--image", "a.png", "1,2,101", "-o", "-"},
                "TRANSPARENCY 101 is out of range (0 to 100)"},
        BadCase{
            "ImageOnlyAWidth", {"--image", "a.png", "1,2,3,40,0", "-o", "-"}, "WIDTH and HEIGHT"},
        BadCase{"ImageEmptyCrop",
                {"--image", "a.png", "1,2,3,0,0,10,10,10,20", "-o", "-"},
                "crop rectangle is empty"},
        BadCase{"ImageEmptyName", {"--image", "", "1,2", "-o", "-"}, "picture file"},
        BadCase{"DrawUnknown", {"--draw", "circle,1,2", "-o", "-"}, "badge or lower-third"},
        BadCase{"DrawWithoutPlace", {"--draw", "badge", "-o", "-"}, "NAME,X,Y"},
        BadCase{"DrawOneNumber", {"--draw", "badge,4", "-o", "-"}, "NAME,X,Y"},
        BadCase{"DrawKeyAbove100",
                {"--draw", "badge,1,2,120", "-o", "-"},
                "KEY_TRANSPARENCY 120 is out of range"}),
    [](const ::testing::TestParamInfo<BadCase>& param_info) {
      return std::string(param_info.param.name);
    });

}  // namespace
}  // namespace kelvo_overlay
