// The timed loop of every FFmpeg comparison: one frame through a filter graph per iteration.
#ifndef KELVO_BENCH_FILTER_GRAPH_TIMING_H_
#define KELVO_BENCH_FILTER_GRAPH_TIMING_H_

#include <benchmark/benchmark.h>

#include <cstdint>

#include "ffmpeg_filter_graph.h"
#include "ffmpeg_frame.h"

namespace kelvo::bench {

// Sends input through graph (a FilterGraph or a class with the same Process) once per
// iteration, its timestamps counting up from next_timestamp, and drops each output frame.
// Stops the benchmark with FFmpeg's error text when a frame fails.
template <typename Graph>
void TimeFilterGraph(benchmark::State& state, Graph& graph, AVFrame& input,
                     std::int64_t next_timestamp = 0) {
  FramePointer output(av_frame_alloc());
  if (!output) {
    state.SkipWithError("out of memory");
    return;
  }
  for (auto _ : state) {
    input.pts = next_timestamp++;
    const int result = graph.Process(&input, output.get());
    if (result < 0) {
      state.SkipWithError(FfmpegErrorText(result).c_str());
      break;
    }
    av_frame_unref(output.get());
  }
}

}  // namespace kelvo::bench

#endif  // KELVO_BENCH_FILTER_GRAPH_TIMING_H_
