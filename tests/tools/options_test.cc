#include "options.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kelvo_overlay {
namespace {

// What a good command line must parse into: the defaults, changed by adjust.
struct GoodCase {
  const char* name;
  std::vector<std::string> arguments;
  std::function<void(Options&)> adjust;
};

Options TestPatternDefaults() {
  Options options;
  options.frame_limit = kDefaultTestPatternFrames;
  return options;
}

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
  EXPECT_TRUE(outcome.options == expected);
  EXPECT_EQ(outcome.options.input_kind, expected.input_kind);
  EXPECT_EQ(outcome.options.input_path, expected.input_path);
  EXPECT_EQ(outcome.options.size, expected.size);
  EXPECT_EQ(outcome.options.frames_per_second, expected.frames_per_second);
  EXPECT_EQ(outcome.options.frame_limit, expected.frame_limit);
  EXPECT_EQ(outcome.options.output_path, expected.output_path);
  EXPECT_EQ(outcome.options.still, expected.still);
  ASSERT_EQ(outcome.options.overlays.size(), expected.overlays.size());
  for (std::size_t index = 0; index < expected.overlays.size(); ++index) {
    EXPECT_EQ(outcome.options.overlays[index].argument, expected.overlays[index].argument);
    EXPECT_TRUE(outcome.options.overlays[index].parameters == expected.overlays[index].parameters)
        << index;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, GoodCommandLine,
    ::testing::Values(
        GoodCase{
            "RawOutputOfTheDefaultPattern", {"-o", "-"}, [](Options& o) { o.output_path = "-"; }},
        GoodCase{"StillAlone",
                 {"--still", "0", "a.png"},
                 [](Options& o) {
                   o.still = StillRequest{0, "a.png"};
                 }},
        GoodCase{"VideoFileToVideoFile",
                 {"-i", "in.mp4", "-o", "out.mp4"},
                 [](Options& o) {
                   o.input_kind = InputKind::kFile;
                   o.input_path = "in.mp4";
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
                   o.input_kind = InputKind::kStandardInput;
                   o.size = FrameSize{64, 32};
                   o.frames_per_second = 30;
                   o.frame_limit.reset();
                   o.output_path = "-";
                 }},
        GoodCase{"AttachedValuesAndCapitalX",
                 {"--size=640X360", "--fps=50", "--frames=10", "--output=o.mkv", "-v"},
                 [](Options& o) {
                   o.size = FrameSize{640, 360};
                   o.frames_per_second = 50;
                   o.frame_limit = 10;
                   o.output_path = "o.mkv";
                   o.verbose = true;
                 }},
        GoodCase{"MosaicsKeepTheirOrder",
                 {"--mosaic", "10,20,30,40,5,7", "--mosaic", "0,0,63,31,1", "-o", "-"},
                 [](Options& o) {
                   o.output_path = "-";
                   o.overlays = {Mosaic("--mosaic 10,20,30,40,5,7", {10, 20, 30, 40, 5, 7}),
                                 Mosaic("--mosaic 0,0,63,31,1", {0, 0, 63, 31, 1, -1})};
                 }},
        GoodCase{
            "MosaicAtItsLimits",
            {"--mosaic=0,0,65535,65535,5,-1", "-o", "-"},
            [](Options& o) {
              o.output_path = "-";
              o.overlays = {Mosaic("--mosaic 0,0,65535,65535,5,-1", {0, 0, 65535, 65535, 5, -1})};
            }},
        GoodCase{"FramesLimitAFileAndStillBeforeIt",
                 {"-i", "in.mp4", "--frames", "5", "--still", "4", "s.png"},
                 [](Options& o) {
                   o.input_kind = InputKind::kFile;
                   o.input_path = "in.mp4";
                   o.frame_limit = 5;
                   o.still = StillRequest{4, "s.png"};
                 }},
        GoodCase{"VideoAndStillTogether",
                 {"--size", "2x1", "-o", "x.mp4", "--still", "149", "x.png"},
                 [](Options& o) {
                   o.size = FrameSize{2, 1};
                   o.output_path = "x.mp4";
                   o.still = StillRequest{149, "x.png"};
                 }},
        GoodCase{"HelpEndsParsing",
                 {"--help", "--no-such-option"},
                 [](Options& o) {
                   o.show_help = true;
                   o.frame_limit.reset();
                 }},
        GoodCase{"VersionEndsParsing",
                 {"-o", "-", "--version", "extra"},
                 [](Options& o) {
                   o.output_path = "-";
                   o.show_version = true;
                   o.frame_limit.reset();
                 }}),
    [](const ::testing::TestParamInfo<GoodCase>& param_info) {
      return std::string(param_info.param.name);
    });

// A bad command line and a piece of the message it must give.
struct BadCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* message_part;
};

class BadCommandLine : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadCommandLine, GivesAOneLineError) {
  const BadCase& bad = GetParam();
  const ParseOutcome outcome = ParseOptions(bad.arguments);
  ASSERT_FALSE(outcome.ok());
  EXPECT_NE(outcome.error.find(bad.message_part), std::string::npos) << outcome.error;
  EXPECT_EQ(outcome.error.find('\n'), std::string::npos) << outcome.error;
}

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
        BadCase{"StillFrameNotANumber", {"--still", "x", "a.png"}, "'x' is not a whole number"},
        BadCase{"StillFrameNegative", {"--still", "-1", "a.png"}, "-1 is out of range"},
        BadCase{"StillToStandardOutput", {"--still", "1", "-"}, "not -"},
        BadCase{"StillPastThePattern", {"--still", "150", "a.png"}, "past the last frame"},
        BadCase{
            "StillPastFrames", {"--frames", "10", "--still", "10", "a.png"}, "past the last frame"},
        BadCase{"StillAndOutputTheSameFile", {"-o", "a.mp4", "--still", "1", "a.mp4"}, "same file"},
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
        BadCase{"FpsZero", {"--fps", "0", "-o", "-"}, "0 is out of range (1 to 1000)"},
        BadCase{"FpsFraction", {"--fps", "2.5", "-o", "-"}, "'2.5' is not a whole number"},
        BadCase{"FpsTooHigh", {"--fps", "1001", "-o", "-"}, "1001 is out of range"},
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
        BadCase{
            "MosaicNegativeLeft", {"--mosaic", "-1,0,1,1,1", "-o", "-"}, "LEFT -1 is out of range"},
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
        BadCase{"MosaicWithoutValue", {"-o", "-", "--mosaic"}, "--mosaic needs"}),
    [](const ::testing::TestParamInfo<BadCase>& param_info) {
      return std::string(param_info.param.name);
    });

}  // namespace
}  // namespace kelvo_overlay
