// FFmpeg video frames owned through std::unique_ptr, and the copies the benchmarks feed to
// FFmpeg's filters.
#ifndef KELVO_BENCH_FFMPEG_FRAME_H_
#define KELVO_BENCH_FFMPEG_FRAME_H_

#include <memory>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include "video/mosaic_fill.h"

namespace kelvo::bench {

struct FrameDeleter {
  void operator()(AVFrame* frame) const;
};
using FramePointer = std::unique_ptr<AVFrame, FrameDeleter>;

// A frame of the given size and format with its own buffers (rows 64-byte aligned); null when
// the size is not positive or memory runs out.
FramePointer AllocateVideoFrame(int width, int height, AVPixelFormat format);

// A new YUY2 frame holding the bytes of area of a YUY2 frame; null on bad input.
FramePointer CopyOfYuy2Area(const AVFrame& yuy2, const video::MosaicArea& area);

// The same picture as planar 4:2:2 (yuv422p): Y0 and Y1 to the luma plane, U and V to their
// own planes. Null on bad input.
FramePointer PlanarCopyOfYuy2(const AVFrame& yuy2);

}  // namespace kelvo::bench

#endif  // KELVO_BENCH_FFMPEG_FRAME_H_
