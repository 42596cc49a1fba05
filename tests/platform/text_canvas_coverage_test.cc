// Anti-aliased drawing on the platform's text canvas (FreeType's grey renderer on Linux, GDI's
// anti-aliased glyphs on Windows): the monochrome drawing's geometry and ink with 8-bit edges,
// and on both platforms the same ink, column by column, within a stated difference.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/font.h"
#include "platform/text_canvas.h"
#include "support/font_description.h"
#include "support/wide_text.h"

namespace kelvo::platform {
namespace {

struct Drawn {
  TextExtent extent;
  std::vector<std::uint8_t> coverage;  // top-down, a byte a pixel
  std::vector<std::uint8_t> bits;      // bottom-up 1-bit, as ReadMask gives it
};

// "Kelvo" in DejaVu Sans of em 32, drawn at (0, 0) into a bitmap of its extent.
Drawn Draw(bool coverage) {
  Drawn drawn;
  const std::unique_ptr<TextCanvas> canvas = CreateTextCanvas();
  EXPECT_NE(nullptr, canvas);
  const FontPtr font(
      CreateFontFromDescription(testing::FontDescriptionOf(-32, KELVO_WIDE("DejaVu Sans"))));
  EXPECT_TRUE(canvas->SetCoverage(coverage));
  EXPECT_TRUE(canvas->SelectFont(font.get()));
  const WideText text(KELVO_WIDE("Kelvo"));
  EXPECT_TRUE(canvas->Measure(text, &drawn.extent));
  const std::int32_t width = drawn.extent.cx;
  const std::int32_t height = drawn.extent.cy;
  EXPECT_EQ(CanvasStatus::kOk, canvas->PrepareBitmap(width, height));
  EXPECT_EQ(CanvasStatus::kOk, canvas->Draw(0, 0, text));
  drawn.coverage.resize(static_cast<std::size_t>(width) * height);
  EXPECT_EQ(CanvasStatus::kOk, canvas->ReadCoverage(drawn.coverage.data(), drawn.coverage.size()));
  drawn.bits.resize(static_cast<std::size_t>(MaskStride(width)) * height);
  EXPECT_EQ(CanvasStatus::kOk, canvas->ReadMask(drawn.bits.data(), drawn.bits.size()));
  // Too small a buffer is refused.
  EXPECT_EQ(CanvasStatus::kReadFailed,
            canvas->ReadCoverage(drawn.coverage.data(), drawn.coverage.size() - 1));
  canvas->RestoreFont();
  return drawn;
}

bool BitAt(const Drawn& drawn, std::int32_t row, std::int32_t column) {
  const std::int32_t stride = MaskStride(drawn.extent.cx);
  const std::uint8_t byte =
      drawn.bits[static_cast<std::size_t>(drawn.extent.cy - 1 - row) * stride + column / 8];
  return ((byte >> (7 - column % 8)) & 1) != 0;
}

TEST(TextCanvasCoverage, KeepsTheMonochromeGeometryAndInkWithSoftEdges) {
  const Drawn mono = Draw(false);
  const Drawn grey = Draw(true);
  ASSERT_EQ(mono.extent.cx, grey.extent.cx);
  ASSERT_EQ(mono.extent.cy, grey.extent.cy);
  std::int64_t set = 0;
  double ink = 0;
  std::int32_t partial = 0;
  std::int32_t threshold_differs = 0;
  for (std::int32_t row = 0; row < grey.extent.cy; ++row) {
    for (std::int32_t column = 0; column < grey.extent.cx; ++column) {
      const std::uint8_t value =
          grey.coverage[static_cast<std::size_t>(row) * grey.extent.cx + column];
      // A monochrome drawing reads back as 0 and 255 alone.
      const std::uint8_t mono_value =
          mono.coverage[static_cast<std::size_t>(row) * mono.extent.cx + column];
      ASSERT_TRUE(mono_value == 0 || mono_value == 255);
      ASSERT_EQ(mono_value == 255, BitAt(mono, row, column));
      // The 1-bit read of a coverage drawing sets what is half covered or more.
      ASSERT_EQ(value >= 128, BitAt(grey, row, column));
      set += BitAt(mono, row, column) ? 1 : 0;
      ink += value / 255.0;
      partial += value > 0 && value < 255 ? 1 : 0;
      threshold_differs += (value >= 128) != BitAt(mono, row, column) ? 1 : 0;
    }
  }
  EXPECT_GT(partial, 100);
  EXPECT_NEAR(static_cast<double>(set), ink, 0.15 * static_cast<double>(set));
  // The shapes agree but at their edges.
  EXPECT_LT(threshold_differs, set / 4);
}

// Ink of each column of the coverage drawing, in pixels, as FreeType 2 draws "Kelvo" in DejaVu
// Sans of em 32 (the cell 38 pixels tall).
constexpr double kFreeTypeInk[] = {
    0.00,  0.00, 0.00, 23.00, 23.00, 23.00, 3.47,  5.32,  7.16,  8.16,  8.15,  8.16,  8.15,
    8.15,  8.15, 8.14, 8.04,  7.20,  5.56,  3.72,  1.87,  0.47,  0.00,  6.29,  10.94, 13.40,
    11.86, 9.98, 9.40, 9.15,  9.00,  8.99,  9.00,  9.10,  9.38,  10.14, 11.19, 10.08, 4.88,
    0.00,  0.00, 0.00, 0.00,  0.00,  24.00, 24.00, 24.00, 0.00,  0.00,  0.00,  0.00,  1.38,
    4.13,  6.88, 8.75, 8.80,  8.79,  8.50,  6.14,  4.08,  6.15,  8.50,  8.79,  8.79,  8.75,
    6.87,  4.12, 1.36, 0.00,  0.00,  0.00,  6.60,  11.42, 13.89, 10.06, 7.55,  6.59,  6.18,
    6.01,  6.00, 6.19, 6.60,  7.59,  10.12, 13.85, 11.38, 6.55,  0.00,  0.00,
};

TEST(TextCanvasCoverage, LinuxAndWindowsDrawTheSameInkWithinAStatedDifference) {
  const Drawn grey = Draw(true);
  ASSERT_EQ(static_cast<std::int32_t>(std::size(kFreeTypeInk)), grey.extent.cx);
  ASSERT_EQ(38, grey.extent.cy);
  std::vector<double> ink(std::size(kFreeTypeInk), 0.0);
  double total = 0;
  double reference = 0;
  for (std::int32_t column = 0; column < grey.extent.cx; ++column) {
    for (std::int32_t row = 0; row < grey.extent.cy; ++row) {
      ink[column] += grey.coverage[static_cast<std::size_t>(row) * grey.extent.cx + column] / 255.0;
    }
    total += ink[column];
    reference += kFreeTypeInk[column];
  }
  // The stated difference: the whole ink within 10 % (GDI under Wine draws about 8 % more),
  // and the ink laid along the line alike: the share of it left of any column differs by
  // less than 2 % (under Wine 1 %: stems hinted a pixel apart).
  EXPECT_NEAR(reference, total, 0.10 * reference);
  double share = 0;
  double reference_share = 0;
  double largest = 0;
  for (std::size_t column = 0; column < ink.size(); ++column) {
    share += ink[column] / total;
    reference_share += kFreeTypeInk[column] / reference;
    largest = std::max(largest, std::fabs(share - reference_share));
  }
  EXPECT_LT(largest, 0.02);
}

}  // namespace
}  // namespace kelvo::platform
