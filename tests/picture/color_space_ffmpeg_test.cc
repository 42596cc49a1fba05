// The image overlay in limited BT.601 beside FFmpeg's overlay filter on the same picture: the
// patches within 2 of what FFmpeg writes into the same YUY2 frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
}

#include "kelvo/kelvo.h"
#include "support/color_patches.h"
#include "support/image_overlay_frame.h"
#include "support/picture_files.h"

namespace kelvo {
namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 16;
// Two bytes a pixel and no padding, so 192 bytes a row. The comparison indexes both frames with
// this stride, which is why FFmpeg's output is repacked to it.
constexpr std::int32_t kStride = 2 * kWidth;
// Y U Y V for two black pixels in limited range. The first byte is also the video luma given to
// the Kelvo side, so both overlays start from the same luma.
constexpr std::uint8_t kBlack[4] = {16, 128, 16, 128};

struct GraphDeleter {
  // FFmpeg's free function takes the address of a pointer and nulls it. Here that is the by-value
  // parameter, a copy nobody reads afterwards.
  void operator()(AVFilterGraph* graph) const { avfilter_graph_free(&graph); }
};
struct FrameDeleter {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using FramePointer = std::unique_ptr<AVFrame, FrameDeleter>;

// Size and format have to be set before av_frame_get_buffer, which lays out the planes from them.
// Alignment 0 leaves the choice to FFmpeg, so rows may be padded and must be stepped by linesize.
// Returns null when the buffer cannot be allocated.
FramePointer VideoFrame(int width, int height, AVPixelFormat format) {
  FramePointer frame(av_frame_alloc());
  frame->width = width;
  frame->height = height;
  frame->format = format;
  // Both inputs carry time 0, so the overlay filter pairs them.
  frame->pts = 0;
  if (av_frame_get_buffer(frame.get(), 0) < 0) {
    return nullptr;
  }
  return frame;
}

// What FFmpeg's overlay filter writes: the picture over a limited-range black YUY2 frame at
// the top-left corner, blended in yuv422 and handed back as YUY2. Empty on failure.
std::vector<std::uint8_t> FfmpegOverlay(const kelvo_test::TestPicture& picture) {
  std::unique_ptr<AVFilterGraph, GraphDeleter> graph(avfilter_graph_alloc());
  const std::string description =
      "buffer@main=video_size=" + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
      ":pix_fmt=yuyv422:time_base=1/25:pixel_aspect=1/1 [main];"
      "buffer@picture=video_size=" +
      std::to_string(picture.width) + "x" + std::to_string(picture.height) +
      ":pix_fmt=bgra:time_base=1/25:pixel_aspect=1/1 [picture];"
      "[main][picture] overlay=x=0:y=0:format=yuv422, format=yuyv422, buffersink@out";
  AVFilterInOut* inputs = nullptr;
  AVFilterInOut* outputs = nullptr;
  const int parsed =
      avfilter_graph_parse_ptr(graph.get(), description.c_str(), &inputs, &outputs, nullptr);
  // Freed before the result is checked, so a failed parse leaks neither list; freeing a null list
  // does nothing.
  avfilter_inout_free(&inputs);
  avfilter_inout_free(&outputs);
  if (parsed < 0 || avfilter_graph_config(graph.get(), nullptr) < 0) {
    return {};
  }
  // The graph owns these contexts. They are looked up by the instance names written in the
  // description, so the two must agree.
  AVFilterContext* main = avfilter_graph_get_filter(graph.get(), "buffer@main");
  AVFilterContext* over = avfilter_graph_get_filter(graph.get(), "buffer@picture");
  AVFilterContext* sink = avfilter_graph_get_filter(graph.get(), "buffersink@out");
  FramePointer video = VideoFrame(kWidth, kHeight, AV_PIX_FMT_YUYV422);
  FramePointer bgra = VideoFrame(picture.width, picture.height, AV_PIX_FMT_BGRA);
  if (main == nullptr || over == nullptr || sink == nullptr || !video || !bgra) {
    return {};
  }
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; x += 2) {
      // One group covers two pixels, hence the step of 2: x = 2 fills bytes 4 to 7 of the row.
      std::memcpy(video->data[0] + y * video->linesize[0] + 2 * x, kBlack, sizeof kBlack);
    }
  }
  for (int y = 0; y < picture.height; ++y) {
    std::memcpy(bgra->data[0] + y * bgra->linesize[0], picture.Pixel(0, y),
                static_cast<std::size_t>(4 * picture.width));
  }
  // The null frames mark the end of each input, so the overlay filter can give out its one frame
  // without waiting for a later one.
  if (av_buffersrc_add_frame(main, video.get()) < 0 ||
      av_buffersrc_add_frame(over, bgra.get()) < 0 || av_buffersrc_add_frame(main, nullptr) < 0 ||
      av_buffersrc_add_frame(over, nullptr) < 0) {
    return {};
  }
  FramePointer out(av_frame_alloc());
  if (av_buffersink_get_frame(sink, out.get()) < 0) {
    return {};
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kStride) * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    std::memcpy(&bytes[static_cast<std::size_t>(y * kStride)], out->data[0] + y * out->linesize[0],
                kStride);
  }
  return bytes;
}

TEST(ColorSpaceFfmpeg, LimitedBt601PatchesMatchFfmpegsOverlayWithinTwo) {
  const kelvo_test::TestPicture patches = testing::ColorPatches();
  const std::vector<std::uint8_t> ffmpeg = FfmpegOverlay(patches);
  // An empty vector is the failure signal; stopping here keeps the loop below from indexing into
  // it.
  ASSERT_FALSE(ffmpeg.empty()) << "the FFmpeg overlay graph failed";
  const KelvoColorSpace space{COLOR_MATRIX_BT601, COLOR_RANGE_LIMITED};
  const std::vector<std::uint8_t> kelvo =
      testing::ImageOverlayFrame(patches, &space, kWidth, kHeight, kBlack[0]);
  for (std::size_t i = 0; i < testing::kPatchColors.size(); ++i) {
    const auto [x, y] = testing::PatchCentre(i);
    // For an even x the four bytes from here are one Y U Y V group: x = 4, y = 8 gives 8 * 192 + 8
    // = 1544.
    const std::size_t at = static_cast<std::size_t>(y * kStride + 2 * x);
    for (std::size_t b = 0; b < 4; ++b) {
      EXPECT_LE(std::abs(kelvo[at + b] - ffmpeg[at + b]), 2)
          << "patch " << i << " byte " << b << ": Kelvo " << int{kelvo[at + b]} << ", FFmpeg "
          << int{ffmpeg[at + b]};
    }
  }
}

}  // namespace
}  // namespace kelvo
