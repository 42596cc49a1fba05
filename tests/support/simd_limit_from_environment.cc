// Test programs honour KELVO_SIMD ("scalar" or "sse2"): the cap is set before any test runs, so
// a run on a processor with AVX2 takes the kernels a lesser one gets. The library itself reads
// no environment variable.
#include <cstdlib>
#include <cstring>

#include "core/cpu_features.h"

namespace kelvo::testing {
namespace {

bool LimitSimdLevelFromEnvironment() {
  const char* value = std::getenv("KELVO_SIMD");
  if (value == nullptr) {
    return false;
  }
  if (std::strcmp(value, "scalar") == 0) {
    LimitSimdLevel(SimdLevel::kScalar);
  } else if (std::strcmp(value, "sse2") == 0) {
    LimitSimdLevel(SimdLevel::kSse2);
  }
  return true;
}

[[maybe_unused]] const bool kLimited = LimitSimdLevelFromEnvironment();

}  // namespace
}  // namespace kelvo::testing
