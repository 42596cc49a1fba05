/*
 * Checks how the static text overlay takes its content and turns it into a drawn box. Text given
 * through PARAM_CONTENT is cut to its limit, stored and then rendered with a trailing space; most
 * tests read the result back from the draws the fake canvas recorded. The canvas factory has to be
 * set before the frame size, since setting the size already renders the default text. The last
 * test uses the platform's canvas instead and compares the reported bounds with the bytes changed
 * in a frame.
 */
#include "text/text_overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "support/fake_text_canvas.h"
#include "support/wide_text.h"

namespace kelvo::text {
namespace {

using kelvo::testing::FakeTextCanvasFactory;

// Without the terminator the vector ends right after its last unit, which lets a test check that
// the overlay stops reading at its limit instead of searching on for a 0.
std::vector<KelvoWideChar> Units(std::size_t count, KelvoWideChar unit, bool terminated) {
  std::vector<KelvoWideChar> units(count, unit);
  if (terminated) {
    units.push_back(0);
  }
  return units;
}

class TextOverlay : public ::testing::Test {
 protected:
  void SetUp() override {
    text_.SetCanvasFactory(&canvases_);
    text_.SetFrameSize(640, 480);
  }
  std::int32_t SetText(const std::vector<KelvoWideChar>& units) {
    return text_.SetParam(PARAM_CONTENT, const_cast<KelvoWideChar*>(units.data()));
  }

  // Declared before the overlay, so that it is destroyed after the overlay that draws on it.
  FakeTextCanvasFactory canvases_;
  CKelvoOverlayText text_;
};

TEST_F(TextOverlay, DrawsTheTextWithATrailingSpaceAtTheMargin) {
  EXPECT_EQ(canvases_.state.draws.back().text,
            KELVO_WIDE("Quenlo! "));  // the default, at SetFrameSize
  const std::vector<KelvoWideChar> hello = {'H', 'i', 0};
  EXPECT_EQ(SetText(hello), 0);
  const auto& draw = canvases_.state.draws.back();
  // The space is drawn but not measured: the two letters alone give the 14 in the sizes below.
  EXPECT_EQ(draw.text, KELVO_WIDE("Hi "));
  EXPECT_FALSE(draw.narrow);
  // cx 14: W = 26 rounded down to 24, M = 5.
  EXPECT_EQ(draw.x, 5);
  EXPECT_EQ(canvases_.state.bitmap_width, 24);
  EXPECT_EQ(canvases_.state.contexts_alive, 0);  // context and bitmap made for each rendering
}

TEST_F(TextOverlay, LongTextsAreCutTo259Units) {
  struct Case {
    std::size_t length;
    bool terminated;
    std::size_t stored;
  };
  // 259 units are the most that fit, and 260 is the first length to be cut. The unterminated 260
  // must be cut without a look at a 261st unit.
  const Case cases[] = {{0, true, 0},     {259, true, 259},  {260, true, 259},
                        {300, true, 259}, {260, false, 259}, {1000, true, 259}};
  for (const Case& c : cases) {
    EXPECT_EQ(SetText(Units(c.length, 'x', c.terminated)), 0) << c.length;
    EXPECT_EQ(text_.text().size(), c.stored) << c.length;
    // One more than stored, for the trailing space added when drawing.
    EXPECT_EQ(canvases_.state.draws.back().text.size(), c.stored + 1) << c.length;
  }
}

TEST_F(TextOverlay, ACutKeepsNoHalfOfASurrogatePair) {
  std::vector<KelvoWideChar> units = Units(258, 'x', false);
  // The high half is unit 259, the last one a plain cut would keep, and the low half is unit 260.
  // Keeping the high half alone would leave a broken character, so the cut goes back to 258.
  units.push_back(0xD83D);  // the pair U+1F600 across the cut
  units.push_back(0xDE00);
  units.push_back(0);
  EXPECT_EQ(SetText(units), 0);
  EXPECT_EQ(text_.text().size(), 258u);
  // An unpaired surrogate that is not cut stays as given.
  const std::vector<KelvoWideChar> lone = {'a', 0xD800, 'b', 0xDC00, 0};
  EXPECT_EQ(SetText(lone), 0);
  EXPECT_EQ(text_.text(), platform::WideText(lone.data(), 4));
}

TEST_F(TextOverlay, AFailedRenderingKeepsTheNewText) {
  canvases_.state.fail_draw = true;
  const std::vector<KelvoWideChar> hello = {'H', 'i', 0};
  // The text is stored before it is rendered, so the call returns 1 although the new content has
  // been taken over.
  EXPECT_EQ(SetText(hello), 1);
  EXPECT_EQ(text_.text(), platform::WideText(hello.data(), 2));
  EXPECT_EQ(canvases_.state.contexts_alive, 0);
  std::vector<std::uint8_t> frame(640 * 480 * 2);
  EXPECT_EQ(text_.Process(frame.data(), nullptr, 1280, 0), 0);
  canvases_.state.fail_draw = false;
  // No content is set again: the new frame size alone renders the stored text.
  text_.SetFrameSize(320, 240);
  EXPECT_EQ(canvases_.state.draws.back().text, KELVO_WIDE("Hi "));
}

TEST_F(TextOverlay, ContentBeforeAnyFrameSizeRendersButPlacesNothing) {
  // Needs an overlay of its own, since the fixture's has already been given a frame size.
  FakeTextCanvasFactory canvases;
  CKelvoOverlayText text;
  text.SetCanvasFactory(&canvases);
  const std::vector<KelvoWideChar> hello = {'H', 'i', 0};
  EXPECT_EQ(text.SetParam(PARAM_CONTENT, const_cast<KelvoWideChar*>(hello.data())), 0);
  EXPECT_EQ(canvases.state.fonts_selected.back(), nullptr);  // the context's default font
  BoundsRecord bounds{};
  text.GetParam(PARAM_BOUNDS, &bounds);
  EXPECT_EQ(bounds.surfaceInfo->target.right, 0);
  text.SetFrameSize(640, 480);
  // The size font depends on the frame width, so it exists only once a frame size is known.
  EXPECT_NE(canvases.state.fonts_selected.back(), nullptr);
}

// With the platform's own canvas: the empty text's box is 12 pixels wide and one cell plus 2
// rows high, as high as a text's box in the same font (GDI may measure "" as 0 x 0).
TEST(TextOverlayOnThePlatformCanvas, TheEmptyTextHasABoxOneCellHigh) {
  constexpr std::int32_t kWidth = 320;
  constexpr std::int32_t kHeight = 240;
  struct Drawn {
    KelvoRect target;
    KelvoRect changed;  // the bytes Process changed, as pixels (right and bottom exclusive)
  };
  // Sets no canvas factory, so the overlay draws with the platform's own canvas and fonts.
  const auto draw = [&](const std::vector<KelvoWideChar>& units) {
    CKelvoOverlayText text;
    text.SetFrameSize(kWidth, kHeight);
    OverlayLayout layout{1, FONT_SMALL, 0xFFFFFF, 0, 40, 30, ANCHOR_LEFT};
    EXPECT_EQ(text.SetParam(PARAM_LAYOUT, &layout), 0);
    std::int32_t endless = DURATION_ENDLESS;
    EXPECT_EQ(text.SetParam(PARAM_DURATION, &endless), 0);
    EXPECT_EQ(text.SetParam(PARAM_CONTENT, const_cast<KelvoWideChar*>(units.data())), 0);
    BoundsRecord bounds{};
    EXPECT_EQ(text.GetParam(PARAM_BOUNDS, &bounds), 0);
    // Neither white text (luma 255) nor the black box (luma 0) can produce a luma of 0x80, so
    // every pixel drawn counts as changed.
    std::vector<std::uint8_t> frame(std::size_t{2} * kWidth * kHeight, 0x80);
    EXPECT_EQ(text.Process(frame.data(), nullptr, 2 * kWidth, 0), 0);
    // `changed` starts inside out, with left and top at the frame's far edges and right and bottom
    // at 0. A first changed pixel at (40, 30) turns it into {40, 30, 41, 31}, and if nothing is
    // drawn the checks on it fail.
    Drawn drawn{bounds.surfaceInfo->target, {kWidth, kHeight, 0, 0}};
    for (std::int32_t y = 0; y < kHeight; ++y) {
      for (std::int32_t x = 0; x < kWidth; ++x) {
        const std::size_t at = 2 * (static_cast<std::size_t>(y) * kWidth + x);
        if (frame[at] != 0x80 || frame[at + 1] != 0x80) {
          drawn.changed = {std::min(drawn.changed.left, x), std::min(drawn.changed.top, y),
                           std::max(drawn.changed.right, x + 1),
                           std::max(drawn.changed.bottom, y + 1)};
        }
      }
    }
    return drawn;
  };
  const Drawn empty = draw({0});
  const Drawn letter = draw({'W', 0});
  // The letter serves as the measure because the real font's cell height depends on the platform.
  const std::int32_t cell_rows = letter.target.bottom - letter.target.top;
  EXPECT_GT(cell_rows, 2 + 8);  // a small font's cell and the 2 rows
  EXPECT_EQ(empty.target.right - empty.target.left, 12);
  EXPECT_EQ(empty.target.bottom - empty.target.top, cell_rows);
  // The bytes written must cover the reported target exactly: columns 40 to 51, and as many rows
  // from 30 on as the letter's box has.
  EXPECT_EQ(empty.changed.left, 40);
  EXPECT_EQ(empty.changed.top, 30);
  EXPECT_EQ(empty.changed.right, 40 + 12);
  EXPECT_EQ(empty.changed.bottom, 30 + cell_rows);
}

}  // namespace
}  // namespace kelvo::text
