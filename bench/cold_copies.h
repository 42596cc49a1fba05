// Working sets for the cache-cold benchmarks: enough copies of what one run touches that
// cycling through them leaves none in the last-level cache when its turn comes again.
#ifndef KELVO_BENCH_COLD_COPIES_H_
#define KELVO_BENCH_COLD_COPIES_H_

#include <cstddef>

namespace kelvo::bench {

// The size of the last-level cache as Google Benchmark reads it, else 32 MiB.
std::size_t LastLevelCacheBytes();

// How many copies of a working set of touched_bytes add up to twice the last-level cache
// (at least 2).
int ColdCopies(std::size_t touched_bytes);

}  // namespace kelvo::bench

#endif  // KELVO_BENCH_COLD_COPIES_H_
