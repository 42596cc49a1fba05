// FFmpeg's drawtext filter run in-process on YUY2 frames, the benchmarks' comparison for the
// library's text and marquee blends: one line of white text, optionally with a black border
// and a translucent black box.
#ifndef KELVO_BENCH_FFMPEG_DRAWTEXT_H_
#define KELVO_BENCH_FFMPEG_DRAWTEXT_H_

#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>

extern "C" {
#include <libavutil/frame.h>
}

namespace kelvo::bench {

struct DrawtextLine {
  std::string font_file;
  // Colons are escaped for drawtext's option parser; the text must hold no quotes or commas.
  std::string text;
  int font_size = 0;
  // drawtext expressions for the text's top-left corner, e.g. "16" or "w-mod(4*n\\,w+tw)".
  std::string x;
  std::string y;
  int border_width = 0;  // a black border of this width when positive
  // A black box of this opacity (0 to 1) with box_border pixels around the text, when set.
  std::optional<double> box_opacity;
  int box_border = 0;
};

// The filter chain drawing line on a YUY2 frame: drawtext takes planar YUV, so the frame goes
// to yuv422p and back.
std::string DrawtextFilters(const DrawtextLine& line);

// Runs state's iterations of the chain on input, one frame each with increasing timestamps, on
// one thread; counts bytes_per_frame a frame. Skips with FFmpeg's message when the filter is
// missing or refuses the chain.
void BenchmarkDrawtext(benchmark::State& state, AVFrame& input, const DrawtextLine& line,
                       std::int64_t bytes_per_frame);

}  // namespace kelvo::bench

#endif  // KELVO_BENCH_FFMPEG_DRAWTEXT_H_
