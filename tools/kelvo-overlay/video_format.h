// What a frame source tells the outputs about its frames.
#ifndef KELVO_OVERLAY_VIDEO_FORMAT_H_
#define KELVO_OVERLAY_VIDEO_FORMAT_H_

extern "C" {
#include <libavutil/pixfmt.h>
#include <libavutil/rational.h>
}

#include "frame_size.h"

namespace kelvo_overlay {

struct VideoFormat {
  FrameSize size;
  AVRational frame_rate{25, 1};
  AVRational time_base{1, 25};  // of the frames' timestamps
  // The matrix of the YUV values (limited range always); unspecified means BT.601.
  AVColorSpace color_space = AVCOL_SPC_UNSPECIFIED;
};

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_VIDEO_FORMAT_H_
