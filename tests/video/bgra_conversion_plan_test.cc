#include "video/bgra_conversion_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/color_space.h"
#include "support/color_patches.h"

namespace kelvo::video {
namespace {

struct NamedConstants {
  std::string name;
  YuvConstants constants;
};

// Every set of constants the BGRA intake is handed: the default and every colour space.
std::vector<NamedConstants> IntakeConstants() {
  std::vector<NamedConstants> list = {{"studio BT.601", kStudioRangeBt601},
                                      {"full BT.601", kFullRangeBt601}};
  for (const auto& space : testing::kColorSpaces) {
    list.push_back({space.name, MakeYuvConstants(space.record.matrix, space.record.range)});
  }
  return list;
}

// One colour as the fast form computes it: the high 16 bits of each scaled sum (its rounding
// or the green bias included), Y's beside U's or V's in a 16-bit word, then the pair's offsets
// for the pixel. Each sum wraps at 32 bits as the multiply-adds do.
struct FastColour {
  int y;
  int u;
  int v;
};

std::int64_t HighWord(std::int64_t sum, std::int32_t rounding) {
  return ((sum + rounding) & 0xFFFFFFFF) >> 16;
}

FastColour Fast(const BgraConversionPlan& plan, int r, int g, int b) {
  const std::int64_t g_beside_blue = g + plan.green_bias[0];
  const std::int64_t g_beside_red = g + plan.green_bias[1];
  const std::int64_t y_sum = std::int64_t{plan.y_br[0]} * b + std::int64_t{plan.y_br[1]} * r +
                             plan.y_gg[0] * g_beside_blue + plan.y_gg[1] * g_beside_red;
  const auto chroma = [&](const std::int16_t(&weights)[2]) {
    return weights[0] * (g_beside_blue - b) + weights[1] * (g_beside_red - r);
  };
  const std::int64_t luma = HighWord(y_sum, plan.y_rounding);
  const auto word = [&](std::int64_t chroma_sum, std::uint16_t offsets) {
    return (luma + (HighWord(chroma_sum, plan.chroma_rounding) << 8) + offsets) & 0xFFFF;
  };
  const std::int64_t first = word(chroma(plan.u_differences), plan.pair_offsets[0]);
  const std::int64_t second = word(chroma(plan.v_differences), plan.pair_offsets[1]);
  return {static_cast<int>(first & 0xFF), static_cast<int>(first >> 8),
          static_cast<int>(second >> 8)};
}

// The fast form's arithmetic, done one colour at a time, against the scalar conversion over a
// grid of the RGB cube that holds its corners.
TEST(BgraConversionPlan, TheFastFormGivesTheScalarBytesForEveryColour) {
  for (const NamedConstants& named : IntakeConstants()) {
    const BgraConversionPlan plan = PlanBgraConversion(named.constants);
    ASSERT_TRUE(plan.fast) << named.name;
    int mismatches = 0;
    for (int r = 0; r <= 255; r += r == 254 ? 1 : 3) {
      for (int g = 0; g <= 255; g += g == 254 ? 1 : 3) {
        for (int b = 0; b <= 255; b += b == 254 ? 1 : 3) {
          const Yuv expected = RgbToYuv(named.constants, r, g, b);
          const FastColour fast = Fast(plan, r, g, b);
          mismatches +=
              fast.y == expected.y && fast.u == expected.u && fast.v == expected.v ? 0 : 1;
        }
      }
    }
    EXPECT_EQ(mismatches, 0) << named.name << ": colours converted otherwise";
  }
}

// The colour spaces' roundings ride on the G lanes, at no cost per pixel, except where no
// green bias suits the constants (limited BT.2020): those keep their roundings.
TEST(BgraConversionPlan, RoundedColourSpacesCarryTheirRoundingsInTheGreenLanes) {
  for (const auto& space : testing::kColorSpaces) {
    const BgraConversionPlan plan =
        PlanBgraConversion(MakeYuvConstants(space.record.matrix, space.record.range));
    const bool limited_bt2020 =
        space.record.matrix == COLOR_MATRIX_BT2020_NCL && space.record.range == COLOR_RANGE_LIMITED;
    EXPECT_EQ(plan.green_biased(), !limited_bt2020) << space.name;
    EXPECT_EQ(plan.rounded(), limited_bt2020) << space.name;
  }
  EXPECT_FALSE(PlanBgraConversion(kStudioRangeBt601).green_biased());
}

TEST(BgraConversionPlan, ConstantsTheFastFormCannotHoldTakeTheGeneralForm) {
  YuvConstants tinted = kStudioRangeBt601;  // greys would get chroma
  tinted.u[1] = static_cast<std::int16_t>(tinted.u[1] + 1);
  YuvConstants large_shift = kStudioRangeBt601;
  large_shift.shift = 20;
  const NamedConstants cases[] = {
      {"rounded full BT.601, whose chroma reaches 256 before the clamp", kFullRangeBt601Rounded},
      {"chroma rows that do not sum to 0", tinted},
      {"a shift beyond 16 bits", large_shift},
  };
  for (const NamedConstants& c : cases) {
    EXPECT_FALSE(PlanBgraConversion(c.constants).fast) << c.name;
  }
}

}  // namespace
}  // namespace kelvo::video
