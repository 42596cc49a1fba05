// --pip and --mix: their parsing, and what they draw through the overlay chain.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "options.h"
#include "overlay_chain.h"
#include "tool_error.h"
#include "yuyv_frame.h"

namespace kelvo_overlay {
namespace {

// The arguments leave out the output option; the test adds it to each case.
struct GoodVideoCase {
  std::vector<std::string> arguments;
  std::vector<OverlayRequest> overlays;
};

TEST(VideoOptions, ParseIntoRequests) {
  // A source name may hold commas: in a,b.mp4,0,0,9,9 the numbers are told apart from the name,
  // which stays whole. Transparency is 0 and the key empty when not given, and a mosaic without a
  // duration stores -1.
  const GoodVideoCase cases[] = {
      {{"--pip", "pattern,10,20,329,199"},
       {{"--pip pattern,10,20,329,199", PipRequest{"pattern", 10, 20, 329, 199, 0, {}}}}},
      {{"--pip", "clip.mkv,-8,0,99,99,40"},
       {{"--pip clip.mkv,-8,0,99,99,40", PipRequest{"clip.mkv", -8, 0, 99, 99, 40, {}}}}},
      {{"--pip", "a,b.mp4,0,0,9,9,0,16:128:128:12"},
       {{"--pip a,b.mp4,0,0,9,9,0,16:128:128:12",
         PipRequest{"a,b.mp4", 0, 0, 9, 9, 0, VideoKey{16, 128, 128, 12}}}}},
      // Every --mix is one stream of a mixer, kept with the first.
      {{"--mix", "pattern,0,0,99,99", "--mosaic", "0,0,9,9,1", "--mix", "x.mp4,100,0,199,79,25"},
       {{"--mix pattern,0,0,99,99", MixRequest{{MixStream{"pattern", 0, 0, 99, 99, 0},
                                                MixStream{"x.mp4", 100, 0, 199, 79, 25}}}},
        {"--mosaic 0,0,9,9,1", MosaicRequest{0, 0, 9, 9, 1, -1}}}},
  };
  for (const GoodVideoCase& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"-o", "-"});
    const ParseOutcome outcome = ParseOptions(arguments);
    ASSERT_TRUE(outcome.ok()) << outcome.error;
    // The sizes must match before the loop reads by index. In the last case three options give two
    // overlays, because the second --mix joins the first one's request, whose argument text stays
    // as it was.
    ASSERT_EQ(outcome.options.overlays.size(), c.overlays.size()) << c.arguments[1];
    for (std::size_t i = 0; i < c.overlays.size(); ++i) {
      EXPECT_EQ(outcome.options.overlays[i].argument, c.overlays[i].argument);
      // The comparison covers both the kind of request held and its values.
      EXPECT_TRUE(outcome.options.overlays[i].parameters == c.overlays[i].parameters)
          << c.arguments[1];
    }
  }
}

TEST(VideoOptions, RefuseBadValuesWithOneLine) {
  struct Case {
    const char* option;
    const char* value;
    const char* message_part;
  };
  // Edges are inclusive, so 0 to 78 is 79 pixels, one short of the mixer's smallest side, and 0 to
  // 4100 is 4101 rows, too many. A --pip rectangle has no such lower limit: 0 to 9 is accepted
  // above.
  const Case cases[] = {
      {"--pip", "pattern,1,2,3", "is not SOURCE,LEFT,TOP,RIGHT,BOTTOM"},
      {"--pip", ",0,0,9,9", "SOURCE is empty"},
      {"--pip", "pattern,10,0,9,9", "RIGHT 9 is left of LEFT 10"},
      {"--pip", "pattern,0,10,9,9", "BOTTOM 9 is above TOP 10"},
      {"--pip", "pattern,0,0,9,9,101", "TRANSPARENCY 101 is out of range"},
      {"--pip", "pattern,0,0,9,9,0,1:2:3", "is not Y:U:V:TOLERANCE"},
      {"--pip", "pattern,0,0,9,9,0,1:2:3:256", "KEY 256 is out of range"},
      {"--pip", "pattern,a,0,9,9", "is not SOURCE"},
      {"--mix", "pattern,0,0,78,99", "the mixer takes sides of 80"},
      {"--mix", "pattern,0,0,99,4100", "the mixer takes sides of 80"},
      {"--mix", "pattern,0,0,99,99,-1", "TRANSPARENCY"},
  };
  for (const Case& c : cases) {
    const ParseOutcome outcome = ParseOptions({c.option, c.value, "-o", "-"});
    ASSERT_FALSE(outcome.ok()) << c.value;
    EXPECT_NE(outcome.error.find(c.message_part), std::string::npos) << outcome.error;
    // A message has to fit on one line, so it may not contain a line break.
    EXPECT_EQ(outcome.error.find('\n'), std::string::npos) << outcome.error;
  }
}

// The fixed seed gives the same picture on every run, so a failure can be repeated. Noise makes it
// unlikely that drawn pixels equal what they replace.
YuyvFrame RandomFrame(FrameSize size) {
  YuyvFrame frame(size);
  std::mt19937 random(77);
  for (std::size_t index = 0; index < frame.byte_count(); ++index) {
    frame.data()[index] = static_cast<std::uint8_t>(random());
  }
  return frame;
}

// Pixels whose bytes differ from the original, inside and outside the rectangles.
struct Changes {
  int inside = 0;
  int outside = 0;
};

// Only the edges of each rectangle are read, so callers may leave its source empty.
Changes ChangedPixels(const YuyvFrame& frame, const YuyvFrame& original,
                      const std::vector<PipRequest>& rectangles) {
  Changes changes;
  for (int y = 0; y < frame.size().height; ++y) {
    for (int x = 0; x < frame.size().width; ++x) {
      // Each pixel has two bytes, its own luma and one chroma byte of its pair; pixel 3 of a row
      // is at bytes 6 and 7. A change in either counts.
      const std::size_t index = static_cast<std::size_t>(y) * frame.stride() + 2 * x;
      const bool changed = frame.data()[index] != original.data()[index] ||
                           frame.data()[index + 1] != original.data()[index + 1];
      bool inside = false;
      for (const PipRequest& r : rectangles) {
        // Both edges belong to the rectangle, and a pixel in two rectangles counts once.
        inside = inside || (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom);
      }
      (inside ? changes.inside : changes.outside) += changed ? 1 : 0;
    }
  }
  return changes;
}

TEST(VideoOverlays, PipDrawsThePatternInItsRectangleOnly) {
  const FrameSize size{96, 64};
  // Columns 8 to 71 and rows 4 to 43 make 64 by 40 pixels.
  const PipRequest pip{"pattern", 8, 4, 71, 43, 0, {}};
  OverlayChain chain({OverlayRequest{"--pip", pip}}, size);
  YuyvFrame frame = RandomFrame(size);
  const YuyvFrame original = frame;
  chain.Process(frame, FrameTime{0, kFrameTimeUnitsPerSecond / 25});
  const Changes changes = ChangedPixels(frame, original, {pip});
  // At least nine tenths, over 2304 of the 2560 pixels, must change. The rest is room for noise
  // that happens to match the pattern.
  EXPECT_GT(changes.inside, 64 * 40 * 9 / 10);
  EXPECT_EQ(changes.outside, 0);
}

TEST(VideoOverlays, InvisibleOrFullyKeyedPipLeavesTheFrame) {
  const FrameSize size{96, 64};
  // The two cases hide the picture in different ways: full transparency, and a key with tolerance
  // 255. No byte is further than 128 from the key's 128, so every pixel is keyed out.
  for (const PipRequest& pip :
       {PipRequest{"pattern", 8, 4, 71, 43, 100, {}},
        PipRequest{"pattern", 8, 4, 71, 43, 0, VideoKey{128, 128, 128, 255}}}) {
    OverlayChain chain({OverlayRequest{"--pip", pip}}, size);
    YuyvFrame frame = RandomFrame(size);
    const YuyvFrame original = frame;
    chain.Process(frame, FrameTime{0, kFrameTimeUnitsPerSecond / 25});
    const Changes changes = ChangedPixels(frame, original, {pip});
    // The transparency in the message tells the cases apart: 100 for the first, 0 for the keyed
    // one.
    EXPECT_EQ(changes.inside + changes.outside, 0) << pip.transparency;
  }
}

TEST(VideoOverlays, MixDrawsEveryStreamInItsRectangle) {
  const FrameSize size{224, 112};
  // Two squares of 96 pixels, with 16 columns free between them, so drawing that spills from one
  // towards the other is counted as outside.
  const MixRequest mix{
      {MixStream{"pattern", 0, 0, 95, 95, 0}, MixStream{"pattern", 112, 8, 207, 103, 0}}};
  OverlayChain chain({OverlayRequest{"--mix", mix}}, size);
  // The second round gives the same chain a fresh frame with the same time, which must be drawn on
  // again and not skipped as already done.
  for (int round = 0; round < 2; ++round) {
    YuyvFrame frame = RandomFrame(size);
    const YuyvFrame original = frame;
    chain.Process(frame, FrameTime{0, kFrameTimeUnitsPerSecond / 25});
    const Changes changes = ChangedPixels(
        frame, original,
        {PipRequest{"", 0, 0, 95, 95, 0, {}}, PipRequest{"", 112, 8, 207, 103, 0, {}}});
    // Both squares have to be drawn: one alone changes at most 9216 pixels, and the check asks for
    // more than 16588.
    EXPECT_GT(changes.inside, 2 * 96 * 96 * 9 / 10);
    EXPECT_EQ(changes.outside, 0);
  }
}

TEST(VideoOverlays, MissingSourceFileIsARuntimeFailure) {
  try {
    // The source is opened while the chain is built, so the error arrives before any frame is
    // processed.
    OverlayChain chain(
        {OverlayRequest{"--pip", PipRequest{"/nonexistent/clip.mkv", 0, 0, 9, 9, 0, {}}}},
        FrameSize{64, 32});
    ADD_FAILURE() << "opened a file that is not there";
  } catch (const ToolError& error) {
    // A missing file counts as a failure of the run, not as a bad command line, since the parser
    // checks only the form of the value.
    EXPECT_EQ(error.exit_status(), kExitRuntimeFailure);
  }
}

}  // namespace
}  // namespace kelvo_overlay
