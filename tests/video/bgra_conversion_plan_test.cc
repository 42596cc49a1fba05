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

// One output as the fast form computes it: the high 16 bits of the scaled sum, then the
// offset, as a byte.
int FastOutput(std::int32_t sum, std::int32_t rounding, int offset) {
  return (((sum + rounding) >> 16) + offset) & 0xFF;
}

// The fast form's arithmetic, done one colour at a time, against the scalar conversion over a
// grid of the RGB cube that holds its corners.
TEST(BgraConversionPlan, TheFastFormGivesTheScalarBytesForEveryColour) {
  for (const NamedConstants& named : IntakeConstants()) {
    const BgraConversionPlan plan = PlanBgraConversion(named.constants);
    ASSERT_TRUE(plan.fast) << named.name;
    const int y_offset = plan.offsets & 0xFF;
    const int chroma_offset = plan.offsets >> 8;
    int mismatches = 0;
    for (int r = 0; r <= 255; r += r == 254 ? 1 : 3) {
      for (int g = 0; g <= 255; g += g == 254 ? 1 : 3) {
        for (int b = 0; b <= 255; b += b == 254 ? 1 : 3) {
          const Yuv expected = RgbToYuv(named.constants, r, g, b);
          const std::int32_t y_sum =
              plan.y_br[0] * b + plan.y_br[1] * r + (plan.y_gg[0] + plan.y_gg[1]) * g;
          const std::int32_t u_sum =
              plan.u_differences[0] * (g - b) + plan.u_differences[1] * (g - r);
          const std::int32_t v_sum =
              plan.v_differences[0] * (g - b) + plan.v_differences[1] * (g - r);
          const bool same = FastOutput(y_sum, plan.y_rounding, y_offset) == expected.y &&
                            FastOutput(u_sum, plan.chroma_rounding, chroma_offset) == expected.u &&
                            FastOutput(v_sum, plan.chroma_rounding, chroma_offset) == expected.v;
          mismatches += same ? 0 : 1;
        }
      }
    }
    EXPECT_EQ(mismatches, 0) << named.name << ": colours converted otherwise";
  }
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
