#include "text/text_raster.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/fake_text_canvas.h"
#include "support/wide_text.h"

namespace kelvo::text {
namespace {

constexpr std::uint32_t kFrameWidth = 640;
constexpr std::uint32_t kFrameHeight = 480;

// A raster on a fake canvas, on a 640 x 480 frame at (100, 20).
class TextRasterTest : public ::testing::Test {
 protected:
  // With keep_canvas false the context and the bitmap last for one rendering; KeptCanvasTest
  // passes true to hold on to them.
  explicit TextRasterTest(bool keep_canvas = false) : raster_(RasterOptions{keep_canvas}) {
    raster_.SetCanvasFactory(&factory_);
    raster_.settings.frame_width = kFrameWidth;
    raster_.settings.frame_height = kFrameHeight;
    raster_.settings.x = 100;
    raster_.settings.y = 20;
  }

  // Takes a row counted from the top, while the mask stores its lowest row first and the leftmost
  // pixel of a byte in the highest bit. In a mask 18 rows high, row 1 and column 10 are found in
  // stored row 16, byte 1, bit 5.
  bool MaskPixel(std::int32_t row, std::int32_t column) const {
    const TextMask mask = raster_.mask();
    const std::uint8_t byte = mask.bits[(mask.height - 1 - row) * mask.stride + column / 8];
    return ((byte >> (7 - column % 8)) & 1) != 0;
  }

  // Declared before raster_, which is given its address and must therefore be destroyed first.
  testing::FakeTextCanvasFactory factory_;
  TextRaster raster_;
};

class KeptCanvasTest : public TextRasterTest {
 protected:
  KeptCanvasTest() : TextRasterTest(true) {}
};

TEST_F(TextRasterTest, RendersTheMaskOfTheDocumentedGeometry) {
  // Two characters of 7 pixels measure 14, without the trailing space, and 16 rows plus 2 give the
  // mask height of 18.
  factory_.state.char_width = 7;
  factory_.state.cell_height = 16;
  ASSERT_EQ(RenderStatus::kOk, raster_.RenderTextMask(WideLine(KELVO_WIDE("ab"))));

  const auto geometry = SingleLineGeometry({14, 16});
  ASSERT_TRUE(geometry.has_value());
  const TextMask mask = raster_.mask();
  EXPECT_EQ(geometry->width, mask.width);
  EXPECT_EQ(18, mask.height);
  EXPECT_EQ(platform::MaskStride(mask.width), mask.stride);
  // Drawn with its trailing space at (M, 0) into a bitmap of the mask's size.
  ASSERT_EQ(1u, factory_.state.draws.size());
  EXPECT_EQ(geometry->margin, factory_.state.draws[0].x);
  EXPECT_EQ(KELVO_WIDE("ab "), factory_.state.draws[0].text);
  EXPECT_EQ(mask.width, factory_.state.bitmap_width);
  EXPECT_EQ(mask.height, factory_.state.bitmap_height);
  // The fake sets columns 1 to 5 of each cell, rows 1 to 14: read back bottom-up.
  const std::int32_t m = geometry->margin;
  // The first cell starts at column m and the second at m + 7. Columns m + 6 and m + 7 between the
  // letters therefore stay clear, and m + 8 is set again.
  EXPECT_FALSE(MaskPixel(1, m));
  EXPECT_TRUE(MaskPixel(1, m + 1));
  EXPECT_TRUE(MaskPixel(14, m + 5));
  EXPECT_FALSE(MaskPixel(15, m + 5));
  EXPECT_FALSE(MaskPixel(1, m + 6));
  EXPECT_TRUE(MaskPixel(1, m + 8));

  const Placement& placement = raster_.placement();
  EXPECT_EQ(1, placement.placed);
  EXPECT_EQ(100, placement.target_x);
  EXPECT_EQ(20, placement.target_y);
  EXPECT_EQ(mask.width, placement.visible_width);
  // The font in use was selected and put back; the context and bitmap are gone again.
  EXPECT_EQ(1u, factory_.state.fonts_selected.size());
  EXPECT_EQ(1, factory_.state.fonts_restored);
  EXPECT_EQ(0, factory_.state.contexts_alive);
}

TEST_F(TextRasterTest, EachFailureHasItsOwnStatusAndPutsTheFontBack) {
  struct Case {
    const char* name = nullptr;
    // Names the flag of the double to set, so one loop can spoil a different step in each round.
    bool testing::FakeCanvasState::*failure = nullptr;
    RenderStatus status = RenderStatus::kOk;
  };
  const Case cases[] = {
      {"measuring", &testing::FakeCanvasState::fail_measure, RenderStatus::kDrawFailed},
      {"bitmap", &testing::FakeCanvasState::fail_bitmap, RenderStatus::kNoBitmap},
      {"drawing", &testing::FakeCanvasState::fail_draw, RenderStatus::kDrawFailed},
      {"read-back", &testing::FakeCanvasState::fail_read, RenderStatus::kReadFailed},
  };
  for (const Case& c : cases) {
    // A new factory and raster in each round keep the counters at the one rendering under test.
    testing::FakeTextCanvasFactory factory;
    TextRaster raster;
    raster.SetCanvasFactory(&factory);
    factory.state.*c.failure = true;
    EXPECT_EQ(c.status, raster.RenderTextMask(WideLine(KELVO_WIDE("abc")))) << c.name;
    EXPECT_EQ(1, factory.state.fonts_restored) << c.name;
    EXPECT_EQ(0, factory.state.contexts_alive) << c.name;
  }
  // With no context there is no font to put back, so this case cannot share the expectations of
  // the table.
  factory_.state.fail_context = true;
  EXPECT_EQ(RenderStatus::kNoContext, raster_.RenderTextMask(WideLine(KELVO_WIDE("abc"))));
  EXPECT_EQ(static_cast<std::uint32_t>(RenderStatus::kNoContext), RENDER_NO_DC);
}

TEST_F(TextRasterTest, AMaskThatCannotBeHeldLeavesNoMask) {
  ASSERT_EQ(RenderStatus::kOk, raster_.RenderTextMask(WideLine(KELVO_WIDE("abc"))));
  ASSERT_TRUE(raster_.has_mask());
  // 2^30 pixels a character: stride x height is beyond 32 bits.
  factory_.state.char_width = 1 << 28;
  factory_.state.cell_height = 1 << 10;
  EXPECT_EQ(RenderStatus::kNoMemory, raster_.RenderTextMask(WideLine(KELVO_WIDE("abc"))));
  // Three characters of 2^20 pixels take 393216 bytes a row at one bit a pixel. Times 8192 rows
  // that is 3221225472 bytes, above the signed 32-bit limit of 2147483647, although neither side
  // comes near it alone.
  factory_.state.char_width = 1 << 20;
  factory_.state.cell_height = 1 << 13;
  EXPECT_EQ(RenderStatus::kNoMemory, raster_.RenderTextMask(NarrowLine("abc")));
  // The good mask of the first rendering is gone as well, and blending without a mask has to leave
  // the frame as it was.
  EXPECT_FALSE(raster_.has_mask());
  std::vector<std::uint8_t> frame(kFrameWidth * 2 * kFrameHeight, 9);
  raster_.BlendMask(frame.data(), kFrameWidth * 2);
  EXPECT_EQ(std::vector<std::uint8_t>(frame.size(), 9), frame);
}

// Masks beyond the bounds (a host font of 20 000 pixels, a size font from a frame millions
// of pixels wide) are refused once measured, before a bitmap is made or anything drawn; masks
// at the bounds are drawn.
TEST_F(TextRasterTest, MasksBeyondTheBoundsAreRefusedBeforeAnythingIsDrawn) {
  struct Case {
    std::int32_t char_width = 0;
    std::int32_t cell_height = 0;
    RenderStatus status = RenderStatus::kOk;
  };
  // "abc" measures three cells; the mask is about 12 columns wider and 2 rows higher.
  const Case cases[] = {
      {7, kMaxMaskHeight - 2, RenderStatus::kOk},
      {7, kMaxMaskHeight - 1, RenderStatus::kNoMemory},
      {7, 23000, RenderStatus::kNoMemory},
      {21000, 14, RenderStatus::kOk},
      {22000, 14, RenderStatus::kNoMemory},
      // Within both sides but over the pixels: 63 040 x 8192 is about 2^29.
      {21000, 8190, RenderStatus::kNoMemory},
  };
  for (const Case& c : cases) {
    factory_.state.char_width = c.char_width;
    factory_.state.cell_height = c.cell_height;
    const int bitmaps = factory_.state.bitmaps_made;
    const std::size_t draws = factory_.state.draws.size();
    EXPECT_EQ(c.status, raster_.RenderTextMask(WideLine(KELVO_WIDE("abc"))))
        << c.char_width << " x " << c.cell_height;
    if (c.status != RenderStatus::kOk) {
      EXPECT_EQ(bitmaps, factory_.state.bitmaps_made);
      EXPECT_EQ(draws, factory_.state.draws.size());
    }
  }
}

// The same with the platform's own canvas and a real host font of 20 000 pixels.
TEST(TextRasterBounds, AHostFontOfTwentyThousandPixelsIsRefused) {
  TextRaster raster;
  raster.settings.frame_width = kFrameWidth;
  raster.settings.frame_height = kFrameHeight;
  platform::FontDescription description = PointFontDescription(140);
  description.lfHeight = -20000;
  const platform::FontPtr huge(platform::CreateFontFromDescription(description));
  ASSERT_NE(nullptr, huge);
  ASSERT_TRUE(raster.CopyStyleFont(huge.get()));
  EXPECT_EQ(RenderStatus::kNoMemory, raster.RenderTextMask(WideLine(KELVO_WIDE("00:00:00"))));
  EXPECT_FALSE(raster.has_mask());
  description.lfHeight = -40;
  const platform::FontPtr sound(platform::CreateFontFromDescription(description));
  ASSERT_TRUE(raster.CopyStyleFont(sound.get()));
  EXPECT_EQ(RenderStatus::kOk, raster.RenderTextMask(WideLine(KELVO_WIDE("00:00:00"))));
}

TEST_F(TextRasterTest, AFailedRenderingNeverReadsOrWritesBeyondTheMaskHeld) {
  raster_.settings.x = 0;
  raster_.settings.y = 0;
  raster_.settings.transparency = 0;
  ASSERT_EQ(RenderStatus::kOk, raster_.RenderTextMask(WideLine(KELVO_WIDE("a"))));
  const TextMask held = raster_.mask();
  // A longer, taller text whose drawing fails: the new placement describes a larger mask.
  factory_.state.fail_draw = true;
  // Eighteen characters against one, in taller cells. Measuring and placing still succeed, so the
  // placement already describes a mask whose bits never arrive.
  factory_.state.cell_height = 40;
  ASSERT_EQ(RenderStatus::kDrawFailed,
            raster_.RenderTextMask(WideLine(KELVO_WIDE("a much longer line"))));
  ASSERT_GT(raster_.placement().visible_width, held.width);
  ASSERT_GT(raster_.placement().visible_height, held.height);
  ASSERT_EQ(held.bits, raster_.mask().bits);

  constexpr std::size_t kStride = kFrameWidth * 2;
  std::vector<std::uint8_t> frame(kStride * kFrameHeight, 9);
  raster_.BlendMask(frame.data(), static_cast<std::ptrdiff_t>(kStride));
  for (std::size_t row = 0; row < kFrameHeight; ++row) {
    for (std::size_t byte = 0; byte < kStride; ++byte) {
      // Two bytes a pixel, counted from the frame's corner, since the raster was moved to (0, 0)
      // above.
      const bool inside = row < static_cast<std::size_t>(held.height) &&
                          byte < 2 * static_cast<std::size_t>(held.width);
      if (!inside) {
        ASSERT_EQ(9, frame[row * kStride + byte]) << row << " " << byte;
      }
    }
  }
  // The opaque box covers all of the held mask.
  EXPECT_EQ(0, frame[0]);
  EXPECT_EQ(128, frame[1]);
  // Given the frame's top-left pixel, the blend finds the placement's own target.
  std::vector<std::uint8_t> again(kStride * kFrameHeight, 9);
  // With the target at (0, 0) both entry points start at the same pixel, so their frames must be
  // equal.
  raster_.BlendMaskIntoFrame(again.data(), static_cast<std::ptrdiff_t>(kStride));
  EXPECT_EQ(frame, again);
}

TEST_F(TextRasterTest, DrawsNothingIntoAFrameThatShrankToNoRows) {
  ASSERT_EQ(RenderStatus::kOk, raster_.RenderTextMask(WideLine(KELVO_WIDE("abc"))));
  ASSERT_EQ(1, raster_.placement().placed);
  // A frame size of 0 keeps the placement (nothing is placed again), but the frame is empty.
  raster_.settings.frame_height = 0;
  ASSERT_EQ(RenderStatus::kOk, raster_.RenderTextMask(WideLine(KELVO_WIDE("abc"))));
  EXPECT_EQ(1, raster_.placement().placed);
  std::vector<std::uint8_t> frame(136, 9);
  // The mask and the placement would still allow drawing, so both ways into the blend must look at
  // the current frame height.
  raster_.BlendMask(frame.data(), 136);
  raster_.BlendMaskIntoFrame(frame.data(), 136);
  EXPECT_EQ(std::vector<std::uint8_t>(136, 9), frame);
}

TEST_F(TextRasterTest, TheColourCacheFollowsTheSettingsAtEachRendering) {
  raster_.settings.text_color = 0x0000FF;
  raster_.settings.transparency = 50;
  EXPECT_EQ(255, raster_.color_cache().text_word[0]);  // white until rendered
  ASSERT_EQ(RenderStatus::kOk, raster_.RenderTextMask(WideLine(KELVO_WIDE("abc"))));
  EXPECT_EQ(76, raster_.color_cache().text_word[0]);
  EXPECT_EQ(128, raster_.color_cache().weight);
  // A failed rendering keeps the cache of the last successful one.
  raster_.settings.transparency = 0;
  // The read-back comes after measuring and drawing, so the old weight of 128 shows that even a
  // rendering which got this far does not touch the cache.
  factory_.state.fail_read = true;
  EXPECT_EQ(RenderStatus::kReadFailed, raster_.RenderTextMask(WideLine(KELVO_WIDE("abc"))));
  EXPECT_EQ(128, raster_.color_cache().weight);
}

TEST_F(KeptCanvasTest, KeepsTheContextAndABitmapOfTheSameSize) {
  ASSERT_EQ(RenderStatus::kOk, raster_.RenderTextMask(NarrowLine("12:00:00")));
  // The same number of characters gives the same mask size, so the bitmap is used again instead of
  // being made anew.
  ASSERT_EQ(RenderStatus::kOk, raster_.RenderTextMask(NarrowLine("12:00:01")));
  EXPECT_EQ(1, factory_.state.contexts_made);
  EXPECT_EQ(1, factory_.state.contexts_alive);
  EXPECT_EQ(1, factory_.state.bitmaps_made);
  EXPECT_TRUE(factory_.state.draws.back().narrow);
  // Another size replaces the bitmap; a released one is made again.
  ASSERT_EQ(RenderStatus::kOk, raster_.RenderTextMask(NarrowLine("1:00:00 PM")));
  EXPECT_EQ(2, factory_.state.bitmaps_made);
  // Releasing the bitmap leaves the context alone, so the next rendering makes a third bitmap on
  // the first context.
  raster_.ReleaseBitmap();
  EXPECT_EQ(1, factory_.state.bitmaps_released);
  ASSERT_EQ(RenderStatus::kOk, raster_.RenderTextMask(NarrowLine("1:00:00 PM")));
  EXPECT_EQ(3, factory_.state.bitmaps_made);
  EXPECT_EQ(1, factory_.state.contexts_made);
  // A failure keeps them too.
  factory_.state.fail_read = true;
  EXPECT_EQ(RenderStatus::kReadFailed, raster_.RenderTextMask(NarrowLine("1:00:00 PM")));
  EXPECT_EQ(1, factory_.state.contexts_alive);
}

TEST_F(TextRasterTest, FontSizesFollowTheFrameWidthAndTheSelector) {
  raster_.settings.frame_width = 1920;
  // A sixth of 1920 is 320 and a quarter is 480. SelectFontSize picks one of the computed sizes,
  // so it has to come second, and an unknown selector leaves the choice as it is.
  raster_.ComputeFontSizes();
  raster_.SelectFontSize(FONT_SMALL);
  EXPECT_EQ(320, raster_.font_size());
  raster_.SelectFontSize(FONT_LARGE);
  EXPECT_EQ(480, raster_.font_size());
  raster_.SelectFontSize(12345);
  EXPECT_EQ(480, raster_.font_size());
}

// Frame widths in the millions ask for fonts taller than any is drawn: the rendering is
// refused before a context is made, and the text comes back once the width is sound again. A
// host's style font is drawn whatever the width.
TEST_F(TextRasterTest, ASizeFontTooTallToDrawIsRefusedAtOnce) {
  ASSERT_EQ(RenderStatus::kOk, raster_.RenderTextMask(WideLine(KELVO_WIDE("abc"))));
  // Both font sizes are too tall at either width. The second width does not fit a signed 32-bit
  // number, so it must be treated as unsigned throughout.
  for (const std::uint32_t width : {2147483647u, 4294967295u}) {
    for (const std::int32_t selector : {FONT_SMALL, FONT_LARGE}) {
      raster_.settings.frame_width = width;
      raster_.ComputeFontSizes();
      raster_.SelectFontSize(selector);
      raster_.RemakeSizeFont();
      // A null font alone is no reason to refuse: the rendering at the start of this test
      // succeeded before a size font was made. The raster has to tell a font never asked for from
      // one turned down.
      EXPECT_EQ(nullptr, raster_.FontInUse());
      const int contexts = factory_.state.contexts_made;
      EXPECT_EQ(RenderStatus::kNoMemory, raster_.RenderTextMask(WideLine(KELVO_WIDE("abc"))));
      EXPECT_FALSE(raster_.has_mask());
      EXPECT_EQ(contexts, factory_.state.contexts_made);
    }
  }
  const platform::FontPtr host_font(platform::CreateFontFromDescription(PointFontDescription(140)));
  // The host's font takes the place of the refused one, so a rendering works at the same frame
  // width; UseSizeFont below brings the refusal back.
  ASSERT_TRUE(raster_.CopyStyleFont(host_font.get()));
  EXPECT_EQ(RenderStatus::kOk, raster_.RenderTextMask(WideLine(KELVO_WIDE("abc"))));
  raster_.UseSizeFont();
  EXPECT_EQ(RenderStatus::kNoMemory, raster_.RenderTextMask(WideLine(KELVO_WIDE("abc"))));
  raster_.settings.frame_width = 1920;
  // The sizes come from the width, the selector picks one, and the font is made from the pick, so
  // the order of these three calls matters.
  raster_.ComputeFontSizes();
  raster_.SelectFontSize(FONT_SMALL);
  raster_.RemakeSizeFont();
  EXPECT_NE(nullptr, raster_.FontInUse());
  EXPECT_EQ(RenderStatus::kOk, raster_.RenderTextMask(WideLine(KELVO_WIDE("abc"))));
  EXPECT_TRUE(raster_.has_mask());
}

TEST_F(TextRasterTest, DrawsWithTheStyleFontCopyOnlyWhileItIsInUse) {
  raster_.SelectFontSize(FONT_SMALL);
  raster_.RemakeSizeFont();
  // Kept for comparison: the copy made below sets this font aside without replacing it, and
  // UseSizeFont must return to the very same handle.
  KelvoFontHandle size_font = raster_.FontInUse();
  ASSERT_NE(nullptr, size_font);
  platform::FontDescription description = PointFontDescription(300);
  const platform::FontPtr host_font(platform::CreateFontFromDescription(description));
  ASSERT_NE(nullptr, host_font);
  ASSERT_TRUE(raster_.CopyStyleFont(host_font.get()));
  KelvoFontHandle copy = raster_.FontInUse();
  EXPECT_NE(size_font, copy);
  EXPECT_NE(host_font.get(), copy);
  platform::FontDescription read{};
  ASSERT_TRUE(platform::ReadFontDescription(copy, &read));
  EXPECT_EQ(description.lfHeight, read.lfHeight);
  ASSERT_EQ(RenderStatus::kOk, raster_.RenderTextMask(WideLine(KELVO_WIDE("abc"))));
  EXPECT_EQ(copy, factory_.state.fonts_selected.back());
  raster_.UseSizeFont();
  EXPECT_EQ(size_font, raster_.FontInUse());
  // A handle that is no font: no copy is held, and no deleted font is ever drawn with.
  EXPECT_FALSE(raster_.CopyStyleFont(nullptr));
  EXPECT_EQ(size_font, raster_.FontInUse());
}

}  // namespace
}  // namespace kelvo::text
