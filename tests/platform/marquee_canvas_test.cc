// The platform's marquee canvas with a real font: DrawTextW on Windows, lines over the text
// canvas on Linux. Glyph shapes differ between the platforms; the layout rules do not.
#include "platform/marquee_canvas.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/font.h"
#include "support/wide_text.h"

namespace kelvo::platform {
namespace {

using testing::WideString;

class MarqueeCanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FontDescription description{};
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
    EXPECT_TRUE(canvas_->Measure(text, format, &extent));
    return extent;
  }

  FontPtr font_;
  std::unique_ptr<MarqueeCanvas> canvas_;
};

TEST_F(MarqueeCanvasTest, CentredLinesTakeTheWidestLineAndOneCellEach) {
  const TextExtent line = Measure(KELVO_WIDE("BCD"), MarqueeTextFormat::kSingleLine);
  EXPECT_GT(line.cx, 0);
  EXPECT_GT(line.cy, 0);
  const TextExtent column = Measure(KELVO_WIDE("A\nBCD\nE"), MarqueeTextFormat::kCentredLines);
  EXPECT_EQ(column.cx, line.cx);
  EXPECT_EQ(column.cy, 3 * line.cy);
}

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
  std::vector<std::uint8_t> mask(stride * static_cast<std::size_t>(extent.cy), 0x77);
  ASSERT_EQ(canvas_->ReadMask(mask.data(), mask.size()), CanvasStatus::kOk);
  int text_pixels = 0;
  for (std::int32_t row = 0; row < extent.cy; ++row) {
    for (std::int32_t x = 0; x < extent.cx; ++x) {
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
  for (std::int32_t row = 0; row < extent.cy && lowest_row_with_text < 0; ++row) {
    for (std::int32_t x = 0; x < extent.cx; ++x) {
      if (mask[static_cast<std::size_t>(row) * stride + 3u * x] != 0) {
        lowest_row_with_text = row;
        break;
      }
    }
  }
  EXPECT_GT(lowest_row_with_text, 0);
  EXPECT_EQ(canvas_->ReadMask(mask.data(), mask.size() - 1), CanvasStatus::kReadFailed);
}

}  // namespace
}  // namespace kelvo::platform
