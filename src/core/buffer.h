// Bounded buffer sizes and allocation that reports failure instead of throwing.
#ifndef KELVO_CORE_BUFFER_H_
#define KELVO_CORE_BUFFER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>

namespace kelvo {

// No buffer of an overlay is larger than this: a bigger request is refused as bad input.
inline constexpr std::int64_t kLargestBufferBytes = std::int64_t{1} << 30;

// a x b x c + extra when every factor is non-negative and the total stays within
// kLargestBufferBytes; nothing otherwise. The factors are 32-bit values (or products of two
// of them that already passed), so no step can overflow 64 bits.
inline std::optional<std::size_t> CheckedProduct(std::int64_t a, std::int64_t b, std::int64_t c = 1,
                                                 std::int64_t extra = 0) {
  constexpr std::int64_t kFactorLimit = std::int64_t{1} << 31;
  if (a < 0 || b < 0 || c < 0 || extra < 0 || a > kLargestBufferBytes || b > kFactorLimit ||
      c > kFactorLimit || extra > kLargestBufferBytes) {
    return std::nullopt;
  }
  const std::int64_t ab = a * b;
  if (ab > kLargestBufferBytes) {
    return std::nullopt;
  }
  const std::int64_t total = ab * c + extra;
  if (total > kLargestBufferBytes) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(total);
}

// An uninitialised array of count elements, or null when the heap is exhausted.
template <class T>
std::unique_ptr<T[]> AllocateBuffer(std::size_t count) {
  try {
    return std::make_unique_for_overwrite<T[]>(count);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace kelvo

#endif  // KELVO_CORE_BUFFER_H_
