#include "core/cpu_features.h"

#include <algorithm>
#include <atomic>

namespace kelvo {
namespace {

SimdLevel ProcessorLevel() {
#if defined(__x86_64__) || defined(__i386__)
  // libgcc's and compiler-rt's checks include the operating system's saving of the AVX
  // registers (OSXSAVE and XCR0), not only the CPUID bit.
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) {
    return SimdLevel::kAvx2;
  }
#endif
#if defined(__SSE2__)
  return SimdLevel::kSse2;
#else
  return SimdLevel::kScalar;
#endif
}

std::atomic<int> cap{static_cast<int>(SimdLevel::kAvx2)};

SimdLevel DetectedSimdLevel() {
  static const SimdLevel level = ProcessorLevel();  // initialised once, thread-safe
  return level;
}

}  // namespace

SimdLevel CpuSimdLevel() {
  return std::min(DetectedSimdLevel(), static_cast<SimdLevel>(cap.load(std::memory_order_relaxed)));
}

SimdLevel LimitSimdLevel(SimdLevel limit) {
  return static_cast<SimdLevel>(cap.exchange(static_cast<int>(limit), std::memory_order_relaxed));
}

}  // namespace kelvo
