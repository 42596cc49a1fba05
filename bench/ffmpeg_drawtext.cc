/*
 * Turns a line of text into an FFmpeg filter chain and times that chain on one frame.
 * DrawtextFilters only assembles the string. BenchmarkDrawtext builds the graph from it before
 * handing over to TimeFilterGraph, so parsing and configuration stay out of the measured loop.
 */
#include "ffmpeg_drawtext.h"

extern "C" {
#include <libavfilter/avfilter.h>
}

#include "ffmpeg_filter_graph.h"
#include "filter_graph_timing.h"

namespace kelvo::bench {

std::string DrawtextFilters(const DrawtextLine& line) {
  std::string escaped;
  for (const char c : line.text) {
    // The quotes carry the backslash through the graph parser to the option parser, which then
    // reads a plain colon: 12:30 is sent as 12\:30.
    if (c == ':') {
      escaped += "\\:";
    } else {
      escaped += c;
    }
  }
  std::string filters = "format=pix_fmts=yuv422p,drawtext=fontfile=" + line.font_file + ":text='" +
                        escaped + "':fontsize=" + std::to_string(line.font_size) +
                        ":fontcolor=white";
  if (line.border_width > 0) {
    filters += ":borderw=" + std::to_string(line.border_width) + ":bordercolor=black";
  }
  if (line.box_opacity) {
    filters += ":box=1:boxcolor=black@" + std::to_string(*line.box_opacity) +
               ":boxborderw=" + std::to_string(line.box_border);
  }
  filters += ":x=" + line.x + ":y=" + line.y + ",format=pix_fmts=yuyv422";
  return filters;
}

void BenchmarkDrawtext(benchmark::State& state, AVFrame& input, const DrawtextLine& line,
                       std::int64_t bytes_per_frame) {
  if (avfilter_get_by_name("drawtext") == nullptr) {
    state.SkipWithError("this libavfilter has no drawtext filter");
    return;
  }
  std::string error;
  std::optional<FilterGraph> graph = FilterGraph::Create(
      input.width, input.height, AV_PIX_FMT_YUYV422, DrawtextFilters(line), error);
  if (!graph) {
    state.SkipWithError(error.c_str());
    return;
  }
  TimeFilterGraph(state, *graph, input);
  state.SetBytesProcessed(state.iterations() * bytes_per_frame);
  state.SetLabel("YUY2 in and out, 1 thread");
}

}  // namespace kelvo::bench
