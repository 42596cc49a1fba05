// The main function of a test program whose tests run at every SIMD level (simd_check.h).
#include <gtest/gtest.h>

#include <cstdio>
#include <utility>
#include <vector>

#include "support/simd_check.h"

namespace kelvo::testing {
namespace {

// Caps the SIMD level before each pass: pass i runs at levels[i mod the number of levels].
class SimdLevelPasses final : public ::testing::EmptyTestEventListener {
 public:
  explicit SimdLevelPasses(std::vector<SimdLevel> levels) : levels_(std::move(levels)) {}

  void OnTestIterationStart(const ::testing::UnitTest& /*unit_test*/, int iteration) override {
    const SimdLevel level = levels_[static_cast<std::size_t>(iteration) % levels_.size()];
    SetPassSimdLevel(level);
    std::printf("[ SIMD     ] the kernels of level %s\n", SimdLevelText(level));
    std::fflush(stdout);
  }

 private:
  std::vector<SimdLevel> levels_;
};

}  // namespace
}  // namespace kelvo::testing

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  std::vector<kelvo::SimdLevel> levels = kelvo::testing::SimdLevelsToRun();
  // One pass a level unless the command line asks for another number.
  if (GTEST_FLAG_GET(repeat) == 1) {
    GTEST_FLAG_SET(repeat, static_cast<int>(levels.size()));
  }
  ::testing::UnitTest::GetInstance()->listeners().Append(
      new kelvo::testing::SimdLevelPasses(std::move(levels)));
  return RUN_ALL_TESTS();
}
