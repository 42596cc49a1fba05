// What a frame source tells the stages and the outputs about its frames.
#ifndef KELVO_OVERLAY_VIDEO_FORMAT_H_
#define KELVO_OVERLAY_VIDEO_FORMAT_H_

#include <array>
#include <cstdint>
#include <optional>

extern "C" {
#include <libavcodec/codec_par.h>
#include <libavutil/pixfmt.h>
#include <libavutil/rational.h>
}

#include "frame_size.h"

namespace kelvo_overlay {

struct VideoFormat {
  // The picture's size; the width may be odd (see LibraryFrameSize).
  FrameSize size;
  AVRational frame_rate{25, 1};
  AVRational time_base{1, 25};  // of the frames' timestamps
  // The matrix of the YUV values; unspecified means BT.601. The YUY2 frames the overlays
  // draw into are always limited range.
  AVColorSpace color_space = AVCOL_SPC_UNSPECIFIED;

  // What the source is, for an output that keeps it.
  bool from_file = false;  // false: YUY2 made by the tool or read raw
  AVPixelFormat pixel_format = AV_PIX_FMT_YUYV422;
  AVColorRange color_range = AVCOL_RANGE_MPEG;
  AVColorPrimaries color_primaries = AVCOL_PRI_UNSPECIFIED;
  AVColorTransferCharacteristic color_transfer = AVCOL_TRC_UNSPECIFIED;
  AVChromaLocation chroma_location = AVCHROMA_LOC_UNSPECIFIED;
  AVRational sample_aspect_ratio{0, 1};  // 0/1: unknown
  AVFieldOrder field_order = AV_FIELD_UNKNOWN;
  // The stream's display matrix (rotation and flips), when it has one.
  std::optional<std::array<std::int32_t, 9>> display_matrix;
};

// The size of the YUY2 frames handed to the library: YUY2 stores pixels in pairs, so an odd
// width gets one more column, which the outputs leave out again.
inline FrameSize LibraryFrameSize(FrameSize picture) {
  return FrameSize{picture.width + (picture.width % 2), picture.height};
}

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_VIDEO_FORMAT_H_
