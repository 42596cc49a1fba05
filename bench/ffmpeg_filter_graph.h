// A chain of FFmpeg video filters run in-process through libavfilter, one frame in and one
// frame out, for comparison with the library's own routines.
#ifndef KELVO_BENCH_FFMPEG_FILTER_GRAPH_H_
#define KELVO_BENCH_FFMPEG_FILTER_GRAPH_H_

#include <memory>
#include <optional>
#include <string>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

namespace kelvo::bench {

// A filter graph buffer -> filters -> buffersink for frames of one size and format, run on one
// thread. filters is a chain in FFmpeg's filter-graph syntax, e.g. "format=yuv422p,...".
class FilterGraph {
 public:
  // Builds and configures the graph; returns nothing and sets error when FFmpeg refuses it.
  static std::optional<FilterGraph> Create(int width, int height, AVPixelFormat format,
                                           const std::string& filters, std::string& error);
  // The same with a second input labelled [still] that receives still (any size and format)
  // once and then ends, for filters that lay one picture over every frame; the frames' input
  // is labelled [in].
  static std::optional<FilterGraph> CreateWithStill(int width, int height, AVPixelFormat format,
                                                    AVFrame* still, const std::string& filters,
                                                    std::string& error);

  FilterGraph(FilterGraph&&) noexcept = default;
  FilterGraph& operator=(FilterGraph&&) noexcept = default;

  // Pushes input (the graph takes its own reference; input stays the caller's) and pulls the
  // filtered frame into output, which the caller unreferences. Returns 0 or an AVERROR.
  int Process(AVFrame* input, AVFrame* output);

  // The filters between source and sink.
  const std::string& description() const { return description_; }

 private:
  struct GraphDeleter {
    void operator()(AVFilterGraph* graph) const;
  };
  using GraphPointer = std::unique_ptr<AVFilterGraph, GraphDeleter>;

  FilterGraph(GraphPointer graph, AVFilterContext* source, AVFilterContext* sink,
              std::string description);

  GraphPointer graph_;
  AVFilterContext* source_;  // Owned by graph_.
  AVFilterContext* sink_;    // Owned by graph_.
  std::string description_;
};

// FFmpeg's text for an AVERROR code.
std::string FfmpegErrorText(int error);

}  // namespace kelvo::bench

#endif  // KELVO_BENCH_FFMPEG_FILTER_GRAPH_H_
