/*
 * Translates a display matrix into a short libavfilter chain and runs pictures through it.
 * RotationFilters picks the chain from the matrix's angle and the signs of its entries, and
 * FrameRotation keeps a graph of a buffer source, that chain and a buffer sink. Apply pushes one
 * picture in and takes one out, and has Configure rebuild the graph when the size or pixel format
 * changes.
 */
#include "frame_rotation.h"

#include <cmath>
#include <new>
#include <utility>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/display.h>
#include <libavutil/pixdesc.h>
}

#include "ffmpeg_error.h"
#include "tool_error.h"

namespace kelvo_overlay {
namespace {

// Degrees within one of a right angle count as that angle, as FFmpeg's command line takes
// them.
constexpr double kAngleSlack = 1.0;

// avfilter_inout_free takes the address of the pointer and clears it; here that is the local copy,
// and the whole linked list is freed.
struct FilterInOutDeleter {
  void operator()(AVFilterInOut* list) const { avfilter_inout_free(&list); }
};
using FilterInOutPointer = std::unique_ptr<AVFilterInOut, FilterInOutDeleter>;

}  // namespace

std::optional<std::string> RotationFilters(const std::array<std::int32_t, 9>& display_matrix) {
  // FFmpeg reports the angle counterclockwise, and NaN for a matrix that has no usable rotation.
  const double turn = av_display_rotation_get(display_matrix.data());
  if (std::isnan(turn)) {
    return std::nullopt;
  }
  // The clockwise angle the picture is shown at, from 0 up to 360.
  double theta = -std::round(turn);
  // Brings negative angles into range: a turn of 90 gives theta -90, the floor gives -1, and theta
  // becomes 270.
  theta -= 360 * std::floor(theta / 360 + 0.9 / 360);
  const auto near = [theta](double angle) { return std::fabs(theta - angle) < kAngleSlack; };
  if (near(90)) {
    // The angle alone cannot show a mirror. A plain clockwise quarter turn has a negative entry 3,
    // so a positive one means the picture is flipped as well.
    return display_matrix[3] > 0 ? "transpose=cclock_flip" : "transpose=clock";
  }
  if (near(180)) {
    // A true half turn has entries 0 and 4 both negative and gives "hflip,vflip"; a plain
    // left-right mirror also reads as 180 degrees but has just entry 0 negative and gives "hflip".
    std::string filters = display_matrix[0] < 0 ? "hflip" : "";
    if (display_matrix[4] < 0) {
      filters += filters.empty() ? "vflip" : ",vflip";
    }
    return filters;
  }
  if (near(270)) {
    return display_matrix[3] < 0 ? "transpose=clock_flip" : "transpose=cclock";
  }
  if (near(0) || near(360)) {
    return display_matrix[4] < 0 ? "vflip" : "";
  }
  return std::nullopt;
}

bool SwapsSides(const std::string& filters) { return filters.rfind("transpose", 0) == 0; }

void FrameRotation::GraphDeleter::operator()(AVFilterGraph* graph) const {
  avfilter_graph_free(&graph);
}

FrameRotation::FrameRotation(std::string filters) : filters_(std::move(filters)) {}

FrameRotation::~FrameRotation() = default;

void FrameRotation::Configure(const AVFrame& picture) {
  // Freeing the old graph also frees its filters, so source_ and sink_ are stale until both are
  // created again below.
  graph_.reset(avfilter_graph_alloc());
  if (!graph_) {
    throw std::bad_alloc();
  }
  graph_->nb_threads = 1;  // the source stage is a thread of its own
  // An unknown aspect ratio, whose numerator is 0, is passed as square pixels.
  const AVRational aspect =
      picture.sample_aspect_ratio.num > 0 ? picture.sample_aspect_ratio : AVRational{1, 1};
  const std::string arguments = "video_size=" + std::to_string(picture.width) + "x" +
                                std::to_string(picture.height) +
                                ":pix_fmt=" + std::to_string(picture.format) +
                                ":time_base=1/1:pixel_aspect=" + std::to_string(aspect.num) + "/" +
                                std::to_string(aspect.den);
  // Each later step runs only while result is not negative, so the first failure reaches the
  // single check at the end.
  int result = avfilter_graph_create_filter(&source_, avfilter_get_by_name("buffer"), "in",
                                            arguments.c_str(), nullptr, graph_.get());
  if (result >= 0) {
    result = avfilter_graph_create_filter(&sink_, avfilter_get_by_name("buffersink"), "out",
                                          nullptr, nullptr, graph_.get());
  }
  FilterInOutPointer outputs(avfilter_inout_alloc());
  FilterInOutPointer inputs(avfilter_inout_alloc());
  if (result >= 0 && (!outputs || !inputs)) {
    throw std::bad_alloc();
  }
  if (result >= 0) {
    // The names are seen from the chain's side: the source's output feeds the chain's open input,
    // "in", and the sink's input takes its open output, "out".
    outputs->name = av_strdup("in");
    outputs->filter_ctx = source_;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = sink_;
    // The parser takes over both lists and may change the pointers, so they are released from
    // their owners first and whatever it leaves is freed afterwards.
    AVFilterInOut* open_inputs = inputs.release();
    AVFilterInOut* open_outputs = outputs.release();
    result = avfilter_graph_parse_ptr(graph_.get(), filters_.c_str(), &open_inputs, &open_outputs,
                                      nullptr);
    avfilter_inout_free(&open_inputs);
    avfilter_inout_free(&open_outputs);
  }
  if (result >= 0) {
    result = avfilter_graph_config(graph_.get(), nullptr);
  }
  if (result < 0) {
    // Without a graph, the next Apply configures again and does not run a half-built one.
    graph_.reset();
    const char* const name = av_get_pix_fmt_name(static_cast<AVPixelFormat>(picture.format));
    throw RuntimeFailure("cannot turn " + std::string(name != nullptr ? name : "unknown") +
                         " pictures upright with " + filters_ + ": " + DescribeFfmpegError(result));
  }
  width_ = picture.width;
  height_ = picture.height;
  format_ = picture.format;
}

FramePointer FrameRotation::Apply(FramePointer picture) {
  if (!graph_ || picture->width != width_ || picture->height != height_ ||
      picture->format != format_) {
    Configure(*picture);
  }
  // On success the source takes over the picture's buffers and leaves the frame blank; picture
  // still frees the frame itself.
  int result = av_buffersrc_add_frame(source_, picture.get());
  FramePointer turned = AllocateFrame();
  if (result >= 0) {
    // Transposes and flips give one picture for each one put in, so the result is ready at once,
    // and having none counts as an error.
    result = av_buffersink_get_frame(sink_, turned.get());
  }
  if (result < 0) {
    throw RuntimeFailure("cannot turn a picture upright with " + filters_ + ": " +
                         DescribeFfmpegError(result));
  }
  return turned;
}

}  // namespace kelvo_overlay
