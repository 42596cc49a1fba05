/*
 * Drives the clock overlay with a canvas double that records draws, a time moved by hand and a
 * device that records surfaces. The fixture leaves an endless overlay laid out at column 20; each
 * test then changes the time, a parameter or a failure switch, and calls Process, GetParam or
 * SetFrameSize. Results are read from the number and text of the recorded draws, the bounds and
 * the surfaces. The time starts at 09:03:07 and stands still unless a test moves it.
 */
#include "text/clock_overlay.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/fake_text_canvas.h"
#include "support/manual_time.h"
#include "support/recording_surface_device.h"
#include "support/wide_text.h"

namespace kelvo::text {
namespace {

using kelvo::testing::FakeTextCanvasFactory;
using kelvo::testing::ManualTime;

class ClockOverlay : public ::testing::Test {
 protected:
  // The canvas factory and time source go in before the frame size and layout, so whatever those
  // calls render already uses the doubles.
  void SetUp() override {
    clock_.SetCanvasFactory(&canvases_);
    KelvoTimeSource source = time_.record();
    ASSERT_EQ(clock_.SetParam(PARAM_TIME_SOURCE, &source), 0);
    clock_.SetFrameSize(640, 480);
    OverlayLayout layout{1, FONT_SMALL, 0xFFFFFF, 50, 20, 10, ANCHOR_LEFT};
    ASSERT_EQ(clock_.SetParam(PARAM_LAYOUT, &layout), 0);
    std::int32_t endless = DURATION_ENDLESS;
    ASSERT_EQ(clock_.SetParam(PARAM_DURATION, &endless), 0);
  }

  // 1280 is one row of frame_: 640 pixels at 2 bytes each.
  std::int32_t Process() { return clock_.Process(frame_.data(), nullptr, 1280, 0); }
  // Needs at least one recorded draw, since back() on an empty list is undefined.
  testing::WideString LastDrawn() const { return canvases_.state.draws.back().text; }
  std::size_t Draws() const { return canvases_.state.draws.size(); }

  // Members are destroyed in reverse order, so clock_ goes first, while the factory and time it
  // was given still exist.
  FakeTextCanvasFactory canvases_;
  ManualTime time_;
  kelvo_test::RecordingSurfaceDevice device_;  // outlives the clock's surfaces
  std::vector<std::uint8_t> frame_ = std::vector<std::uint8_t>(640 * 480 * 2);
  CKelvoOverlayTime clock_;
};

// Setting the content renders at once, so no Process call is needed before reading the text. Hour
// 0 becomes 12 AM and hour 13 becomes 01 PM; flag 4 changes nothing. The drawn text ends in a
// space.
TEST_F(ClockOverlay, DrawsTheFormsTheFlagsAsk) {
  struct Case {
    std::int32_t flags;
    KelvoLocalTime time;
    const KelvoWideChar* drawn;
  };
  const Case cases[] = {
      {0, {2016, 4, 1, 11, 9, 3, 7, 0}, KELVO_WIDE("09:03:07 ")},
      {TIME_SHOW_DATE, {2016, 4, 1, 11, 9, 3, 7, 0}, KELVO_WIDE("2016/04/11 09:03:07 ")},
      {TIME_SHOW_DATE | TIME_12_HOUR,
       {2016, 4, 1, 11, 9, 3, 7, 0},
       KELVO_WIDE("2016/04/11 09:03:07 AM ")},
      {TIME_12_HOUR, {2016, 4, 1, 11, 0, 0, 0, 0}, KELVO_WIDE("12:00:00 AM ")},
      {TIME_12_HOUR, {2016, 4, 1, 11, 13, 5, 9, 0}, KELVO_WIDE("01:05:09 PM ")},
      {4, {2016, 4, 1, 11, 23, 59, 59, 0}, KELVO_WIDE("23:59:59 ")},
  };
  for (const Case& c : cases) {
    time_.local = c.time;
    std::int32_t flags = c.flags;
    EXPECT_EQ(clock_.SetParam(PARAM_CONTENT, &flags), 0);
    EXPECT_EQ(LastDrawn(), c.drawn);
    EXPECT_TRUE(canvases_.state.draws.back().narrow);
  }
}

// A rendering of this overlay is one draw, so the draw count equals the rendering count: 75 frames
// spread over three seconds add exactly three.
TEST_F(ClockOverlay, RendersOncePerSecondHoweverManyFrames) {
  const std::size_t start = Draws();
  for (int frame = 0; frame < 50; ++frame) {
    EXPECT_EQ(Process(), 0);
  }
  EXPECT_EQ(Draws(), start);
  time_.local.milliseconds = 900;  // the same second
  Process();
  EXPECT_EQ(Draws(), start);
  for (int second = 1; second <= 3; ++second) {
    time_.AdvanceSeconds(1);
    for (int frame = 0; frame < 25; ++frame) {
      Process();
    }
    EXPECT_EQ(Draws(), start + second);
  }
  EXPECT_EQ(LastDrawn(), KELVO_WIDE("09:03:10 "));
}

// No Process call comes between the time change and GetParam, so the one extra draw is made by the
// bounds request itself. Otherwise a caller would get the bounds of the previous second's text.
TEST_F(ClockOverlay, ABoundsReadAfterTheSecondChangedRendersFirst) {
  std::int32_t flags = TIME_12_HOUR;
  ASSERT_EQ(clock_.SetParam(PARAM_CONTENT, &flags), 0);
  const std::size_t start = Draws();
  time_.local.hour = 23;  // a longer text after the hour changed
  time_.local.second = 8;
  BoundsRecord bounds{};
  ASSERT_EQ(clock_.GetParam(PARAM_BOUNDS, &bounds), 0);
  EXPECT_EQ(Draws(), start + 1);
  EXPECT_EQ(LastDrawn(), KELVO_WIDE("11:03:08 PM "));
  EXPECT_EQ(bounds.surfaceInfo->source.right, canvases_.state.bitmap_width);
  // 20 is the layout's column; nothing is clipped here, so the target is as wide as the bitmap.
  EXPECT_EQ(bounds.surfaceInfo->target.right, 20 + canvases_.state.bitmap_width);
}

TEST_F(ClockOverlay, ANewSurfaceEverySecondCarriedInSurfaceInfo) {
  kelvo_test::RecordingSurfaceDevice& device = device_;
  DeviceRecord record = device.record(3);
  ASSERT_EQ(clock_.SetParam(PARAM_DEVICE, &record), 0);
  EXPECT_EQ(device.create_calls, 0);  // nothing until the next rendering
  std::vector<const KelvoSurface*> seen;
  for (int second = 0; second < 3; ++second) {
    time_.AdvanceSeconds(1);
    Process();
    BoundsRecord bounds{};
    ASSERT_EQ(clock_.GetParam(PARAM_BOUNDS, &bounds), 0);
    ASSERT_NE(bounds.surfaceInfo->surface, nullptr);
    seen.push_back(bounds.surfaceInfo->surface);
    // The previous second's surface has been released by now; a count that grew with each second
    // would be a leak.
    EXPECT_EQ(device.live_surfaces(), 1);
    const kelvo_test::RecordedSurface* surface = device.Find(bounds.surfaceInfo->surface);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->width, static_cast<std::uint32_t>(canvases_.state.bitmap_width));
    EXPECT_EQ(surface->height, static_cast<std::uint32_t>(canvases_.state.bitmap_height));
    EXPECT_EQ(surface->pool, 3);
    EXPECT_EQ(surface->type, 0);
    EXPECT_EQ(surface->format, 21);
    // One lock and one unlock per surface: each is filled once and then left alone until it is
    // replaced.
    EXPECT_EQ(surface->locks, 1);
    EXPECT_EQ(surface->unlocks, 1);
    EXPECT_EQ(surface->last_lock_flags, 0x800u);
    EXPECT_FALSE(surface->locked);
    // Corner pixel: the box at transparency 50 (alpha 127, black); a glyph pixel inside the
    // first character's cell: opaque white.
    EXPECT_EQ(surface->Pixel(0, 0), 0x7F000000u);
    const auto margin = static_cast<std::uint32_t>(canvases_.state.draws.back().x + 2);
    EXPECT_EQ(surface->Pixel(margin, 2), 0xFFFFFFFFu);
  }
  EXPECT_EQ(device.create_calls, 3);
  EXPECT_NE(seen[0], seen[1]);
  EXPECT_NE(seen[1], seen[2]);
}

// The first second yields a good surface, so the failures that follow must also drop an existing
// one instead of leaving stale text. The first pass fails creation. The second creates a surface
// but fails its lock, and that surface must be released too, hence no live surfaces in either
// pass.
TEST_F(ClockOverlay, ASurfaceThatCannotBeMadeOrLockedLeavesNone) {
  kelvo_test::RecordingSurfaceDevice& device = device_;
  DeviceRecord record = device.record();
  ASSERT_EQ(clock_.SetParam(PARAM_DEVICE, &record), 0);
  time_.AdvanceSeconds(1);
  Process();
  for (const bool lock : {false, true}) {
    device.fail_create = !lock;
    device.fail_lock = lock;
    time_.AdvanceSeconds(1);
    EXPECT_EQ(Process(), 0);  // the rendering itself succeeded
    BoundsRecord bounds{};
    clock_.GetParam(PARAM_BOUNDS, &bounds);
    EXPECT_EQ(bounds.surfaceInfo->surface, nullptr);
    EXPECT_EQ(bounds.visible, 1);
    EXPECT_EQ(device.live_surfaces(), 0);
  }
}

// The status of a failed rendering is kept: later frames of the same second return it without
// drawing again. The next second brings a new attempt, whose success resets the result to 0.
TEST_F(ClockOverlay, AFailedRenderingInTheTickIsTriedAgainNextSecond) {
  canvases_.state.fail_read = true;
  time_.AdvanceSeconds(1);
  EXPECT_EQ(Process(), static_cast<std::int32_t>(RENDER_READ_FAILED));
  const std::size_t draws = Draws();
  EXPECT_EQ(Process(), static_cast<std::int32_t>(RENDER_READ_FAILED));
  EXPECT_EQ(Draws(), draws);  // the same second: not tried again
  canvases_.state.fail_read = false;
  time_.AdvanceSeconds(1);
  EXPECT_EQ(Process(), 0);
}

// An unchanged size is ignored here, while the countdown overlay renders again for it.
TEST_F(ClockOverlay, TheSameFrameSizeDoesNotRender) {
  const std::size_t draws = Draws();
  clock_.SetFrameSize(640, 480);
  EXPECT_EQ(Draws(), draws);
  clock_.SetFrameSize(1920, 1080);
  EXPECT_EQ(Draws(), draws + 1);
}

}  // namespace
}  // namespace kelvo::text
