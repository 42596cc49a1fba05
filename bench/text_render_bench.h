// Benchmarks of one clock rendering and one countdown rendering, and their table of ratios.
#ifndef KELVO_BENCH_TEXT_RENDER_BENCH_H_
#define KELVO_BENCH_TEXT_RENDER_BENCH_H_

#include "recording_reporter.h"

namespace kelvo::bench {

void RegisterTextRenderBenchmarks();
// Prints the renderings' times and their ratio to the frame memcpy of the same run.
void PrintTextRenderTable(const RecordingReporter& reporter);

}  // namespace kelvo::bench

#endif  // KELVO_BENCH_TEXT_RENDER_BENCH_H_
