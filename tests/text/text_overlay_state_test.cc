// What the static text, the clock and the countdown share: records, display time, bounds,
// the lock and the frame loop, run against a canvas double and a time source of the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "kelvo/kelvo.h"
#include "platform/font.h"
#include "support/fake_text_canvas.h"
#include "support/manual_time.h"
#include "text/text_overlay_base.h"

namespace kelvo::text {
namespace {

using kelvo::testing::FakeTextCanvasFactory;
using kelvo::testing::ManualTime;

// One overlay type to run the whole suite against. `transparency` is the value a new overlay is
// expected to report, and `reports_status` says whether Process returns the status of a failed
// rendering, as the clock and the countdown do, or 0, as the static text does.
struct Kind {
  const char* name;
  std::int32_t type;
  std::int32_t transparency;  // default
  bool reports_status;
};

const Kind kKinds[] = {
    {"Text", TYPE_TEXT, 50, false},
    {"Clock", TYPE_TIME_LONG, 100, true},
    {"Countdown", TYPE_COUNTDOWN, 100, true},
};

// Builds a record that shows the overlay in 0x0000FF, which is red because a COLORREF keeps red in
// its low byte. The default transparency of 0 makes the box opaque, so a drawn pixel does not
// depend on the video below it.
OverlayLayout Layout(std::int32_t x, std::int32_t y, std::int32_t anchor = ANCHOR_LEFT,
                     std::int32_t selector = FONT_SMALL, std::int32_t transparency = 0) {
  return OverlayLayout{1, selector, 0x0000FF, transparency, x, y, anchor};
}

// Runs each test once per Kind, on an overlay made by the public factory function but drawing on
// the fake canvas and reading the test's clock. Time moves only when a test advances it, so expiry
// is exact.
class TextOverlayState : public ::testing::TestWithParam<Kind> {
 protected:
  // The canvas factory goes in before any parameter or frame size, because those may render and
  // would otherwise reach the platform's canvas. A failed ASSERT here keeps the test body from
  // running on a null overlay.
  void SetUp() override {
    std::int32_t code = GetParam().type;
    processor_.reset(CreateVideoProcessor(&code));
    ASSERT_NE(processor_, nullptr);
    overlay_ = dynamic_cast<TextOverlayBase*>(processor_.get());
    ASSERT_NE(overlay_, nullptr);
    overlay_->SetCanvasFactory(&canvases_);
    KelvoTimeSource source = time_.record();
    ASSERT_EQ(processor_->SetParam(PARAM_TIME_SOURCE, &source), 0);
  }

  // Reading the layout does not test for expiry: `show` can still be 1 after the time is up, until
  // a bounds read hides the overlay.
  OverlayLayout ReadLayout() {
    OverlayLayout layout{};
    EXPECT_EQ(processor_->GetParam(PARAM_LAYOUT, &layout), 0);
    return layout;
  }
  // This read has a side effect: it first hides an overlay whose time is up. The tests use it both
  // to fetch the rectangles and to trigger that expiry.
  BoundsRecord ReadBounds() {
    BoundsRecord bounds{};
    EXPECT_EQ(processor_->GetParam(PARAM_BOUNDS, &bounds), 0);
    return bounds;
  }
  // Takes the record by value because SetParam needs the address of a modifiable object, so tests
  // can pass a temporary from Layout().
  std::int32_t SetLayout(OverlayLayout layout) {
    return processor_->SetParam(PARAM_LAYOUT, &layout);
  }
  std::int32_t SetDuration(std::int32_t seconds) {
    return processor_->SetParam(PARAM_DURATION, &seconds);
  }
  // Shows the overlay for good at (x, y) on a 640 x 480 frame.
  void ShowAt(std::int32_t x, std::int32_t y) {
    // The frame size comes first so that the layout has a frame to be placed in. The duration is
    // needed too: it starts at 0, and with that the first expiry test would hide the overlay
    // again.
    processor_->SetFrameSize(640, 480);
    ASSERT_EQ(SetLayout(Layout(x, y)), 0);
    ASSERT_EQ(SetDuration(DURATION_ENDLESS), 0);
  }

  // Declared before `processor_`, and so destroyed after it: a canvas the overlay keeps reports to
  // this state when it is destroyed.
  FakeTextCanvasFactory canvases_;
  ManualTime time_;
  std::unique_ptr<CKelvoBaseVideoProcessor> processor_;
  TextOverlayBase* overlay_ = nullptr;
};

TEST_P(TextOverlayState, StartsHiddenWithTheDefaults) {
  const OverlayLayout layout = ReadLayout();
  EXPECT_EQ(layout.show, 0);
  EXPECT_EQ(layout.fontSize, FONT_SMALL);
  EXPECT_EQ(layout.color, 0xFFFFFF);
  EXPECT_EQ(layout.transparency, GetParam().transparency);
  EXPECT_EQ(layout.x, 0);
  EXPECT_EQ(layout.y, 0);
  EXPECT_EQ(layout.anchor, ANCHOR_LEFT);
  // Starts at a value other than the expected 0, so the check fails if GetParam leaves the
  // variable unwritten.
  std::int32_t duration = 7;
  EXPECT_EQ(processor_->GetParam(PARAM_DURATION, &duration), 0);
  EXPECT_EQ(duration, 0);
  const BoundsRecord bounds = ReadBounds();
  ASSERT_NE(bounds.surfaceInfo, nullptr);
  EXPECT_EQ(bounds.visible, 0);
  EXPECT_EQ(bounds.surfaceInfo->surface, nullptr);
  EXPECT_EQ(bounds.surfaceInfo->format, 21);
  EXPECT_EQ(bounds.surfaceInfo->alpha, 1.0F);
  EXPECT_EQ(canvases_.state.draws.size(), 0u);  // nothing rendered before a parameter
}

TEST_P(TextOverlayState, NullRecordsAndUnhandledCodes) {
  // The null check comes before the code is looked at: even 0x12345, which no overlay handles,
  // gives E_POINTER and not 1.
  for (std::uint32_t code : {PARAM_CONTENT, PARAM_DURATION, PARAM_LAYOUT, PARAM_DEVICE,
                             PARAM_BOUNDS, PARAM_LOCK, PARAM_STYLE, 0x12345u}) {
    EXPECT_EQ(processor_->SetParam(code, nullptr), E_POINTER) << code;
    EXPECT_EQ(processor_->GetParam(code, nullptr), E_POINTER) << code;
  }
  // Zeroed storage that only has to be non-null, so that the result depends on the code alone. The
  // codes below are refused in one direction: bounds and lock can be read but not set, while
  // content and the time source can be set but not read.
  std::int64_t record[8] = {};
  for (std::uint32_t code : {PARAM_BOUNDS, PARAM_LOCK, PARAM_MANAGER, 0x12345u}) {
    EXPECT_EQ(processor_->SetParam(code, record), 1) << code;
  }
  for (std::uint32_t code : {PARAM_CONTENT, PARAM_DEVICE, PARAM_TIME_SOURCE, 0x12345u}) {
    EXPECT_EQ(processor_->GetParam(code, record), 1) << code;
  }
  // None of the refused calls above may have shown the overlay.
  EXPECT_EQ(ReadLayout().show, 0);
}

// A record that asks to show but carries an unknown anchor or size selector returns 1 and takes
// effect only in `show`. Position, colour, transparency, anchor and size stay as they were, and no
// rendering takes place.
TEST_P(TextOverlayState, RejectedAnchorsAndSelectorsOnlyShow) {
  struct Case {
    std::int32_t anchor;
    std::int32_t selector;
  };
  const Case cases[] = {{0, FONT_SMALL},
                        {0x20000004, FONT_LARGE},
                        {-1, FONT_SMALL},
                        {ANCHOR_LEFT, 0},
                        {ANCHOR_RIGHT, 0x20000002},
                        {ANCHOR_CENTER, -1},
                        {0, 0}};
  // The layout and the style record must refuse the same values in the same way, so each case runs
  // through both.
  for (const bool style : {false, true}) {
    for (const Case& c : cases) {
      processor_->SetFrameSize(640, 480);
      // A valid baseline that differs from the refused record in x, y, colour and transparency, so
      // that a field taken over by mistake shows up below.
      ASSERT_EQ(SetLayout(Layout(10, 20, ANCHOR_CENTER, FONT_LARGE, 30)), 0);
      ASSERT_EQ(SetDuration(0), 0);
      // Counted after the baseline has rendered, so that a further draw can come only from the
      // refused record.
      const std::size_t draws = canvases_.state.draws.size();
      std::int32_t result = 0;
      if (style) {
        TextStyle record{0, 1, c.selector, 0x00FF00, 0, 1, 2, c.anchor, nullptr};
        result = processor_->SetParam(PARAM_STYLE, &record);
      } else {
        OverlayLayout record{1, c.selector, 0x00FF00, 0, 1, 2, c.anchor};
        result = processor_->SetParam(PARAM_LAYOUT, &record);
      }
      EXPECT_EQ(result, 1) << style << " " << c.anchor << " " << c.selector;
      const OverlayLayout layout = ReadLayout();
      EXPECT_EQ(layout.show, 1);
      EXPECT_EQ(layout.anchor, ANCHOR_CENTER);
      EXPECT_EQ(layout.fontSize, FONT_LARGE);
      EXPECT_EQ(layout.x, 10);
      EXPECT_EQ(layout.transparency, 30);
      EXPECT_EQ(layout.color, 0x0000FF);
      EXPECT_EQ(canvases_.state.draws.size(), draws);  // nothing rendered
      // Shown without a duration: the first expiry test hides it again.
      EXPECT_EQ(ReadBounds().visible, 0);
      EXPECT_EQ(ReadLayout().show, 0);
    }
  }
}

TEST_P(TextOverlayState, TransparencyAbove100IsStoredAs100) {
  struct Case {
    std::int32_t given;
    std::int32_t stored;
  };
  // -1 belongs with the values above 100 because it counts as unsigned: as a 32-bit value it is
  // 4294967295, which is stored as 100. The style record carries the same number after the cast
  // below.
  const Case cases[] = {{150, 100}, {-1, 100}, {101, 100}, {100, 100}, {0, 0}, {57, 57}};
  processor_->SetFrameSize(320, 240);
  for (const Case& c : cases) {
    ASSERT_EQ(SetLayout(Layout(0, 0, ANCHOR_LEFT, FONT_SMALL, c.given)), 0);
    EXPECT_EQ(ReadLayout().transparency, c.stored) << c.given;
    TextStyle style{0, 1, FONT_SMALL,  0,      static_cast<std::uint32_t>(c.given),
                    0, 0, ANCHOR_LEFT, nullptr};
    ASSERT_EQ(processor_->SetParam(PARAM_STYLE, &style), 0);
    TextStyle read{};
    // A marker that must survive the read, since GetParam leaves this member alone.
    read.reserved = 0x5A5A;
    ASSERT_EQ(processor_->GetParam(PARAM_STYLE, &read), 0);
    EXPECT_EQ(read.transparency, static_cast<std::uint32_t>(c.stored)) << c.given;
    EXPECT_EQ(read.reserved, 0x5A5A);  // not written
  }
}

TEST_P(TextOverlayState, ShowZeroHidesWithoutRendering) {
  ShowAt(10, 10);
  const std::size_t draws = canvases_.state.draws.size();
  // With `show` set to 1, the anchor and selector of 0 would make this record fail with 1, as in
  // the test of rejected values. Hiding returns 0 because it looks at `show` first.
  OverlayLayout hide{0, 0, 0, 0, 0, 0, 0};  // the other members are not even checked
  EXPECT_EQ(SetLayout(hide), 0);
  EXPECT_EQ(ReadLayout().show, 0);
  // Hiding also clears the endless duration set by ShowAt, so showing the overlay again needs a
  // new duration.
  std::int32_t duration = 7;
  processor_->GetParam(PARAM_DURATION, &duration);
  EXPECT_EQ(duration, 0);
  EXPECT_EQ(canvases_.state.draws.size(), draws);
  // The position of the last shown layout survives, not the 0 of the hiding record.
  EXPECT_EQ(ReadLayout().x, 10);
}

TEST_P(TextOverlayState, StyleFontIsCopiedAndReturned) {
  platform::FontDescription description{};
  // A negative height asks for a character height of 20 and not a cell height, and it is easy to
  // recognise in the copy.
  description.lfHeight = -20;
  description.lfCharSet = KELVO_DEFAULT_CHARSET;
  KelvoFontHandle host_font = platform::CreateFontFromDescription(description);
  ASSERT_NE(host_font, nullptr);
  processor_->SetFrameSize(640, 480);
  // Sets the large size first, so that the FONT_SMALL in the style below can be seen to be ignored
  // when the style brings a font.
  ASSERT_EQ(SetLayout(Layout(0, 0, ANCHOR_LEFT, FONT_LARGE)), 0);
  TextStyle style{0, 1, FONT_SMALL, 0xFFFFFF, 0, 4, 6, ANCHOR_LEFT, host_font};
  ASSERT_EQ(processor_->SetParam(PARAM_STYLE, &style), 0);
  TextStyle read{};
  ASSERT_EQ(processor_->GetParam(PARAM_STYLE, &read), 0);
  ASSERT_NE(read.font, nullptr);
  EXPECT_NE(read.font, host_font);       // the overlay's own copy
  EXPECT_EQ(read.fontSize, FONT_LARGE);  // the selector from before
  EXPECT_EQ(read.x, 4);
  EXPECT_EQ(read.y, 6);
  EXPECT_EQ(canvases_.state.fonts_selected.back(), read.font);
  platform::FontDescription copied{};
  ASSERT_TRUE(platform::ReadFontDescription(read.font, &copied));
  EXPECT_EQ(copied.lfHeight, -20);
  // The host may delete its font; the copy stays in use.
  platform::DeleteFont(host_font);
  // A new frame size renders again, this time after the host's font is gone, so the font selected
  // must be the overlay's copy.
  processor_->SetFrameSize(320, 240);
  EXPECT_EQ(canvases_.state.fonts_selected.back(), read.font);

  // A style without a font: the size font at the large size is drawn with again.
  TextStyle sized{0, 1, FONT_LARGE, 0xFFFFFF, 0, 4, 6, ANCHOR_LEFT, nullptr};
  ASSERT_EQ(processor_->SetParam(PARAM_STYLE, &sized), 0);
  TextStyle again{};
  ASSERT_EQ(processor_->GetParam(PARAM_STYLE, &again), 0);
  EXPECT_NE(again.font, nullptr);
  EXPECT_NE(again.font, read.font);
  EXPECT_EQ(again.fontSize, FONT_LARGE);
  EXPECT_EQ(canvases_.state.fonts_selected.back(), again.font);
  platform::FontDescription size_font{};
  ASSERT_TRUE(platform::ReadFontDescription(again.font, &size_font));
  EXPECT_LT(size_font.lfHeight, 0);  // a character height from the point size
}

// `source` is the visible part in mask coordinates and `target` the same part in frame
// coordinates, so both have the same size and clipping moves them together.
TEST_P(TextOverlayState, BoundsDescribeTheVisiblePart) {
  ShowAt(100, 50);
  const BoundsRecord bounds = ReadBounds();
  ASSERT_NE(bounds.surfaceInfo, nullptr);
  EXPECT_EQ(bounds.visible, 1);
  const SurfaceInfo& info = *bounds.surfaceInfo;
  const std::int32_t width = canvases_.state.bitmap_width;
  const std::int32_t height = canvases_.state.bitmap_height;
  ASSERT_GT(width, 0);
  EXPECT_EQ(info.source.left, 0);
  EXPECT_EQ(info.source.top, 0);
  EXPECT_EQ(info.source.right, width);
  EXPECT_EQ(info.source.bottom, height);
  EXPECT_EQ(info.target.left, 100);
  EXPECT_EQ(info.target.top, 50);
  EXPECT_EQ(info.target.right, 100 + width);
  EXPECT_EQ(info.target.bottom, 50 + height);
  KelvoLockObject* lock = nullptr;
  ASSERT_EQ(processor_->GetParam(PARAM_LOCK, &lock), 0);
  EXPECT_NE(lock, nullptr);
  // The bounds carry the same lock object that PARAM_LOCK hands out, so a host holding either
  // pointer takes the same lock.
  EXPECT_EQ(info.lock, lock);

  // Clipped at the top-left corner: the visible part starts inside the mask.
  ASSERT_EQ(SetLayout(Layout(-16, -3)), 0);
  const BoundsRecord clipped = ReadBounds();
  // At x = -16 the first 16 mask columns lie left of the frame, so the source starts at 16 and the
  // target at 0; y = -3 cuts 3 rows in the same way.
  EXPECT_EQ(clipped.surfaceInfo->source.left, 16);
  EXPECT_EQ(clipped.surfaceInfo->source.top, 3);
  EXPECT_EQ(clipped.surfaceInfo->target.left, 0);
  EXPECT_EQ(clipped.surfaceInfo->target.top, 0);

  // Time up: the bounds read hides the overlay first.
  ASSERT_EQ(SetDuration(2), 0);
  // Exactly the duration, not more: the overlay is already over when 2 of 2 seconds have passed.
  time_.AdvanceSeconds(2);
  EXPECT_EQ(ReadBounds().visible, 0);
  EXPECT_EQ(ReadLayout().show, 0);
}

// Every pixel of the visible rectangle is either the text colour (red) or the opaque box;
// everything else of the frame keeps its bytes.
TEST_P(TextOverlayState, ProcessBlendsInsideTheVisibleRectangleOnly) {
  ShowAt(40, 30);
  const SurfaceInfo& info = *ReadBounds().surfaceInfo;
  // Eight bytes of padding after the 1280 bytes of pixels, so a blend that took the row length for
  // the stride would land in the wrong place.
  const std::int32_t stride = 640 * 2 + 8;
  std::vector<std::uint8_t> frame(static_cast<std::size_t>(stride) * 480);
  for (std::size_t i = 0; i < frame.size(); ++i) {
    // Since 37 is odd, the values run through all 256 bytes before they repeat, so a stray write
    // or a shifted row is unlikely to go unseen.
    frame[i] = static_cast<std::uint8_t>(i * 37 + 11);
  }
  const std::vector<std::uint8_t> original = frame;
  EXPECT_EQ(processor_->Process(frame.data(), nullptr, stride, 0), 0);
  int glyph_pixels = 0;
  for (std::int32_t y = 0; y < 480; ++y) {
    for (std::int32_t x = 0; x < 640; ++x) {
      // Two bytes a pixel: luma, then U on even columns and V on odd ones.
      const std::size_t at = static_cast<std::size_t>(y) * stride + 2 * x;
      const bool inside = x >= info.target.left && x < info.target.right && y >= info.target.top &&
                          y < info.target.bottom;
      if (!inside) {
        ASSERT_EQ(frame[at], original[at]) << x << "," << y;
        ASSERT_EQ(frame[at + 1], original[at + 1]) << x << "," << y;
        continue;
      }
      // Red by the default conversion is Y 76, U 85, V 255, and black is 0, 128, 128. Each pixel
      // writes its own chroma byte, so at a glyph's edge one pixel of a pair can be red and the
      // other box, and both still match here.
      const bool red = frame[at] == 76 && frame[at + 1] == (x % 2 == 0 ? 85 : 255);
      const bool box = frame[at] == 0 && frame[at + 1] == 128;
      ASSERT_TRUE(red || box) << x << "," << y;
      glyph_pixels += red ? 1 : 0;
    }
  }
  // Without this, a plain box with no text in it would pass the loop above.
  EXPECT_GT(glyph_pixels, 0);
  for (std::int32_t y = 0; y < 480; ++y) {  // row padding untouched
    const std::size_t pad = static_cast<std::size_t>(y) * stride + 1280;
    ASSERT_EQ(std::memcmp(&frame[pad], &original[pad], 8), 0);
  }
}

// The mask is placed on a valid frame first, so the bad sizes arrive while a placement is still
// held and Process has to check the frame itself.
TEST_P(TextOverlayState, NothingIsDrawnIntoAFrameOfNoRowsOrColumns) {
  ShowAt(0, 0);
  struct Case {
    std::int32_t width, height, stride;
  };
  for (const Case& c : {Case{64, 0, 136}, Case{0, 18, 8}, Case{-640, 480, 8}, Case{64, -2, 136}}) {
    processor_->SetFrameSize(c.width, c.height);
    std::vector<std::uint8_t> frame(136, 0x33);
    processor_->Process(frame.data(), nullptr, c.stride, 0);
    EXPECT_EQ(frame, std::vector<std::uint8_t>(136, 0x33)) << c.width << "x" << c.height;
  }
}

// A row of 640 pixels needs 1280 bytes. A stride of 1000 would make rows overlap and a negative
// one would lead out of the buffer, so Process leaves the frame alone for both.
TEST_P(TextOverlayState, RowsShorterThanTheFrameAreNotDrawn) {
  ShowAt(0, 0);
  std::vector<std::uint8_t> frame(640 * 480 * 2, 0x33);
  processor_->Process(frame.data(), nullptr, 1000, 0);
  processor_->Process(frame.data(), nullptr, -1280, 0);
  EXPECT_EQ(frame, std::vector<std::uint8_t>(640 * 480 * 2, 0x33));
}

// Follows one failure through three stages: the layout call returns 1, Process reports the status
// where the overlay type does so, and the next successful rendering clears it.
TEST_P(TextOverlayState, EachRenderingFailureIsReported) {
  struct Case {
    const char* name;
    void (*fail)(testing::FakeCanvasState&);
    std::uint32_t status;
  };
  const Case cases[] = {
      {"context", [](testing::FakeCanvasState& s) { s.fail_context = true; }, RENDER_NO_DC},
      {"bitmap", [](testing::FakeCanvasState& s) { s.fail_bitmap = true; }, RENDER_NO_BITMAP},
      {"draw", [](testing::FakeCanvasState& s) { s.fail_draw = true; }, RENDER_DRAW_FAILED},
      {"read", [](testing::FakeCanvasState& s) { s.fail_read = true; }, RENDER_READ_FAILED},
      {"memory", [](testing::FakeCanvasState& s) { s.char_width = 1 << 28; }, RENDER_NO_MEMORY},
  };
  for (const Case& c : cases) {
    std::int32_t code = GetParam().type;
    // The canvases outlive the overlay: the canvas it keeps reports to them when destroyed.
    FakeTextCanvasFactory canvases;
    // A new overlay for each case, so that no context, mask or status is left over from the case
    // before.
    std::unique_ptr<CKelvoBaseVideoProcessor> fresh(CreateVideoProcessor(&code));
    dynamic_cast<TextOverlayBase*>(fresh.get())->SetCanvasFactory(&canvases);
    KelvoTimeSource source = time_.record();
    fresh->SetParam(PARAM_TIME_SOURCE, &source);
    std::int32_t endless = DURATION_ENDLESS;
    fresh->SetParam(PARAM_DURATION, &endless);
    OverlayLayout layout = Layout(0, 0);
    // The clock and the countdown keep the context of their first rendering, so only that
    // one can lack it; then nothing is placed and Process returns 0.
    const bool first = c.status == RENDER_NO_DC;
    // The context failure is switched on before the first rendering, which SetFrameSize can
    // already trigger; the others start after a good one, so that a mask is placed when they
    // strike.
    if (first) {
      c.fail(canvases.state);
    }
    fresh->SetFrameSize(640, 480);
    EXPECT_EQ(fresh->SetParam(PARAM_LAYOUT, &layout), first ? 1 : 0) << c.name;
    if (!first) {
      c.fail(canvases.state);
    }
    layout.x = 2;
    EXPECT_EQ(fresh->SetParam(PARAM_LAYOUT, &layout), 1) << c.name;
    std::vector<std::uint8_t> frame(640 * 480 * 2, 0x33);
    // For the draw case the clock and the countdown return RENDER_DRAW_FAILED and the static text
    // returns 0. In the context case nothing was ever placed, so all three return 0.
    const std::int32_t expected =
        GetParam().reports_status && !first ? static_cast<std::int32_t>(c.status) : 0;
    EXPECT_EQ(fresh->Process(frame.data(), nullptr, 1280, 0), expected) << c.name;
    // Reporting the status does not use it up: it stays until a rendering succeeds.
    EXPECT_EQ(fresh->Process(frame.data(), nullptr, 1280, 0), expected) << c.name;

    // Replacing the whole state clears the failure flag and the huge character width together,
    // along with the recorded draws.
    canvases.state = testing::FakeCanvasState{};
    layout.x = 4;
    EXPECT_EQ(fresh->SetParam(PARAM_LAYOUT, &layout), 0) << c.name;
    EXPECT_EQ(fresh->Process(frame.data(), nullptr, 1280, 0), 0) << c.name;
    BoundsRecord bounds{};
    fresh->GetParam(PARAM_BOUNDS, &bounds);
    EXPECT_EQ(bounds.visible, 1) << c.name;
  }
}

// A mask too large to hold is refused; the mask held before stays, and the frame is drawn
// only where that mask lies, however far the new placement reaches.
TEST_P(TextOverlayState, AnOversizedRenderingDrawsOnlyTheMaskHeld) {
  ShowAt(2, 2);
  // Copied by value, so that the rectangle stays that of the mask held whatever the next rendering
  // does to the overlay's own record.
  const KelvoRect before = ReadBounds().surfaceInfo->target;
  canvases_.state.char_width = 1 << 28;
  EXPECT_EQ(SetLayout(Layout(0, 0)), 1);
  std::vector<std::uint8_t> frame(640 * 480 * 2, 0x33);
  // The result is not checked because it differs by type: the clock and the countdown report the
  // failure here.
  processor_->Process(frame.data(), nullptr, 1280, 0);
  for (std::int32_t y = 0; y < 480; ++y) {
    for (std::int32_t x = 0; x < 640; ++x) {
      // The mask held was placed at (2, 2) and the refused layout moves to (0, 0). The rectangle
      // covers both places, so the test does not depend on which of them is drawn.
      const bool inside =
          x >= before.left - 2 && x < before.right && y >= before.top - 2 && y < before.bottom;
      if (!inside) {
        ASSERT_EQ(frame[static_cast<std::size_t>(y) * 1280 + 2 * x], 0x33) << x << "," << y;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Overlays, TextOverlayState, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind>& kind) {
                           // Names the runs after the overlay, as in
                           // `Overlays/TextOverlayState.<test>/Clock`. The test library needs
                           // these names to be unique and free of spaces.
                           return std::string(kind.param.name);
                         });

}  // namespace
}  // namespace kelvo::text
