#include "core/cpu_features.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace kelvo {
namespace {

TEST(CpuFeatures, ScopedLimitCapsTheLevelAndRestoresIt) {
  const SimdLevel before = CpuSimdLevel();
  for (SimdLevel cap : {SimdLevel::kScalar, SimdLevel::kSse2, SimdLevel::kAvx2}) {
    {
      const ScopedSimdLimit limit(cap);
      EXPECT_EQ(CpuSimdLevel(), std::min(before, cap));
      EXPECT_EQ(HasAvx2(), std::min(before, cap) == SimdLevel::kAvx2);
      {
        // This limit ends inside the outer one, so its end must bring back the outer cap and not
        // the uncapped level.
        const ScopedSimdLimit nested(SimdLevel::kScalar);
        EXPECT_FALSE(HasSse2());
      }
      EXPECT_EQ(CpuSimdLevel(), std::min(before, cap));
    }
    EXPECT_EQ(CpuSimdLevel(), before);
  }
}

TEST(CpuFeatures, X86ProcessorsHaveAtLeastSse2) {
#if defined(__SSE2__)
  // The processor's own level, above the cap of the test program's pass.
  const SimdLevel cap = LimitSimdLevel(SimdLevel::kAvx2);
  const SimdLevel level = CpuSimdLevel();
  LimitSimdLevel(cap);
  EXPECT_GE(level, SimdLevel::kSse2);
#else
  GTEST_SKIP() << "not an SSE2 build";
#endif
}

// Run with KELVO_SIMD set (the build registers such a run), which the test program applies as
// a cap: the level stays under it.
TEST(CpuFeatures, EnvironmentCapsTheLevel) {
  const char* value = std::getenv("KELVO_SIMD");
  if (value == nullptr) {
    GTEST_SKIP() << "KELVO_SIMD is not set";
  }
  if (std::strcmp(value, "scalar") == 0) {
    EXPECT_EQ(CpuSimdLevel(), SimdLevel::kScalar);
  } else if (std::strcmp(value, "sse2") == 0) {
    EXPECT_LE(CpuSimdLevel(), SimdLevel::kSse2);
    EXPECT_FALSE(HasAvx2());
  } else {
    GTEST_SKIP() << "KELVO_SIMD=" << value << " caps nothing";
  }
}

}  // namespace
}  // namespace kelvo
