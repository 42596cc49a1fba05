/*
 * Exercises the countdown overlay through its parameters and Process, with a canvas double that
 * records draws and a time that moves only by hand. StartNow installs a one-entry schedule
 * beginning at the current manual time; tests then advance the time, call Process and compare the
 * recorded lines, positions and bitmap sizes. Content changes render immediately, but the
 * remaining time is taken up by Process, so a test needs a Process call before it can expect a
 * running value.
 */
#include "text/countdown_overlay.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/fake_text_canvas.h"
#include "support/manual_time.h"
#include "support/wide_text.h"
#include "text/countdown_lines.h"

namespace kelvo::text {
namespace {

using kelvo::testing::FakeTextCanvasFactory;
using kelvo::testing::ManualTime;

// Every character is equally wide in the double, so a line's width is its length times 7: 63 for
// the nine characters of "00:00:00 ".
constexpr std::int32_t kCharWidth = 7;  // the canvas double's defaults
constexpr std::int32_t kCellHeight = 16;

class CountdownOverlay : public ::testing::Test {
 protected:
  // The doubles are installed before any call that may render. Column 100 leaves room on both
  // sides, so nothing is clipped unless a test moves the layout.
  void SetUp() override {
    countdown_.SetCanvasFactory(&canvases_);
    KelvoTimeSource source = time_.record();
    ASSERT_EQ(countdown_.SetParam(PARAM_TIME_SOURCE, &source), 0);
    countdown_.SetFrameSize(640, 480);
    OverlayLayout layout{1, FONT_SMALL, 0xFFFFFF, 0, 100, 10, ANCHOR_LEFT};
    ASSERT_EQ(countdown_.SetParam(PARAM_LAYOUT, &layout), 0);
    std::int32_t endless = DURATION_ENDLESS;
    ASSERT_EQ(countdown_.SetParam(PARAM_DURATION, &endless), 0);
  }

  // One entry starting now (the manual time) lasting seconds.
  std::int32_t StartNow(std::uint32_t seconds, std::int32_t show_clock = 0,
                        std::int32_t line_anchor = ANCHOR_LEFT, std::int32_t flags = 0) {
    // entry dies when this function returns, so SetParam has to take over what it needs from the
    // entries during the call.
    const CountdownEntry entry{time_.local, seconds};
    CountdownContent content{0, flags, show_clock, line_anchor, 1, 0, &entry};
    return countdown_.SetParam(PARAM_CONTENT, &content);
  }
  std::int32_t Process() { return countdown_.Process(frame_.data(), nullptr, 1280, 0); }
  testing::WideString LastDrawn() const { return canvases_.state.draws.back().text; }
  SurfaceInfo Bounds() {
    BoundsRecord bounds{};
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function returning
    // void.
    EXPECT_EQ(countdown_.GetParam(PARAM_BOUNDS, &bounds), 0);
    return *bounds.surfaceInfo;
  }

  FakeTextCanvasFactory canvases_;
  ManualTime time_;
  std::vector<std::uint8_t> frame_ = std::vector<std::uint8_t>(640 * 480 * 2);
  CKelvoOverlayCountDown countdown_;
};

// Ten frames within a second cost one draw, and a value that no longer changes costs none.
TEST_F(CountdownOverlay, NinetySecondsCountDownAndStayAtZero) {
  ASSERT_EQ(StartNow(90), 0);
  EXPECT_EQ(LastDrawn(), KELVO_WIDE("00:00:00 "));  // drawn before the first tick took the value
  Process();
  EXPECT_EQ(LastDrawn(), KELVO_WIDE("00:01:30 "));
  const testing::WideString expected[] = {KELVO_WIDE("00:01:29 "), KELVO_WIDE("00:01:28 "),
                                          KELVO_WIDE("00:01:27 ")};
  for (const testing::WideString& line : expected) {
    time_.AdvanceSeconds(1);
    const std::size_t draws = canvases_.state.draws.size();
    for (int frame = 0; frame < 10; ++frame) {
      Process();
    }
    EXPECT_EQ(canvases_.state.draws.size(), draws + 1);
    EXPECT_EQ(LastDrawn(), line);
  }
  // 00:01:27 is 87 seconds, so this jump lands exactly on the end of the period.
  time_.AdvanceSeconds(87);
  Process();
  EXPECT_EQ(LastDrawn(), KELVO_WIDE("00:00:00 "));
  const std::size_t draws = canvases_.state.draws.size();
  for (int second = 0; second < 5; ++second) {
    time_.AdvanceSeconds(1);
    Process();
  }
  EXPECT_EQ(canvases_.state.draws.size(), draws);  // without the clock line: no change
  EXPECT_EQ(LastDrawn(), KELVO_WIDE("00:00:00 "));
}

// The countdown stays at zero throughout, so it is the clock line's new second that forces the
// rendering. Both lines are then drawn again, the clock first, which makes index draws the clock
// line.
TEST_F(CountdownOverlay, TheClockLineRendersEverySecond) {
  ASSERT_EQ(StartNow(0, 1), 0);
  Process();
  const std::size_t draws = canvases_.state.draws.size();
  time_.AdvanceSeconds(1);
  Process();
  ASSERT_EQ(canvases_.state.draws.size(), draws + 2);  // clock line and countdown line
  EXPECT_EQ(canvases_.state.draws[draws].text, KELVO_WIDE("09:03:08 "));
  EXPECT_EQ(LastDrawn(), KELVO_WIDE("00:00:00 "));
}

// Each line takes 16 rows plus 2. One line gives a bitmap 18 high; two give 36, with the countdown
// moved down to row 18 and the clock line at row 0.
TEST_F(CountdownOverlay, RowLayoutWithAndWithoutTheClockLine) {
  ASSERT_EQ(StartNow(90, 0), 0);
  EXPECT_EQ(canvases_.state.bitmap_height, kCellHeight + 2);
  EXPECT_EQ(canvases_.state.draws.back().x, 4);
  EXPECT_EQ(canvases_.state.draws.back().y, 0);

  ASSERT_EQ(StartNow(90, 1), 0);
  EXPECT_EQ(canvases_.state.bitmap_height, 2 * kCellHeight + 4);
  // A reference to the live list, not a copy.
  const auto& draws = canvases_.state.draws;
  ASSERT_GE(draws.size(), 2u);
  EXPECT_EQ(draws[draws.size() - 2].text, KELVO_WIDE("09:03:07 "));
  EXPECT_EQ(draws[draws.size() - 2].x, 4);
  EXPECT_EQ(draws[draws.size() - 2].y, 0);
  EXPECT_EQ(draws.back().y, kCellHeight + 2);
  EXPECT_EQ(Bounds().source.bottom, 2 * kCellHeight + 4);
}

// The wider line decides, and the result is a multiple of 4: remainder 2 goes down (66 to 64),
// remainder 3 goes up (143 to 144), and 164 stays. The date and suffix widen the mask only through
// the clock line.
TEST_F(CountdownOverlay, MaskWidthFollowsTheWiderLine) {
  struct Case {
    std::int32_t show_clock;
    std::int32_t flags;
    std::int32_t width;  // W for the sizing line of n characters, 7 pixels each
  };
  const Case cases[] = {
      // "00:00:00 ": cx 63, n 9, a 7: W0 = 63 - 5 + 8 = 66, rounded down to 64.
      {0, 0, 64},
      // "09:03:07 ": the same length.
      {1, 0, 64},
      // "2016/04/11 09:03:07 ": cx 140, n 20: W0 = 140 - 5 + 8 = 143, which is 3 mod 4: 144.
      {1, TIME_SHOW_DATE, 144},
      // "2016/04/11 09:03:07 AM ": cx 161, n 23: W0 = 161 - 5 + 8 = 164.
      {1, TIME_SHOW_DATE | TIME_12_HOUR, 164},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(StartNow(90, c.show_clock, ANCHOR_LEFT, c.flags), 0);
    EXPECT_EQ(canvases_.state.bitmap_width, c.width) << c.flags;
    // The widest case ends at column 100 + 164 = 264, well inside the 640-pixel frame, so the
    // source covers the full bitmap.
    EXPECT_EQ(Bounds().source.right, c.width) << c.flags;
  }
}

TEST_F(CountdownOverlay, LineAnchorPlacesTheCountdownLine) {
  const std::int32_t clock_width = 20 * kCharWidth;  // "2016/04/11 09:03:07 "
  const std::int32_t line_width = 9 * kCharWidth;    // "00:00:00 "
  struct Case {
    std::int32_t line_anchor;
    std::int32_t column;
  };
  const Case cases[] = {
      {0, 4},
      {1, (clock_width - line_width) / 2 + 4},
      {2, clock_width - line_width + 4},
      {ANCHOR_LEFT, 4},
      {ANCHOR_CENTER, (clock_width - line_width) / 2 + 4},
      {ANCHOR_RIGHT, clock_width - line_width + 4},
      {7, 4},  // stored as 0x20000008: left
      {-1, 4},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(StartNow(90, 1, c.line_anchor, TIME_SHOW_DATE), 0);
    EXPECT_EQ(canvases_.state.draws.back().x, c.column) << c.line_anchor;
  }
  EXPECT_EQ(CKelvoOverlayCountDown::AdjustLineAnchor(7), 0x20000008);
  // (200 - 90) / 2 + 4 = 59.
  EXPECT_EQ(CountdownLines::CountdownColumn(ANCHOR_CENTER, 200, 90), 59);
}

// At column -2 the bitmap grows from 64 to 70 and the source starts at 8. That leaves 62 columns,
// the original 64 less the two outside the frame. The text keeps its column in the bitmap; the
// shift is made by the source rectangle.
TEST_F(CountdownOverlay, ClippedOnTheLeftTheLinesStayAtColumn4) {
  ASSERT_EQ(StartNow(90, 0), 0);
  const std::int32_t width = canvases_.state.bitmap_width;
  OverlayLayout layout{1, FONT_SMALL, 0xFFFFFF, 0, -2, 10, ANCHOR_LEFT};
  ASSERT_EQ(countdown_.SetParam(PARAM_LAYOUT, &layout), 0);
  EXPECT_EQ(Bounds().source.left, 8);
  EXPECT_EQ(Bounds().target.left, 0);
  EXPECT_EQ(canvases_.state.bitmap_width, width + 6);
  EXPECT_EQ(canvases_.state.draws.back().x, 4);
}

// A period already running is finished before a new schedule is consulted, even if the new entry
// covers the present moment. The first period runs from 09:03:07 to 09:04:37.
TEST_F(CountdownOverlay, ANewScheduleWaitsForTheRunningPeriod) {
  ASSERT_EQ(StartNow(90), 0);
  Process();
  time_.AdvanceSeconds(30);
  Process();
  EXPECT_EQ(LastDrawn(), KELVO_WIDE("00:01:00 "));
  KelvoLocalTime earlier = time_.local;
  // The manual time is 09:03:37, so changing the seconds alone gives the start 09:03:07.
  earlier.second = 7;  // began 30 seconds ago, lasts 10 minutes
  const CountdownEntry entry{earlier, 600};
  CountdownContent content{0, 0, 0, ANCHOR_LEFT, 1, 0, &entry};
  ASSERT_EQ(countdown_.SetParam(PARAM_CONTENT, &content), 0);
  EXPECT_EQ(LastDrawn(), KELVO_WIDE("00:01:00 "));  // the running value is kept
  time_.AdvanceSeconds(60);
  Process();
  EXPECT_EQ(LastDrawn(), KELVO_WIDE("00:00:00 "));
  time_.AdvanceSeconds(1);
  Process();
  // At 09:04:38 the new entry is 91 seconds old: 600 - 91 = 509 seconds, or 00:08:29. Time spent
  // waiting counts against it.
  EXPECT_EQ(LastDrawn(), KELVO_WIDE("00:08:29 "));
}

// A null list is refused only when the count promises entries, and a refusal draws nothing. With a
// count of 0 the same null pointer is accepted.
TEST_F(CountdownOverlay, MissingEntriesAreRefused) {
  CountdownContent content{0, 0, 0, ANCHOR_LEFT, 3, 0, nullptr};
  const std::size_t draws = canvases_.state.draws.size();
  EXPECT_EQ(countdown_.SetParam(PARAM_CONTENT, &content), E_POINTER);
  EXPECT_EQ(canvases_.state.draws.size(), draws);
  content.count = 0;
  EXPECT_EQ(countdown_.SetParam(PARAM_CONTENT, &content), 0);
}

// Unlike the clock overlay, this one does not skip a size equal to the current one.
TEST_F(CountdownOverlay, TheSameFrameSizeRendersAgain) {
  ASSERT_EQ(StartNow(90), 0);
  const std::size_t draws = canvases_.state.draws.size();
  countdown_.SetFrameSize(640, 480);
  EXPECT_EQ(canvases_.state.draws.size(), draws + 1);
}

// The content's own rendering succeeds first. The failure comes with the change from 00:00:00 to
// 00:01:30, and the next call in the same second still reports it. One second later the value
// changes again, and that successful rendering clears the status.
TEST_F(CountdownOverlay, ProcessReturnsTheStatusUntilARenderingSucceeds) {
  ASSERT_EQ(StartNow(90), 0);
  canvases_.state.fail_draw = true;
  Process();  // the value changes: a rendering that fails
  EXPECT_EQ(Process(), static_cast<std::int32_t>(RENDER_DRAW_FAILED));
  canvases_.state.fail_draw = false;
  time_.AdvanceSeconds(1);
  EXPECT_EQ(Process(), 0);
  EXPECT_EQ(LastDrawn(), KELVO_WIDE("00:01:29 "));
}

}  // namespace
}  // namespace kelvo::text
