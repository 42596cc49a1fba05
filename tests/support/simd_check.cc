/*
 * Keeps what kernel tests share while a program repeats them at falling SIMD levels. The level is
 * capped and noted at the start of a pass, and the set of checked kernels outlasts passes, so a
 * kernel met again is recognised. GuardedRow supplies test rows and detects writes just outside
 * them.
 */
#include "support/simd_check.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <utility>

namespace kelvo::testing {
namespace {

std::atomic<int> pass_level{static_cast<int>(SimdLevel::kAvx2)};

}  // namespace

const char* SimdLevelText(SimdLevel level) {
  switch (level) {
    case SimdLevel::kAvx2:
      return "avx2";
    case SimdLevel::kSse2:
      return "sse2";
    case SimdLevel::kScalar:
      break;
  }
  return "scalar";
}

SimdLevel ProgramSimdLevel() {
  // Kept from the first call because SetPassSimdLevel lowers what CpuSimdLevel() gives; first
  // asked in a scalar pass, it would stay scalar.
  static const SimdLevel level = CpuSimdLevel();  // first asked before the first pass
  return level;
}

std::vector<SimdLevel> SimdLevelsToRun() {
  std::vector<SimdLevel> levels;
  // Relies on consecutive enumerators with kScalar as 0.
  for (int level = static_cast<int>(ProgramSimdLevel()); level >= 0; --level) {
    levels.push_back(static_cast<SimdLevel>(level));
  }
  return levels;
}

SimdLevel PassSimdLevel() { return static_cast<SimdLevel>(pass_level.load()); }

void SetPassSimdLevel(SimdLevel level) {
  LimitSimdLevel(level);
  pass_level.store(static_cast<int>(level));
}

// The 128 spare bytes cover up to 63 of alignment and 63 of offset, so the guard after the row
// keeps at least kGuardBytes.
GuardedRow::GuardedRow(std::mt19937& random, std::size_t bytes, std::size_t offset)
    : storage_(2 * kGuardBytes + 128 + bytes), bytes_(bytes) {
  // The row starts offset bytes past a 64-byte boundary of the address space.
  const auto base = reinterpret_cast<std::uintptr_t>(storage_.data()) + kGuardBytes;
  // With base % 64 = 16 and offset 5, start_ is 64 + 48 + 5 = 117; the outer % 64 adds nothing
  // when base is already aligned.
  start_ = kGuardBytes + (64 - base % 64) % 64 + offset % 64;
  // The row's bytes first, so that they do not depend on where the allocation lies.
  std::uniform_int_distribution<int> byte(0, 255);
  for (std::size_t i = 0; i < storage_.size(); ++i) {
    storage_[(start_ + i) % storage_.size()] = static_cast<std::uint8_t>(byte(random));
  }
  // Both guards lie end to end in guards_, split at start_.
  guards_.assign(storage_.begin(), storage_.begin() + static_cast<std::ptrdiff_t>(start_));
  guards_.insert(guards_.end(), storage_.begin() + static_cast<std::ptrdiff_t>(start_ + bytes_),
                 storage_.end());
}

std::vector<std::uint8_t> GuardedRow::bytes() const {
  return std::vector<std::uint8_t>(data(), data() + bytes_);
}

bool GuardedRow::GuardsIntact() const {
  const auto before = static_cast<std::ptrdiff_t>(start_);
  return std::equal(storage_.begin(), storage_.begin() + before, guards_.begin()) &&
         std::equal(storage_.begin() + before + static_cast<std::ptrdiff_t>(bytes_), storage_.end(),
                    guards_.begin() + before);
}

namespace internal {

namespace {

std::mutex checked_mutex;
std::set<std::pair<std::string, std::uintptr_t>> checked;

}  // namespace

bool FirstCheckOf(const std::string& family, std::uintptr_t address) {
  const std::lock_guard<std::mutex> guard(checked_mutex);
  return checked.emplace(family, address).second;
}

bool AnyChecked(const std::string& family) {
  const std::lock_guard<std::mutex> guard(checked_mutex);
  // Address 0 sorts before the family's other entries, so this finds its first one, or another
  // family's or the end if it has none.
  const auto first = checked.lower_bound({family, 0});
  return first != checked.end() && first->first == family;
}

}  // namespace internal
}  // namespace kelvo::testing
