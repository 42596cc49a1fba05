/*
 * Wraps a FilterGraph whose chain pixelates whole frames in square blocks. Create checks its
 * arguments and the filter's presence first, so those cases get a plain message, then lets
 * FilterGraph::Create parse and configure the described chain.
 */
#include "ffmpeg_pixelize.h"

#include <utility>

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace kelvo::bench {
namespace {

// pixelize's block edge is limited to this many pixels.
constexpr int kLargestBlock = 1024;

// For YUY2 and a block of 16 the result is
// format=pix_fmts=yuv422p,pixelize=width=16:height=16,format=pix_fmts=yuyv422. The format name
// must not be null here, which Create checks beforehand.
std::string Describe(AVPixelFormat format, int block) {
  const std::string pixelize =
      "pixelize=width=" + std::to_string(block) + ":height=" + std::to_string(block);
  if (format == AV_PIX_FMT_YUV422P) {
    return pixelize;
  }
  return std::string("format=pix_fmts=yuv422p,") + pixelize +
         ",format=pix_fmts=" + av_get_pix_fmt_name(format);
}

}  // namespace

std::optional<PixelizeGraph> PixelizeGraph::Create(int width, int height, AVPixelFormat format,
                                                   int block, std::string& error) {
  if (width <= 0 || height <= 0 || block <= 0 || block > kLargestBlock) {
    error = "frame size and block edge (1 to 1024) must be positive";
    return std::nullopt;
  }
  if (av_get_pix_fmt_name(format) == nullptr) {
    error = "unknown pixel format";
    return std::nullopt;
  }
  if (avfilter_get_by_name("pixelize") == nullptr) {
    error = "this libavfilter has no pixelize filter";
    return std::nullopt;
  }
  std::optional<FilterGraph> graph =
      FilterGraph::Create(width, height, format, Describe(format, block), error);
  // FilterGraph::Create has already put its message in error.
  if (!graph) {
    return std::nullopt;
  }
  return PixelizeGraph(std::move(*graph));
}

}  // namespace kelvo::bench
