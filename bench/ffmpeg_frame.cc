/*
 * Allocates FFmpeg frames and fills new ones from YUY2 pictures, either as a packed copy of a
 * rectangle or as three separate planes. Both copies check the source first, get their target from
 * AllocateVideoFrame and go row by row, since source and target strides may differ. A null result
 * stands for bad input and failed allocation alike.
 */
#include "ffmpeg_frame.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kelvo::bench {
namespace {

constexpr int kRowAlignment = 64;

// The stride test also turns away bottom-up frames, whose linesize is negative. A width of 1920
// needs at least 3840 bytes a row.
bool IsYuy2(const AVFrame& frame) {
  return frame.format == AV_PIX_FMT_YUYV422 && frame.data[0] != nullptr && frame.width > 0 &&
         frame.height > 0 && frame.linesize[0] >= 2 * frame.width;
}

}  // namespace

void FrameDeleter::operator()(AVFrame* frame) const { av_frame_free(&frame); }

FramePointer AllocateVideoFrame(int width, int height, AVPixelFormat format) {
  if (width <= 0 || height <= 0) {
    return nullptr;
  }
  FramePointer frame(av_frame_alloc());
  if (!frame) {
    return nullptr;
  }
  frame->width = width;
  frame->height = height;
  frame->format = format;
  // The buffer size follows from width, height and format, so those are set first.
  if (av_frame_get_buffer(frame.get(), kRowAlignment) < 0) {
    return nullptr;
  }
  return frame;
}

FramePointer CopyOfYuy2Area(const AVFrame& yuy2, const video::MosaicArea& area) {
  // Two neighbouring pixels share one U and one V, so an odd left or width would cut a pair in
  // half. Subtracting from the frame size, rather than adding left and width, keeps large values
  // from overflowing.
  if (!IsYuy2(yuy2) || area.left < 0 || area.top < 0 || area.width <= 0 || area.height <= 0 ||
      area.left % 2 != 0 || area.width % 2 != 0 || area.width > yuy2.width - area.left ||
      area.height > yuy2.height - area.top) {
    return nullptr;
  }
  FramePointer copy = AllocateVideoFrame(area.width, area.height, AV_PIX_FMT_YUYV422);
  if (!copy) {
    return nullptr;
  }
  const std::size_t row_bytes = static_cast<std::size_t>(area.width) * 2;
  for (int y = 0; y < area.height; ++y) {
    const std::uint8_t* from = yuy2.data[0] +
                               static_cast<std::ptrdiff_t>(area.top + y) * yuy2.linesize[0] +
                               static_cast<std::ptrdiff_t>(area.left) * 2;
    std::memcpy(copy->data[0] + static_cast<std::ptrdiff_t>(y) * copy->linesize[0], from,
                row_bytes);
  }
  return copy;
}

FramePointer PlanarCopyOfYuy2(const AVFrame& yuy2) {
  if (!IsYuy2(yuy2) || yuy2.width % 2 != 0) {
    return nullptr;
  }
  FramePointer planar = AllocateVideoFrame(yuy2.width, yuy2.height, AV_PIX_FMT_YUV422P);
  if (!planar) {
    return nullptr;
  }
  for (int y = 0; y < yuy2.height; ++y) {
    const std::uint8_t* packed = yuy2.data[0] + static_cast<std::ptrdiff_t>(y) * yuy2.linesize[0];
    std::uint8_t* y_row = planar->data[0] + static_cast<std::ptrdiff_t>(y) * planar->linesize[0];
    std::uint8_t* u_row = planar->data[1] + static_cast<std::ptrdiff_t>(y) * planar->linesize[1];
    std::uint8_t* v_row = planar->data[2] + static_cast<std::ptrdiff_t>(y) * planar->linesize[2];
    for (int pair = 0; pair < yuy2.width / 2; ++pair) {
      // Four bytes hold two pixels as Y0 U Y1 V: pair 3 starts at byte 12 and fills luma 6 and 7
      // and chroma 3.
      const std::uint8_t* macro_pixel = packed + static_cast<std::ptrdiff_t>(pair) * 4;
      y_row[2 * pair] = macro_pixel[0];
      u_row[pair] = macro_pixel[1];
      y_row[2 * pair + 1] = macro_pixel[2];
      v_row[pair] = macro_pixel[3];
    }
  }
  return planar;
}

}  // namespace kelvo::bench
