#include "cold_copies.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace kelvo::bench {

std::size_t LastLevelCacheBytes() {
  // Google Benchmark reads the caches this processor shows (sysfs on Linux); the largest is
  // the last level.
  std::size_t largest = 0;
  for (const benchmark::CPUInfo::CacheInfo& cache : benchmark::CPUInfo::Get().caches) {
    largest = std::max(largest, static_cast<std::size_t>(std::max(cache.size, 0)));
  }
  return largest > 0 ? largest : std::size_t{32} << 20;
}

int ColdCopies(std::size_t touched_bytes) {
  const std::size_t set = 2 * LastLevelCacheBytes();
  const std::size_t copies = (set + touched_bytes - 1) / std::max<std::size_t>(touched_bytes, 1);
  return static_cast<int>(std::clamp<std::size_t>(copies, 2, 1024));
}

}  // namespace kelvo::bench
