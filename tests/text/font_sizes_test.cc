/*
 * Checks the path from a frame width to a usable font: the width gives a small and a large size in
 * tenths of a point, a size gives a font description in screen pixels, and a font is made if that
 * height is within the limit.
 */
#include "text/font_sizes.h"

#include <gtest/gtest.h>

namespace kelvo::text {
namespace {

TEST(ComputeFontSizes, StepsAtTheTableWidths) {
  struct Case {
    std::uint32_t width;
    std::int32_t small_size;
    std::int32_t large_size;
  };
  // Results are cut, not rounded: 720 / 3.5 = 205.7 gives 205. Sizes fall where a new step begins,
  // as from 285 at width 1000 to 200 at 1001, so both sides of each step are listed.
  const Case cases[] = {{0, 140, 200},
                        {320, 140, 200},
                        {399, 140, 200},
                        {400, 114, 160},
                        {720, 205, 288},
                        {1000, 285, 400},
                        {1001, 200, 286},
                        {1280, 256, 365},
                        {1500, 300, 428},
                        {1501, 250, 375},
                        {1920, 320, 480},
                        // The widest frames take w / 6 and w / 4 without wrapping around.
                        {0xFFFFFFFFu, 715827882, 1073741823}};
  for (const Case& c : cases) {
    const FontSizes sizes = ComputeFontSizes(c.width);
    EXPECT_EQ(c.small_size, sizes.small_size) << "width " << c.width;
    EXPECT_EQ(c.large_size, sizes.large_size) << "width " << c.width;
  }
}

TEST(PointFontDescription, LeavesEverythingButTheHeightToTheFontMapper) {
  for (const std::int32_t size : {0, 140, 200, 480, 1073741823}) {
    const platform::FontDescription description = PointFontDescription(size);
    EXPECT_LE(description.lfHeight, 0) << size;  // a character height, never a cell height
    EXPECT_EQ(KELVO_DEFAULT_CHARSET, description.lfCharSet);
    EXPECT_EQ(0, description.lfWidth);
    EXPECT_EQ(0, description.lfWeight);
    EXPECT_EQ(0, description.lfItalic);
    EXPECT_EQ(0, description.lfQuality);
    EXPECT_EQ(0, description.lfPitchAndFamily);
    EXPECT_EQ(0, description.lfFaceName[0]);
  }
}

TEST(PointFontDescription, FourteenPointsAreEighteenPixelsAtNinetySixDotsPerInch) {
  // The height scales with the screen's resolution, so the numbers below hold at 96 alone: 14 x 96
  // / 72 = 18.67, cut to 18, and 48 x 96 / 72 = 64.
  if (platform::ScreenPixelsPerInchY() != 96) {
    GTEST_SKIP() << "screen is not at 96 dots per inch";
  }
  EXPECT_EQ(-18, PointFontDescription(140).lfHeight);
  EXPECT_EQ(-64, PointFontDescription(480).lfHeight);
}

// Character heights up to the largest a font is drawn at make fonts; the next size makes none.
TEST(MakePointFont, MakesNoFontTallerThanTheLargestHeight) {
  // Finds the largest size that fits, whatever the screen's resolution: doubling brackets it, then
  // halved steps are added while they still fit. If 13 were the largest, size would go 1, 2, 4, 8,
  // then 12, refuse 14 and end at 13. This relies on the height never shrinking as the size grows.
  std::int32_t size = 1;
  while (-PointFontDescription(size * 2).lfHeight <= platform::kLargestFontHeight) {
    size *= 2;
  }
  std::int32_t step = size;  // PointFontDescription(size) fits, (2 x size) does not
  while (step > 1) {
    step /= 2;
    if (-PointFontDescription(size + step).lfHeight <= platform::kLargestFontHeight) {
      size += step;
    }
  }
  EXPECT_TRUE(PointFontFits(size));
  EXPECT_FALSE(PointFontFits(size + 1));
  EXPECT_FALSE(PointFontFits(ComputeFontSizes(2147483647u).small_size));
  EXPECT_NE(nullptr, MakePointFont(size));
  EXPECT_EQ(nullptr, MakePointFont(size + 1));
  EXPECT_EQ(nullptr, MakePointFont(2147483647));
}

}  // namespace
}  // namespace kelvo::text
