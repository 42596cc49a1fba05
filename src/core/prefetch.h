// Prefetch of the rows a frame loop reaches next. Frames arrive from outside the cache, and the
// processor's own prefetchers lose a stream at each row's end, where the next row starts a
// stride away; asking for a later row's cache lines while this one is blended keeps the memory
// busy. Rows that follow each other in memory stream through the processor's prefetchers on
// their own, and asking for them as well only slows the loop down.
#ifndef KELVO_CORE_PREFETCH_H_
#define KELVO_CORE_PREFETCH_H_

#include <cstddef>

namespace kelvo {

// Rows this far ahead of the one being worked on are asked for.
inline constexpr int kPrefetchRows = 2;

// True when a frame loop over rows of row_bytes bytes, stride bytes apart, should prefetch.
inline bool RowsWantPrefetch(std::ptrdiff_t stride, std::size_t row_bytes) {
  return stride != static_cast<std::ptrdiff_t>(row_bytes);
}

// Asks for the cache lines of bytes bytes from row on; reads nothing and never faults.
inline void PrefetchRow(const void* row, std::size_t bytes) {
  constexpr std::size_t kLine = 64;
  const auto* start = static_cast<const char*>(row);
  for (std::size_t offset = 0; offset < bytes; offset += kLine) {
    __builtin_prefetch(start + offset);
  }
}

}  // namespace kelvo

#endif  // KELVO_CORE_PREFETCH_H_
