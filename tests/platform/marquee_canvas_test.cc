// The platform's marquee canvas with a real font: DrawTextW on Windows, lines over the text
// canvas on Linux. Glyph shapes differ between the platforms; the layout rules do not.
#include "platform/marquee_canvas.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/font.h"
#include "platform/text_canvas.h"
#include "support/font_description.h"
#include "support/wide_text.h"

namespace kelvo::platform {
namespace {

using testing::WideString;

// Gives each test a canvas with a 20-pixel font already selected. A failed ASSERT in SetUp keeps
// the test body from running, so the tests use canvas_ without checking it.
class MarqueeCanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FontDescription description{};
    // A negative height asks for the em height rather than the cell height, so line.cy need not be
    // 20.
    description.lfHeight = -20;
    description.lfCharSet = KELVO_DEFAULT_CHARSET;
    font_.reset(CreateFontFromDescription(description));
    ASSERT_NE(font_, nullptr);
    canvas_ = CreateMarqueeCanvas();
    ASSERT_NE(canvas_, nullptr);
    ASSERT_TRUE(canvas_->SelectFont(font_.get()));
  }
  TextExtent Measure(const WideString& text, MarqueeTextFormat format) {
    TextExtent extent;
    // EXPECT, because ASSERT returns without a value and can't be used in a function that returns
    // one.
    EXPECT_TRUE(canvas_->Measure(text, format, &extent));
    return extent;
  }

  // Declared before canvas_ so that it is destroyed after it: the canvas still has this font
  // selected when it goes.
  FontPtr font_;
  std::unique_ptr<MarqueeCanvas> canvas_;
};

TEST_F(MarqueeCanvasTest, CentredLinesTakeTheWidestLineAndOneCellEach) {
  const TextExtent line = Measure(KELVO_WIDE("BCD"), MarqueeTextFormat::kSingleLine);
  EXPECT_GT(line.cx, 0);
  EXPECT_GT(line.cy, 0);
  // Three lines, of which BCD is the widest, so the block is as wide as BCD alone and three cells
  // high.
  const TextExtent column = Measure(KELVO_WIDE("A\nBCD\nE"), MarqueeTextFormat::kCentredLines);
  EXPECT_EQ(column.cx, line.cx);
  EXPECT_EQ(column.cy, 3 * line.cy);
}

// DrawTextW by default takes an ampersand as a mark to underline the next character and doesn't
// draw it. R&D would then measure the same as RD.
TEST_F(MarqueeCanvasTest, AmpersandsAreDrawnLiterally) {
  const TextExtent with = Measure(KELVO_WIDE("R&D"), MarqueeTextFormat::kSingleLine);
  const TextExtent without = Measure(KELVO_WIDE("RD"), MarqueeTextFormat::kSingleLine);
  EXPECT_GT(with.cx, without.cx);
}

TEST_F(MarqueeCanvasTest, DrawsWhiteTextOnBlackReadBottomUp) {
  const WideString text = KELVO_WIDE("I");
  const TextExtent extent = Measure(text, MarqueeTextFormat::kSingleLine);
  ASSERT_EQ(canvas_->PrepareBitmap(extent.cx, extent.cy), CanvasStatus::kOk);
  ASSERT_EQ(canvas_->Draw(text, MarqueeTextFormat::kSingleLine), CanvasStatus::kOk);
  const auto stride = static_cast<std::size_t>(MarqueeMaskStride(extent.cx));
  // 0x77 is neither black nor white, so a pixel that ReadMask leaves unwritten fails the colour
  // check below.
  std::vector<std::uint8_t> mask(stride * static_cast<std::size_t>(extent.cy), 0x77);
  ASSERT_EQ(canvas_->ReadMask(mask.data(), mask.size()), CanvasStatus::kOk);
  int text_pixels = 0;
  for (std::int32_t row = 0; row < extent.cy; ++row) {
    for (std::int32_t x = 0; x < extent.cx; ++x) {
      // Three bytes per pixel; rows are stride bytes apart, which may be more than 3 * cx.
      const std::uint8_t* pixel = &mask[static_cast<std::size_t>(row) * stride + 3u * x];
      ASSERT_TRUE((pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0) ||
                  (pixel[0] == 0xFF && pixel[1] == 0xFF && pixel[2] == 0xFF));
      text_pixels += pixel[0] != 0 ? 1 : 0;
    }
  }
  EXPECT_GT(text_pixels, 0);
  // An "I" stands on the baseline: the first rows in memory (the cell's bottom, below the
  // baseline) hold no text, the rows above do.
  int lowest_row_with_text = -1;
  // Rows are searched upwards from the cell's bottom. The break leaves only the inner loop; the
  // test on lowest_row_with_text ends the outer one.
  for (std::int32_t row = 0; row < extent.cy && lowest_row_with_text < 0; ++row) {
    for (std::int32_t x = 0; x < extent.cx; ++x) {
      if (mask[static_cast<std::size_t>(row) * stride + 3u * x] != 0) {
        lowest_row_with_text = row;
        break;
      }
    }
  }
  // Fails for 0, text in the very bottom row, and also for -1, no text found.
  EXPECT_GT(lowest_row_with_text, 0);
  // The buffer must hold stride * cy bytes; one byte less is refused.
  EXPECT_EQ(canvas_->ReadMask(mask.data(), mask.size() - 1), CanvasStatus::kReadFailed);
}

// The marquee draws a line as the text canvas draws it: simulated bold and italic, widths,
// and mixed right-to-left text in visual order come out pixel for pixel the same.
TEST(MarqueeCanvasStyles, ALineIsDrawnAsTheTextCanvasDrawsIt) {
  FontDescription plain = testing::FontDescriptionOf(-24, KELVO_WIDE("WenQuanYi Micro Hei"));
  plain.lfWeight = 700;
  plain.lfItalic = 1;
  FontDescription narrow = testing::FontDescriptionOf(-24, KELVO_WIDE("DejaVu Sans"));
  // A width other than 0 sets the average character width, so glyphs are squeezed or stretched
  // instead of keeping the face's own proportions.
  narrow.lfWidth = 7;
  // Hebrew words with digits and brackets among Latin letters, so the drawing order differs from
  // the order in memory. Each run of escapes ends at a space or the closing quote, because a hex
  // digit right after one, such as c, would be read as part of it.
  const WideString mixed =
      KELVO_WIDE("ab (\x05E9\x05DC\x05D5\x05DD 12) cd \x05E2\x05D5\x05DC\x05DD");
  for (const FontDescription& description : {plain, narrow}) {
    const FontPtr font(CreateFontFromDescription(description));
    ASSERT_NE(nullptr, font);
    const auto marquee = CreateMarqueeCanvas();
    const auto canvas = CreateTextCanvas();
    ASSERT_TRUE(marquee && canvas);
    ASSERT_TRUE(marquee->SelectFont(font.get()));
    ASSERT_TRUE(canvas->SelectFont(font.get()));
    TextExtent extent;
    TextExtent line;
    ASSERT_TRUE(marquee->Measure(mixed, MarqueeTextFormat::kSingleLine, &extent));
    ASSERT_TRUE(canvas->Measure(mixed, &line));
    // Both bitmaps are made with the marquee's extent, so the sizes have to agree for the
    // comparison to cover the whole line.
    EXPECT_EQ(line.cx, extent.cx);
    EXPECT_EQ(line.cy, extent.cy);
    ASSERT_EQ(CanvasStatus::kOk, marquee->PrepareBitmap(extent.cx, extent.cy));
    ASSERT_EQ(CanvasStatus::kOk, marquee->Draw(mixed, MarqueeTextFormat::kSingleLine));
    ASSERT_EQ(CanvasStatus::kOk, canvas->PrepareBitmap(extent.cx, extent.cy));
    ASSERT_EQ(CanvasStatus::kOk, canvas->Draw(0, 0, mixed));
    // The marquee mask has three bytes per pixel and the text canvas mask one bit, so each needs
    // its own stride. One row index serves both, which also requires the same row order.
    const auto wide_stride = static_cast<std::size_t>(MarqueeMaskStride(extent.cx));
    const auto bit_stride = static_cast<std::size_t>(MaskStride(extent.cx));
    const auto rows = static_cast<std::size_t>(extent.cy);
    std::vector<std::uint8_t> wide(wide_stride * rows);
    std::vector<std::uint8_t> bits(bit_stride * rows);
    ASSERT_EQ(CanvasStatus::kOk, marquee->ReadMask(wide.data(), wide.size()));
    ASSERT_EQ(CanvasStatus::kOk, canvas->ReadMask(bits.data(), bits.size()));
    std::int32_t differing = 0;
    std::int32_t set = 0;
    for (std::size_t row = 0; row < rows; ++row) {
      for (std::size_t x = 0; x < static_cast<std::size_t>(extent.cx); ++x) {
        // The leftmost pixel is the highest bit: x 10 is in byte 1, shifted down by 5.
        const bool in_line = ((bits[row * bit_stride + x / 8] >> (7 - x % 8)) & 1) != 0;
        set += in_line ? 1 : 0;
        differing += in_line != (wide[row * wide_stride + 3 * x] != 0) ? 1 : 0;
      }
    }
    // Two blank masks would also agree, so some text must have been drawn.
    EXPECT_GT(set, 0);
    EXPECT_EQ(0, differing);
    // Deselects the font before the end of the pass, where the canvases are destroyed first and
    // the font last.
    canvas->RestoreFont();
  }
}

}  // namespace
}  // namespace kelvo::platform
