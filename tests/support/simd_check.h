// SIMD levels for a whole test program, and the check of every SIMD row kernel against its
// scalar reference (the checkasm habit).
//
// A program linked with simd_check_main.cc (instead of gtest_main) runs all its tests once at
// every SIMD level this processor has, the best first and the scalar kernels last: before each
// pass the level is capped (LimitSimdLevel), so every overlay draws through the kernels that a
// processor of that level gets. KELVO_SIMD ("sse2", "scalar") lowers the first level;
// --gtest_repeat=N runs N passes, going round the levels.
//
// A kernel family is checked by registering it once, at namespace scope in its test file:
//
//   void CheckTextBlendRow(TextBlendRowKernel kernel, TextBlendRowKernel reference) {
//     ... run both on the same random rows (GuardedRow), ASSERT the same bytes ...
//   }
//   KELVO_CHECK_SIMD_KERNEL(TextBlendRow, BestTextBlendRowKernel, TextBlendRowScalar,
//                           CheckTextBlendRow);
//
// This adds the test SimdKernel.TextBlendRow. In each pass it asks the family's Best...()
// function for the kernel of that level and hands it with the reference to the check
// function; a kernel already checked in an earlier pass (a family without AVX2 gives its SSE2
// kernel at both levels) and the reference itself are passed over, so each distinct kernel is
// checked once. The test skips only when no pass has a kernel besides the reference. The
// check function sees only function pointers: it must not call Best...().
#ifndef KELVO_TESTS_SUPPORT_SIMD_CHECK_H_
#define KELVO_TESTS_SUPPORT_SIMD_CHECK_H_

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/cpu_features.h"

namespace kelvo::testing {

// "avx2", "sse2" or "scalar".
const char* SimdLevelText(SimdLevel level);

// This processor's level under KELVO_SIMD, whatever the cap of the pass in progress: the
// level of the first pass.
SimdLevel ProgramSimdLevel();

// The levels the passes run at: from ProgramSimdLevel() down to scalar.
std::vector<SimdLevel> SimdLevelsToRun();

// The level of the pass in progress, and the start of a pass: caps the kernels chosen from
// now on at level.
SimdLevel PassSimdLevel();
void SetPassSimdLevel(SimdLevel level);

// A row of random bytes for a kernel, between guard bytes of random values, starting offset
// bytes past a 64-byte boundary (so that kernels meet every misalignment). Two rows made from
// equal random engines with equal sizes hold the same bytes.
class GuardedRow {
 public:
  static constexpr std::size_t kGuardBytes = 64;

  GuardedRow(std::mt19937& random, std::size_t bytes, std::size_t offset);

  std::uint8_t* data() { return storage_.data() + start_; }
  [[nodiscard]] const std::uint8_t* data() const { return storage_.data() + start_; }
  [[nodiscard]] std::size_t size() const { return bytes_; }
  // The row's bytes.
  [[nodiscard]] std::vector<std::uint8_t> bytes() const;
  // True when no guard byte has changed since the row was made.
  [[nodiscard]] bool GuardsIntact() const;

 private:
  std::vector<std::uint8_t> storage_;
  std::vector<std::uint8_t> guards_;  // the bytes before and after the row, as made
  std::size_t start_ = 0;
  std::size_t bytes_ = 0;
};

namespace internal {

// Records that family's kernel at address was checked; false when it had been before.
bool FirstCheckOf(const std::string& family, std::uintptr_t address);
// True when some kernel of family has been checked.
bool AnyChecked(const std::string& family);

template <typename Kernel>
class SimdKernelCheck final : public ::testing::Test {
 public:
  using Check = void (*)(Kernel kernel, Kernel reference);
  SimdKernelCheck(const char* family, Kernel (*best)(), Kernel reference, Check check)
      : family_(family), best_(best), reference_(reference), check_(check) {}

  void TestBody() override {
    const Kernel kernel = best_();
    if (kernel == reference_ || !FirstCheckOf(family_, reinterpret_cast<std::uintptr_t>(kernel))) {
      if (!AnyChecked(family_)) {
        GTEST_SKIP() << "no level has a kernel besides the scalar reference";
      }
      return;  // checked at a higher level
    }
    SCOPED_TRACE(std::string("the kernel of level ") + SimdLevelText(PassSimdLevel()));
    check_(kernel, reference_);
  }

 private:
  std::string family_;
  Kernel (*best_)();
  Kernel reference_;
  Check check_;
};

template <typename Kernel>
bool RegisterSimdKernelCheck(const char* family, const char* file, int line, Kernel (*best)(),
                             Kernel reference, void (*check)(Kernel, Kernel)) {
  ::testing::RegisterTest("SimdKernel", family, nullptr, nullptr, file, line,
                          [=]() -> ::testing::Test* {
                            return new SimdKernelCheck<Kernel>(family, best, reference, check);
                          });
  return true;
}

}  // namespace internal
}  // namespace kelvo::testing

// Registers the check of a kernel family: family names the test, best is the family's
// Best...() function, reference its scalar kernel and check a function
// void(Kernel kernel, Kernel reference) that compares them.
#define KELVO_CHECK_SIMD_KERNEL(family, best, reference, check)                              \
  [[maybe_unused]] static const bool kelvo_simd_kernel_check_##family =                      \
      ::kelvo::testing::internal::RegisterSimdKernelCheck(#family, __FILE__, __LINE__, best, \
                                                          reference, check)

#endif  // KELVO_TESTS_SUPPORT_SIMD_CHECK_H_
