/*
 * Drives a drawing overlay through its public parameter calls and checks what comes out in three
 * places: the YUY2 bytes after Process, the values GetParam reports, and the pixels of a surface
 * made by a recording device. The fixture creates the overlay and sets its frame size before each
 * test; tests that look at a surface then hand over the device record before they draw. Drawings
 * stay in the overlay from call to call while each processed frame starts fresh, so the order of
 * draws within a test matters and the order of reads does not.
 */
#include "picture/drawing_overlay.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "kelvo/kelvo.h"
#include "support/color_patches.h"
#include "support/recording_surface_device.h"
#include "support/test_drawing_context.h"

namespace kelvo {
namespace {

using kelvo_test::TestDrawingContext;

constexpr int kFrameWidth = 64;
constexpr int kFrameHeight = 32;
// Colours are 0x00BBGGRR, with red in the low byte. The surface checks below use 0xAARRGGBB
// instead, so kRed appears there as 0xFFFF0000.
constexpr std::uint32_t kMagenta = 0x00FF00FF;
constexpr std::uint32_t kRed = 0x000000FF;
constexpr std::uint32_t kWhite = 0x00FFFFFF;

struct Frame {
  // Rows are 132 bytes, 128 of pixels and 4 of padding, so code that steps by the width instead of
  // the stride lands on the wrong pixels and fails.
  explicit Frame(std::uint8_t value)
      : stride(2 * kFrameWidth + 4),
        bytes(static_cast<std::size_t>(stride) * kFrameHeight, value) {}
  // An even x gives the start of a Y U Y V group: (10, 6) is byte 6 * 132 + 20 = 812.
  std::uint8_t* Pixel(int x, int y) { return &bytes[y * stride + 2 * x]; }
  // Has to stay declared before bytes, whose initializer reads it.
  std::int32_t stride;
  std::vector<std::uint8_t> bytes;
};

class DrawingOverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::int32_t code = TYPE_DC_LONG;
    overlay_.reset(CreateVideoProcessor(&code));
    ASSERT_NE(overlay_, nullptr);
    overlay_->SetFrameSize(kFrameWidth, kFrameHeight);
  }

  // Builds a record whose key colour is kMagenta. By default it replaces what was drawn before and
  // uses anchor 0; a null drawing gives a null context, the form used to clear.
  static DrawingContent Content(const TestDrawingContext* drawing, int width, int height,
                                std::int32_t x, std::int32_t y, std::int32_t kt,
                                std::int32_t replace = 1, std::uint32_t anchor = 0) {
    return DrawingContent{replace, 0,      drawing != nullptr ? drawing->context() : nullptr,
                          width,   height, kMagenta,
                          kt,      x,      y,
                          anchor};
  }
  // Works on a copy of the record, so const records can be passed and the caller's stays as it
  // was.
  std::int32_t Draw(DrawingContent content) { return overlay_->SetParam(PARAM_CONTENT, &content); }
  std::int32_t Read(std::uint32_t code) {
    // A value no test expects, so a GetParam that returns 0 without writing is noticed.
    std::int32_t value = 12345;
    EXPECT_EQ(overlay_->GetParam(code, &value), 0);
    return value;
  }
  BoundsRecord ReadBounds() {
    BoundsRecord bounds{};
    EXPECT_EQ(overlay_->GetParam(PARAM_BOUNDS, &bounds), 0);
    return bounds;
  }
  // Source and destination are the same buffer, so this processes in place. The value fills chroma
  // as well as luma, which is why untouched pixels read 16 in all four bytes.
  Frame Processed(std::uint8_t value = 16) {
    Frame frame(value);
    EXPECT_EQ(overlay_->Process(frame.bytes.data(), frame.bytes.data(), frame.stride, frame.stride),
              0);
    return frame;
  }
  // Compares the two pixels that share one U and one V, so x has to be even.
  void ExpectPair(Frame& frame, int x, int y, std::array<int, 4> expected, const char* what) {
    const std::uint8_t* pair = frame.Pixel(x, y);
    for (int b = 0; b < 4; ++b) {
      EXPECT_EQ(pair[b], expected[b]) << what << " at " << x << "," << y << " byte " << b;
    }
  }

  void ExpectPairAfterProcess(int x, int y, std::array<int, 4> expected, const char* what) {
    Frame frame = Processed();
    ExpectPair(frame, x, y, expected, what);
  }

  // Declared before the overlay, so that it outlives the surfaces the overlay holds.
  kelvo_test::RecordingSurfaceDevice device_;
  std::unique_ptr<CKelvoBaseVideoProcessor> overlay_;
};

// What full-range BT.601 gives for the key and for red. For red, Y is 0.299 * 255 = 76, U is 128 -
// 43 = 85, and V would be 255.5 and is held at 255.
constexpr std::array<int, 4> kRedValues = {76, 85, 76, 255};
constexpr std::array<int, 4> kMagentaValues = {105, 213, 105, 235};
constexpr std::array<int, 4> kUntouched = {16, 16, 16, 16};

struct KeyCase {
  std::int32_t kt;
  std::array<int, 4> key_pair;  // over a frame of 16s
};

// A 16 x 8 drawing, magenta on the left half and red on the right, at (8, 4).
TEST_F(DrawingOverlayTest, KeyColourShowsTheVideoByItsKeyTransparency) {
  TestDrawingContext drawing(16, 8);
  drawing.FillRect(0, 0, 8, 8, kMagenta);
  drawing.FillRect(8, 0, 16, 8, kRed);
  // At 50 the video and the key each count 128/256, rounded down separately: 16 gives 8, and the
  // key's 105, 213 and 235 give 52, 106 and 117.
  const KeyCase cases[] = {
      {100, kUntouched},
      {50, {8 + 52, 8 + 106, 8 + 52, 8 + 117}},
      {0, kMagentaValues},
  };
  for (const KeyCase& c : cases) {
    // Content replaces by default, so each case starts without the one before it.
    ASSERT_EQ(Draw(Content(&drawing, 16, 8, 8, 4, c.kt)), 0);
    EXPECT_EQ(Read(PARAM_LAYOUT), 1);
    EXPECT_EQ(Read(PARAM_DURATION), -1);
    Frame frame = Processed();
    ExpectPair(frame, 10, 6, c.key_pair, "key");
    ExpectPair(frame, 18, 6, kRedValues, "red");
    // The drawing covers columns 8 to 23 and rows 4 to 11; these four checks take the nearest pair
    // or row just outside each edge.
    ExpectPair(frame, 6, 6, kUntouched, "left of the drawing");
    ExpectPair(frame, 24, 6, kUntouched, "right of it");
    ExpectPair(frame, 10, 3, kUntouched, "above it");
    ExpectPair(frame, 10, 12, kUntouched, "below it");
  }
}

// In a colour space, the drawing and its key colour (drawn where the key is opaque) take the
// standard's colours; key pixels of a transparent key still show the video.
TEST_F(DrawingOverlayTest, DrawingsAndTheirKeyColourTakeTheColorSpace) {
  TestDrawingContext drawing(16, 8);
  drawing.FillRect(0, 0, 8, 8, kMagenta);
  drawing.FillRect(8, 0, 16, 8, kRed);
  // A valid matrix with an unknown range: one bad field is enough for the record to be refused.
  KelvoColorSpace unknown{COLOR_MATRIX_BT601, -2};
  EXPECT_EQ(overlay_->SetParam(PARAM_COLOR_SPACE, &unknown), RESULT_BAD_ARGUMENT);
  for (const auto& space : testing::kColorSpaces) {
    KelvoColorSpace record = space.record;
    ASSERT_EQ(overlay_->SetParam(PARAM_COLOR_SPACE, &record), 0);
    // Drawn again after each change of space, so the test does not depend on what happens to a
    // drawing already there. Key transparency 0 makes the key opaque, so its own colour can be
    // measured.
    ASSERT_EQ(Draw(Content(&drawing, 16, 8, 8, 4, 0)), 0);
    Frame frame = Processed();
    // Column 10 lies in the key half and column 18 in the red half. Rgb lists red first, unlike
    // the 0x00BBGGRR constants.
    for (const auto& [x, colour] :
         {std::pair{10, testing::Rgb{255, 0, 255}}, std::pair{18, testing::Rgb{255, 0, 0}}}) {
      const testing::FormulaYuv exact = testing::FormulaYuv::Of(space, colour);
      const std::uint8_t* pair = frame.Pixel(x, 6);
      EXPECT_LE(std::abs(pair[0] - exact.y), 1.0) << space.name << " at " << x;
      EXPECT_LE(std::abs(pair[1] - exact.u), 1.0) << space.name << " at " << x;
      EXPECT_LE(std::abs(pair[3] - exact.v), 1.0) << space.name << " at " << x;
    }
    ASSERT_EQ(Draw(Content(&drawing, 16, 8, 8, 4, 100)), 0);
    Frame keyed = Processed();
    ExpectPair(keyed, 10, 6, kUntouched, space.name);
  }
}

// A width of 18 is cut to 16: columns 14 and 15 are the last pair drawn, and 16 and 17 keep the
// video although the drawing is red there.
TEST_F(DrawingOverlayTest, OnlyWholeGroupsOfFourColumnsAreDrawn) {
  TestDrawingContext drawing(18, 2);
  drawing.FillRect(0, 0, 18, 2, kRed);
  ASSERT_EQ(Draw(Content(&drawing, 18, 2, 0, 0, 0)), 0);
  Frame frame = Processed();
  ExpectPair(frame, 14, 0, kRedValues, "column 14");
  ExpectPair(frame, 16, 0, kUntouched, "column 16");
}

TEST_F(DrawingOverlayTest, StackedDrawingsShowBothAndTheNewerWinsButForItsKeyPixels) {
  TestDrawingContext first(8, 4);
  first.FillRect(0, 0, 8, 4, kRed);
  TestDrawingContext second(8, 4);
  second.FillRect(0, 0, 4, 4, kWhite);
  second.FillRect(4, 0, 8, 4, kMagenta);
  ASSERT_EQ(Draw(Content(&first, 8, 4, 0, 0, 0)), 0);
  // Replace is 0, so this lands on top of the first. At x = 4 its white half covers columns 4 to 7
  // and its key half columns 8 to 11, where only video lies beneath.
  ASSERT_EQ(Draw(Content(&second, 8, 4, 4, 2, 100, 0)), 0);  // overlaps columns 4-7, rows 2-3
  Frame frame = Processed();
  ExpectPair(frame, 0, 0, kRedValues, "first alone");
  ExpectPair(frame, 4, 2, {255, 128, 255, 128}, "second's white over the first");
  ExpectPair(frame, 8, 2, kUntouched, "second's key beside the first");
  ExpectPair(frame, 8, 4, kUntouched, "second's key below the first");
  ExpectPair(frame, 4, 0, kRedValues, "first above the second");
  // Now the key half covers columns 4 to 7 of row 0, still red from the first drawing. A fully
  // transparent key must show that red and not the video.
  ASSERT_EQ(Draw(Content(&second, 8, 4, 0, 0, 100, 0)), 0);  // its key over red
  frame = Processed();
  ExpectPair(frame, 4, 0, kRedValues, "first through the key");
  ExpectPair(frame, 0, 0, {255, 128, 255, 128}, "white");
}

TEST_F(DrawingOverlayTest, ReplaceWithoutAContextClearsEverything) {
  DeviceRecord record = device_.record();
  ASSERT_EQ(overlay_->SetParam(PARAM_DEVICE, &record), 0);
  TestDrawingContext drawing(8, 4);
  drawing.FillRect(0, 0, 8, 4, kRed);
  ASSERT_EQ(Draw(Content(&drawing, 8, 4, 0, 0, 0)), 0);
  ASSERT_EQ(device_.surfaces().size(), 1u);
  const kelvo_test::RecordedSurface& surface = *device_.surfaces()[0];
  EXPECT_EQ(surface.Pixel(2, 2), 0xFFFF0000u);
  // Counted from here, because the surface was already filled when it was made.
  const int fills = surface.fills;
  // A null context with replace set is the clear request. It is the case that brings the duration
  // to 0; merely emptying the layer leaves it at -1.
  ASSERT_EQ(Draw(Content(nullptr, 0, 0, 0, 0, 0)), 0);
  EXPECT_EQ(Read(PARAM_DURATION), 0);
  EXPECT_EQ(Read(PARAM_LAYOUT), 0);
  EXPECT_EQ(ReadBounds().visible, 0);
  EXPECT_EQ(surface.fills, fills + 1);
  EXPECT_EQ(surface.last_fill_color, 0u);
  Frame frame = Processed();
  ExpectPair(frame, 0, 0, kUntouched, "cleared");
  // Without replace a null context changes nothing.
  ASSERT_EQ(Draw(Content(&drawing, 8, 4, 0, 0, 0)), 0);
  ASSERT_EQ(Draw(Content(nullptr, 0, 0, 0, 0, 0, 0)), 0);
  EXPECT_EQ(Read(PARAM_DURATION), -1);
  frame = Processed();
  ExpectPair(frame, 0, 0, kRedValues, "kept");
}

TEST_F(DrawingOverlayTest, FailedCopyWithReplaceClearsAndWithoutChangesNothing) {
  TestDrawingContext drawing(8, 4);
  drawing.FillRect(0, 0, 8, 4, kRed);
  ASSERT_EQ(Draw(Content(&drawing, 8, 4, 0, 0, 0)), 0);
  // The call still returns 0 although nothing could be copied, so success does not tell the caller
  // that a drawing was taken.
  ASSERT_EQ(Draw(Content(&drawing, 0, 4, 0, 0, 0, 0)), 0);  // no width: the copy fails
  EXPECT_EQ(Read(PARAM_DURATION), -1);
  ExpectPairAfterProcess(0, 0, kRedValues, "kept");
  // With replace set, a failed copy ends in the same state as a clear: duration 0 and layout 0.
  ASSERT_EQ(Draw(Content(&drawing, 8, 0, 0, 0, 0, 1)), 0);
  EXPECT_EQ(Read(PARAM_DURATION), 0);
  EXPECT_EQ(Read(PARAM_LAYOUT), 0);
}

TEST_F(DrawingOverlayTest, ADrawingOffTheFrameHidesOnlyWithReplace) {
  TestDrawingContext drawing(8, 4);
  drawing.FillRect(0, 0, 8, 4, kRed);
  ASSERT_EQ(Draw(Content(&drawing, 8, 4, 0, 0, 0)), 0);
  // Column 200 is beyond the 64 columns of the frame, so no pixel lands. Without replace the
  // earlier drawing and its layout stay.
  ASSERT_EQ(Draw(Content(&drawing, 8, 4, 200, 0, 0, 0)), 0);
  EXPECT_EQ(Read(PARAM_LAYOUT), 1);
  ExpectPairAfterProcess(0, 0, kRedValues, "kept");
  // Four rows starting at -4 end at row -1, just above the frame. Replace still empties the layer.
  ASSERT_EQ(Draw(Content(&drawing, 8, 4, 0, -4, 0, 1)), 0);
  EXPECT_EQ(Read(PARAM_LAYOUT), 0);
  // The copy itself worked, so the duration stays -1 here, unlike after a clear or a failed copy.
  EXPECT_EQ(Read(PARAM_DURATION), -1);
  ExpectPairAfterProcess(0, 0, kUntouched, "emptied");
}

// A drawing starting 20 rows above the frame: the layer and the surface receive its rows from
// row 20 on.
TEST_F(DrawingOverlayTest, RowsAboveTheFrameAreCut) {
  DeviceRecord record = device_.record();
  ASSERT_EQ(overlay_->SetParam(PARAM_DEVICE, &record), 0);
  TestDrawingContext drawing(8, 24);
  drawing.FillRect(0, 0, 8, 20, kRed);
  drawing.FillRect(0, 20, 8, 24, kWhite);
  // Drawing row 20 lands on frame row 0 and row 23 on row 3. The colour changes exactly at row 20,
  // so a cut that is off by one row shows red at the top or video at row 3.
  ASSERT_EQ(Draw(Content(&drawing, 8, 24, 0, -20, 0)), 0);
  Frame frame = Processed();
  ExpectPair(frame, 0, 0, {255, 128, 255, 128}, "row 20");
  ExpectPair(frame, 0, 3, {255, 128, 255, 128}, "row 23");
  ExpectPair(frame, 0, 4, kUntouched, "below");
  const kelvo_test::RecordedSurface& surface = *device_.surfaces()[0];
  EXPECT_EQ(surface.Pixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(surface.Pixel(0, 4), 0u);
}

TEST_F(DrawingOverlayTest, RightAnchorEndsTheDrawingBeforeX) {
  TestDrawingContext drawing(8, 2);
  drawing.FillRect(0, 0, 8, 2, kRed);
  // The last argument is the anchor, 2 for right. The drawing then ends just before x and covers
  // columns 40 - 8 = 32 to 39.
  ASSERT_EQ(Draw(Content(&drawing, 8, 2, 40, 0, 0, 1, 2)), 0);
  Frame frame = Processed();
  ExpectPair(frame, 32, 0, kRedValues, "left edge 32");
  ExpectPair(frame, 38, 0, kRedValues, "right edge 39");
  ExpectPair(frame, 40, 0, kUntouched, "x");
  ExpectPair(frame, 30, 0, kUntouched, "left of it");
}

// The surface: frame-sized, cleared when made, then the straight composition after each
// drawing: opaque colours, key pixels at (100 - kt) percent of the key colour.
TEST_F(DrawingOverlayTest, SurfaceMirrorsTheComposition) {
  DeviceRecord record = device_.record(2);
  ASSERT_EQ(overlay_->SetParam(PARAM_DEVICE, &record), 0);
  // Setting the device is enough to make the surface, since the frame size is already known; no
  // drawing is needed.
  ASSERT_EQ(device_.surfaces().size(), 1u);
  const kelvo_test::RecordedSurface& surface = *device_.surfaces()[0];
  EXPECT_EQ(surface.width, static_cast<std::uint32_t>(kFrameWidth));
  EXPECT_EQ(surface.height, static_cast<std::uint32_t>(kFrameHeight));
  EXPECT_EQ(surface.type, 2);
  EXPECT_EQ(surface.pool, 2);
  EXPECT_EQ(surface.fills, 1);
  const BoundsRecord bounds = ReadBounds();
  EXPECT_EQ(bounds.visible, 0);
  EXPECT_NE(bounds.surfaceInfo->surface, nullptr);
  // Reading the bounds hands out the surface pointer without adding a reference; the only one is
  // the overlay's.
  EXPECT_EQ(surface.references, 1);
  const KelvoRect whole{0, 0, kFrameWidth, kFrameHeight};
  EXPECT_EQ(std::memcmp(&bounds.surfaceInfo->source, &whole, sizeof whole), 0);
  EXPECT_EQ(std::memcmp(&bounds.surfaceInfo->target, &whole, sizeof whole), 0);

  TestDrawingContext drawing(8, 2);
  drawing.FillRect(0, 0, 4, 2, kRed);
  drawing.FillRect(4, 0, 8, 2, kMagenta);
  ASSERT_EQ(Draw(Content(&drawing, 8, 2, 0, 0, 50)), 0);
  EXPECT_EQ(surface.Pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(surface.Pixel(4, 0), 0x80FE00FEu);  // A 255 - 127; colour 255 * 12750 / 12800
  EXPECT_EQ(surface.Pixel(9, 0), 0u);
  EXPECT_EQ(surface.last_lock_flags, 0x800u);
  EXPECT_EQ(ReadBounds().visible, 1);

  device_.fail_lock = true;  // a failed lock leaves the surface as it was
  ASSERT_EQ(Draw(Content(&drawing, 8, 2, 8, 0, 0, 0)), 0);
  EXPECT_EQ(surface.Pixel(8, 0), 0u);
  device_.fail_lock = false;
  // This drawing covers columns 16 to 23 only, yet column 8 is checked next: a successful write
  // must also bring the surface up to date with drawings it missed.
  ASSERT_EQ(Draw(Content(&drawing, 8, 2, 16, 0, 0, 0)), 0);
  EXPECT_EQ(surface.Pixel(8, 0), 0xFFFF0000u);  // the mirror kept the drawing
  EXPECT_EQ(surface.Pixel(20, 0), 0xFFFF00FFu);
}

// A device whose rows are shorter than the frame's: the surface is left as it was, as when
// the lock fails, and the drawing still reaches the frame.
TEST_F(DrawingOverlayTest, ASurfaceWithRowsShorterThanTheFrameIsNotWritten) {
  // Makes each surface row 4 bytes, one pixel, too short for the frame.
  device_.row_padding = -4;
  DeviceRecord record = device_.record();
  ASSERT_EQ(overlay_->SetParam(PARAM_DEVICE, &record), 0);
  ASSERT_EQ(device_.surfaces().size(), 1u);
  const kelvo_test::RecordedSurface& surface = *device_.surfaces()[0];
  // A copy is needed because surface refers to the live record, which would change along with any
  // write.
  const std::vector<std::uint8_t> cleared = surface.pixels;
  TestDrawingContext drawing(8, 2);
  drawing.FillRect(0, 0, 8, 2, kRed);
  ASSERT_EQ(Draw(Content(&drawing, 8, 2, 0, 0, 0)), 0);
  // Skipping the write must not skip the unlock.
  EXPECT_EQ(surface.locks, surface.unlocks);
  EXPECT_EQ(surface.pixels, cleared);
  EXPECT_EQ(ReadBounds().visible, 1);
}

TEST_F(DrawingOverlayTest, FrameSizeChangeEmptiesAndMakesANewSurface) {
  DeviceRecord record = device_.record();
  ASSERT_EQ(overlay_->SetParam(PARAM_DEVICE, &record), 0);
  TestDrawingContext drawing(8, 2);
  drawing.FillRect(0, 0, 8, 2, kRed);
  ASSERT_EQ(Draw(Content(&drawing, 8, 2, 0, 0, 0)), 0);
  overlay_->SetFrameSize(kFrameWidth, kFrameHeight);  // same size: nothing happens
  EXPECT_EQ(Read(PARAM_LAYOUT), 1);
  EXPECT_EQ(device_.surfaces().size(), 1u);
  // A new size drops the drawing but leaves the duration at -1, so only the layout tells that
  // nothing is shown.
  overlay_->SetFrameSize(32, 16);
  EXPECT_EQ(Read(PARAM_LAYOUT), 0);
  EXPECT_EQ(Read(PARAM_DURATION), -1);
  ASSERT_EQ(device_.surfaces().size(), 2u);
  // The device's list keeps released surfaces, so it holds two while one is live.
  EXPECT_EQ(device_.live_surfaces(), 1);
  EXPECT_EQ(device_.surfaces()[1]->width, 32u);
  // When no new surface can be made, the old one is still released, and the bounds report a null
  // surface and an empty source rectangle.
  device_.fail_create = true;
  overlay_->SetFrameSize(16, 16);
  EXPECT_EQ(device_.live_surfaces(), 0);
  EXPECT_EQ(ReadBounds().surfaceInfo->surface, nullptr);
  EXPECT_EQ(ReadBounds().surfaceInfo->source.right, 0);
}

TEST_F(DrawingOverlayTest, RefusesRecordsNoDrawingCanHaveWithoutChange) {
  TestDrawingContext drawing(8, 2);
  drawing.FillRect(0, 0, 8, 2, kRed);
  ASSERT_EQ(Draw(Content(&drawing, 8, 2, 0, 0, 0)), 0);
  // Each record asks for replace, so accepting one by mistake would change the picture. The sizes
  // fail for being negative or, at 100000 x 100000 pixels, too large. The last shows that the key
  // transparency is checked even for a null context, which would otherwise clear.
  const DrawingContent refused[] = {
      Content(&drawing, 8, 2, 0, 0, 101),         Content(&drawing, 8, 2, 0, 0, -1),
      Content(&drawing, -8, 2, 0, 0, 0),          Content(&drawing, 8, -2, 0, 0, 0),
      Content(&drawing, 100000, 100000, 0, 0, 0), Content(nullptr, 0, 0, 0, 0, 200),
  };
  for (const DrawingContent& content : refused) {
    EXPECT_EQ(Draw(content), 1);
    EXPECT_EQ(Read(PARAM_LAYOUT), 1);
    EXPECT_EQ(Read(PARAM_DURATION), -1);
  }
  ExpectPairAfterProcess(0, 0, kRedValues, "kept");
}

TEST_F(DrawingOverlayTest, AnswersItsOwnCodesOnly) {
  std::int32_t value = 5;
  // Accepted but without effect: the duration still reads -1 below, not 5.
  EXPECT_EQ(overlay_->SetParam(PARAM_DURATION, &value), 0);
  EXPECT_EQ(overlay_->SetParam(PARAM_STYLE, &value), 1);
  EXPECT_EQ(overlay_->SetParam(PARAM_LAYOUT, &value), 1);
  KelvoTimeSource source{};
  EXPECT_EQ(overlay_->SetParam(PARAM_TIME_SOURCE, &source), 1);  // it reads no clock
  EXPECT_EQ(overlay_->SetParam(PARAM_CONTENT, nullptr), E_POINTER);
  EXPECT_EQ(overlay_->GetParam(PARAM_STYLE, &value), 1);
  EXPECT_EQ(overlay_->GetParam(PARAM_BOUNDS, nullptr), E_POINTER);
  EXPECT_EQ(Read(PARAM_DURATION), -1);
  EXPECT_EQ(Read(PARAM_LAYOUT), 0);
  KelvoLockObject* lock = nullptr;
  EXPECT_EQ(overlay_->GetParam(PARAM_LOCK, &lock), 0);
  // No device was set, yet surfaceInfo is there and carries the same lock object that PARAM_LOCK
  // returns.
  EXPECT_EQ(ReadBounds().surfaceInfo->lock, lock);
  EXPECT_EQ(ReadBounds().surfaceInfo->format, 21);
}

}  // namespace
}  // namespace kelvo
