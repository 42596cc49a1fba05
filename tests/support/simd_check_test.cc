#include "support/simd_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace kelvo::testing {
namespace {

TEST(SimdCheck, EachPassCapsTheLevelAtItsOwn) {
  EXPECT_EQ(CpuSimdLevel(), PassSimdLevel());
  const std::vector<SimdLevel> levels = SimdLevelsToRun();
  ASSERT_FALSE(levels.empty());
  EXPECT_EQ(levels.front(), ProgramSimdLevel());
  EXPECT_EQ(levels.back(), SimdLevel::kScalar);
  for (std::size_t i = 1; i < levels.size(); ++i) {
    EXPECT_LT(levels[i], levels[i - 1]);
  }
}

TEST(SimdCheck, GuardedRowsStartAtTheOffsetAndSeeEveryByteOutside) {
  for (unsigned offset : {0u, 1u, 15u, 31u, 63u}) {
    std::mt19937 first(offset);
    std::mt19937 second(offset);
    GuardedRow row(first, 40, offset);
    GuardedRow same(second, 40, offset);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(row.data()) % 64, offset);
    EXPECT_EQ(row.bytes(), same.bytes());
    EXPECT_TRUE(row.GuardsIntact());
    row.data()[0] ^= 1;
    row.data()[39] ^= 1;
    EXPECT_TRUE(row.GuardsIntact());  // the row's own bytes
    row.data()[40] ^= 1;
    EXPECT_FALSE(row.GuardsIntact());
    row.data()[40] ^= 1;
    row.data()[-1] ^= 1;
    EXPECT_FALSE(row.GuardsIntact());
  }
}

// A kernel is checked at the first level whose Best...() gives it; the next level that gives
// the same function skips it, another family's or another function is checked.
TEST(SimdCheck, AKernelIsCheckedOnceAFamily) {
  const std::string family = std::string("SimdCheck") + SimdLevelText(PassSimdLevel());
  EXPECT_TRUE(internal::FirstCheckOf(family, 1));
  EXPECT_FALSE(internal::FirstCheckOf(family, 1));
  EXPECT_TRUE(internal::FirstCheckOf(family, 2));
  EXPECT_TRUE(internal::FirstCheckOf(family + "Other", 1));
  EXPECT_TRUE(internal::AnyChecked(family));
  EXPECT_FALSE(internal::AnyChecked(family + "None"));
}

}  // namespace
}  // namespace kelvo::testing
