#include "core/color_space.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "core/yuv_constants.h"
#include "kelvo/color_space.h"
#include "support/color_patches.h"

namespace kelvo {
namespace {

using testing::FormulaYuv;
using testing::kColorSpaces;
using testing::Rgb;

// Every colour of a grid through the RGB cube comes
// within 1 of the formula, for each matrix and range; limited ranges stay within 16 to 235
// (luma) and 16 to 240 (chroma).
TEST(ColorSpace, ConstantsGiveTheStandardsFormulaWithinOne) {
  for (const auto& space : kColorSpaces) {
    const std::int32_t range = space.record.range;
    const YuvConstants constants = MakeYuvConstants(space.record.matrix, range);
    const std::string where = space.name;
    for (int r = 0; r < 256; r += 5) {
      for (int g = 0; g < 256; g += 5) {
        for (int b = 0; b < 256; b += 5) {
          const Yuv yuv = RgbToYuv(constants, r, g, b);
          const FormulaYuv exact = FormulaYuv::Of(space, Rgb{r, g, b});
          ASSERT_LE(std::abs(yuv.y - exact.y), 1.0) << where << " " << r << "," << g << "," << b;
          ASSERT_LE(std::abs(yuv.u - exact.u), 1.0) << where << " " << r << "," << g << "," << b;
          ASSERT_LE(std::abs(yuv.v - exact.v), 1.0) << where << " " << r << "," << g << "," << b;
          if (range == COLOR_RANGE_LIMITED) {
            ASSERT_GE(yuv.y, 16);
            ASSERT_LE(yuv.y, 235);
            ASSERT_GE(std::min(yuv.u, yuv.v), 16);
            ASSERT_LE(std::max(yuv.u, yuv.v), 240);
          }
        }
      }
    }
    // Greys have no chroma; black and white are the range's ends.
    for (int grey = 0; grey < 256; ++grey) {
      const Yuv yuv = RgbToYuv(constants, grey, grey, grey);
      ASSERT_EQ(yuv.u, 128) << where << " grey " << grey;
      ASSERT_EQ(yuv.v, 128) << where << " grey " << grey;
    }
    EXPECT_EQ(RgbToYuv(constants, 0, 0, 0).y, range == COLOR_RANGE_LIMITED ? 16 : 0) << where;
    EXPECT_EQ(RgbToYuv(constants, 255, 255, 255).y, range == COLOR_RANGE_LIMITED ? 235 : 255)
        << where;
  }
}

// Chroma at the corners of the RGB cube (in full range 0 and 255) stays within a byte before
// the clamp, as the picture kernels rely on.
TEST(ColorSpace, ChromaStaysWithinAByteBeforeTheClamp) {
  for (const auto& space : kColorSpaces) {
    const YuvConstants c = MakeYuvConstants(space.record.matrix, space.record.range);
    for (int r : {0, 255}) {
      for (int g : {0, 255}) {
        for (int b : {0, 255}) {
          for (const std::int16_t* row : {c.u, c.v}) {
            const std::int32_t value =
                (row[0] * r + row[1] * g + row[2] * b + c.chroma_bias) >> c.shift;
            EXPECT_GE(value, 0) << space.name;
            EXPECT_LE(value, 255) << space.name;
          }
        }
      }
    }
  }
}

TEST(ColorSpace, RecordsOutsideTheKnownValuesAreRefused) {
  struct Case {
    KelvoColorSpace record;
    bool accepted;
  };
  const Case cases[] = {
      {{COLOR_MATRIX_DEFAULT, 0}, true},
      {{COLOR_MATRIX_DEFAULT, 99}, true},  // the range is not read
      {{COLOR_MATRIX_BT601, COLOR_RANGE_LIMITED}, true},
      {{COLOR_MATRIX_BT2020_NCL, COLOR_RANGE_FULL}, true},
      {{COLOR_MATRIX_BT709, 0}, false},
      {{COLOR_MATRIX_BT709, 3}, false},
      {{4, COLOR_RANGE_FULL}, false},
      {{-1, COLOR_RANGE_FULL}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadColorSpace(&c.record).has_value(), c.accepted)
        << c.record.matrix << "," << c.record.range;
  }
}

TEST(ColorSpace, TheDefaultKeepsEachConversionsOwnConstants) {
  const KelvoColorSpace none{COLOR_MATRIX_DEFAULT, 0};
  const YuvConstants kept = ConstantsFor(none, kStudioRangeBt601);
  EXPECT_EQ(kept.y[0], kStudioRangeBt601.y[0]);
  EXPECT_EQ(kept.y_bias, kStudioRangeBt601.y_bias);
  EXPECT_EQ(kept.shift, kStudioRangeBt601.shift);
  const YuvConstants set = ConstantsFor({COLOR_MATRIX_BT709, COLOR_RANGE_FULL}, kStudioRangeBt601);
  EXPECT_EQ(set.shift, 15);
  EXPECT_EQ(RgbToYuv(set, 255, 255, 255).y, 255);
}

}  // namespace
}  // namespace kelvo
