// The SIMD levels the kernel tests compare against the scalar references.
#ifndef KELVO_TESTS_SUPPORT_SIMD_LEVELS_H_
#define KELVO_TESTS_SUPPORT_SIMD_LEVELS_H_

#include <gtest/gtest.h>

#include <string>

#include "core/cpu_features.h"
#include "support/simd_check.h"

namespace kelvo::testing {

// Parameter values for INSTANTIATE_TEST_SUITE_P: every SIMD level a kernel may have.
inline auto SimdLevels() { return ::testing::Values(SimdLevel::kSse2, SimdLevel::kAvx2); }

inline std::string SimdLevelName(const ::testing::TestParamInfo<SimdLevel>& info) {
  return info.param == SimdLevel::kAvx2 ? "Avx2" : "Sse2";
}

// A test of a kernel of a level this processor lacks (or KELVO_SIMD caps) skips with this
// message. The kernel is called by name, so the cap of the program's pass does not matter.
inline bool SimdLevelMissing(SimdLevel level) { return ProgramSimdLevel() < level; }
inline constexpr const char* kSimdLevelMissing =
    "this processor (or KELVO_SIMD) does not offer the level";

}  // namespace kelvo::testing

#endif  // KELVO_TESTS_SUPPORT_SIMD_LEVELS_H_
