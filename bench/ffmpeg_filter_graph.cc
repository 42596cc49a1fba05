/*
 * Builds a libavfilter graph from a filter string and passes frames through it one at a time.
 * Create forwards to CreateWithStill, which adds the sources and the sink, links them to the
 * parsed chain, configures the whole and only then feeds the still. A failure on the way returns
 * early with error set, and the smart pointers release what exists by then. Process reuses the two
 * end filters kept from construction.
 */
#include "ffmpeg_filter_graph.h"

#include <array>
#include <cerrno>
#include <utility>

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
#include <libavutil/pixdesc.h>
}

namespace kelvo::bench {
namespace {

// avfilter_inout_free walks the next pointers, so owning the head of a list means owning all its
// entries. It also nulls the pointer it is given, here just the local copy.
struct InOutDeleter {
  void operator()(AVFilterInOut* list) const { avfilter_inout_free(&list); }
};
using InOutPointer = std::unique_ptr<AVFilterInOut, InOutDeleter>;

// One end of the parsed chain, attached to pad 0 of filter under the given label, before next.
InOutPointer MakeEnd(const char* label, AVFilterContext* filter, InOutPointer next = nullptr) {
  InOutPointer end(avfilter_inout_alloc());
  if (!end) {
    return nullptr;
  }
  end->name = av_strdup(label);
  if (end->name == nullptr) {
    return nullptr;
  }
  end->filter_ctx = filter;
  end->pad_idx = 0;
  // The new entry takes over the rest of the list. On the early returns above, next still owns
  // that rest and frees it.
  end->next = next.release();
  return end;
}

// A buffer source for frames of width x height in format, named name.
AVFilterContext* MakeSource(AVFilterGraph* graph, const char* name, int width, int height,
                            const char* format_name, std::string& error) {
  AVFilterContext* source = nullptr;
  // For 1920 x 1080 YUY2 this gives
  // video_size=1920x1080:pix_fmt=yuyv422:time_base=1/25:pixel_aspect=1/1. With that time base a
  // pts of 50 means two seconds, which matters to filters that work with time.
  const std::string arguments = "video_size=" + std::to_string(width) + "x" +
                                std::to_string(height) + ":pix_fmt=" + format_name +
                                ":time_base=1/25:pixel_aspect=1/1";
  const int result = avfilter_graph_create_filter(&source, avfilter_get_by_name("buffer"), name,
                                                  arguments.c_str(), nullptr, graph);
  if (result < 0) {
    error = std::string(name) + " buffer source: " + FfmpegErrorText(result);
    return nullptr;
  }
  return source;
}

}  // namespace

void FilterGraph::GraphDeleter::operator()(AVFilterGraph* graph) const {
  avfilter_graph_free(&graph);
}

// The filter contexts live on the heap inside the graph, so source_ and sink_ stay valid when
// graph_ moves to another FilterGraph.
FilterGraph::FilterGraph(GraphPointer graph, AVFilterContext* source, AVFilterContext* sink,
                         std::string description)
    : graph_(std::move(graph)),
      source_(source),
      sink_(sink),
      description_(std::move(description)) {}

std::optional<FilterGraph> FilterGraph::Create(int width, int height, AVPixelFormat format,
                                               const std::string& filters, std::string& error) {
  return CreateWithStill(width, height, format, nullptr, filters, error);
}

std::optional<FilterGraph> FilterGraph::CreateWithStill(int width, int height, AVPixelFormat format,
                                                        AVFrame* still, const std::string& filters,
                                                        std::string& error) {
  if (width <= 0 || height <= 0) {
    error = "the frame size must be positive";
    return std::nullopt;
  }
  const char* format_name = av_get_pix_fmt_name(format);
  // Without a still the empty name merely passes the null check below; it is not used for a
  // source.
  const char* still_format_name =
      still == nullptr ? "" : av_get_pix_fmt_name(static_cast<AVPixelFormat>(still->format));
  if (format_name == nullptr || still_format_name == nullptr) {
    error = "unknown pixel format";
    return std::nullopt;
  }
  GraphPointer graph(avfilter_graph_alloc());
  if (!graph) {
    error = "out of memory";
    return std::nullopt;
  }
  // Set before the first filter is added: that is when the graph starts its threads.
  graph->nb_threads = 1;

  AVFilterContext* source = MakeSource(graph.get(), "source", width, height, format_name, error);
  // Skipped when the first source failed, so that error keeps that source's message.
  AVFilterContext* still_source =
      still == nullptr || source == nullptr
          ? nullptr
          : MakeSource(graph.get(), "still", still->width, still->height, still_format_name, error);
  if (source == nullptr || (still != nullptr && still_source == nullptr)) {
    return std::nullopt;
  }
  AVFilterContext* sink = nullptr;
  int result = avfilter_graph_create_filter(&sink, avfilter_get_by_name("buffersink"), "sink",
                                            nullptr, nullptr, graph.get());
  if (result < 0) {
    error = "buffer sink: " + FfmpegErrorText(result);
    return std::nullopt;
  }

  // The chain's open inputs are fed by the sources, its open output feeds the sink.
  InOutPointer chain_input =
      MakeEnd("in", source, still_source == nullptr ? nullptr : MakeEnd("still", still_source));
  InOutPointer chain_output = MakeEnd("out", sink);
  // A failed allocation of the still's entry would otherwise go unnoticed: chain_input would
  // simply be a list of one.
  if (!chain_input || !chain_output || (still_source != nullptr && chain_input->next == nullptr)) {
    error = "out of memory";
    return std::nullopt;
  }
  std::string description = filters;
  // The names are seen from the filters already in the graph: the sources have open outputs, the
  // sink an open input. Ownership is released because the parser consumes the lists and writes
  // back what remains; keeping it here would free entries twice.
  AVFilterInOut* outputs = chain_input.release();
  AVFilterInOut* inputs = chain_output.release();
  result = avfilter_graph_parse_ptr(graph.get(), description.c_str(), &inputs, &outputs, nullptr);
  // Whatever the parser left unlinked is still ours to free.
  chain_input.reset(outputs);
  chain_output.reset(inputs);
  if (result < 0) {
    error = "filter chain \"" + description + "\": " + FfmpegErrorText(result);
    return std::nullopt;
  }
  // Checks the links and negotiates sizes and formats, so it has to come after parsing and before
  // a frame is sent.
  result = avfilter_graph_config(graph.get(), nullptr);
  if (result < 0) {
    error = "graph configuration: " + FfmpegErrorText(result);
    return std::nullopt;
  }
  if (still_source != nullptr) {
    still->pts = 0;
    // The flag makes the source take its own reference, leaving the caller's still intact for
    // further use.
    result = av_buffersrc_add_frame_flags(still_source, still, AV_BUFFERSRC_FLAG_KEEP_REF);
    if (result >= 0) {
      result = av_buffersrc_add_frame(still_source, nullptr);  // the still's input ends
    }
    if (result < 0) {
      error = "still frame: " + FfmpegErrorText(result);
      return std::nullopt;
    }
  }
  return FilterGraph(std::move(graph), source, sink, std::move(description));
}

int FilterGraph::Process(AVFrame* input, AVFrame* output) {
  // graph_ is null after this object has been moved from, and the raw source and sink pointers
  // must not be used then.
  if (!graph_ || input == nullptr || output == nullptr) {
    return AVERROR(EINVAL);
  }
  const int result = av_buffersrc_add_frame_flags(source_, input, AV_BUFFERSRC_FLAG_KEEP_REF);
  if (result < 0) {
    return result;
  }
  // A chain that holds its frame back makes this return AVERROR(EAGAIN), which a caller testing
  // for negative results treats as a failure.
  return av_buffersink_get_frame(sink_, output);
}

std::string FfmpegErrorText(int error) {
  std::array<char, AV_ERROR_MAX_STRING_SIZE> text{};
  // av_strerror reports a negative result for codes it has no text for; the number is then shown
  // instead.
  if (av_strerror(error, text.data(), text.size()) < 0) {
    return "FFmpeg error " + std::to_string(error);
  }
  return text.data();
}

}  // namespace kelvo::bench
