// FFmpeg's pixelize filter run in-process through libavfilter, for comparison with the mosaic.
#ifndef KELVO_BENCH_FFMPEG_PIXELIZE_H_
#define KELVO_BENCH_FFMPEG_PIXELIZE_H_

#include <optional>
#include <string>

#include "ffmpeg_filter_graph.h"

namespace kelvo::bench {

// A filter graph buffer -> [conversion to yuv422p] -> pixelize -> [conversion back] ->
// buffersink for whole frames of one size and format; frames leave in the format they came
// in. pixelize does not take YUY2, so any format other than yuv422p is converted both ways.
// The graph runs on one thread, as the mosaic does.
class PixelizeGraph {
 public:
  // Builds and configures the graph with square blocks of block pixels (pixelize's default
  // averaging mode). Returns nothing and sets error when pixelize is missing or FFmpeg
  // refuses the graph.
  static std::optional<PixelizeGraph> Create(int width, int height, AVPixelFormat format, int block,
                                             std::string& error);

  // Pushes input (the graph takes its own reference; input stays the caller's) and pulls the
  // pixelated frame into output, which the caller unreferences. Returns 0 or an AVERROR.
  int Process(AVFrame* input, AVFrame* output) { return graph_.Process(input, output); }

  // The filters between source and sink, in FFmpeg's filter-graph syntax.
  const std::string& description() const { return graph_.description(); }

 private:
  explicit PixelizeGraph(FilterGraph graph) : graph_(std::move(graph)) {}

  FilterGraph graph_;
};

}  // namespace kelvo::bench

#endif  // KELVO_BENCH_FFMPEG_PIXELIZE_H_
