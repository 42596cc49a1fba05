// Pixel-format and size conversion between FFmpeg frames and the tool's YUY2 frames, through
// libswscale. One converter serves one stream of frames and keeps its context between them.
#ifndef KELVO_OVERLAY_FRAME_CONVERTER_H_
#define KELVO_OVERLAY_FRAME_CONVERTER_H_

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include <optional>

#include "ffmpeg_pointers.h"
#include "yuyv_frame.h"

namespace kelvo_overlay {

class FrameConverter {
 public:
  // Converts a decoded picture of any format and size to a picture of the given size in
  // limited-range YUY2, at the top left of target, which is at least that large. Full-range
  // sources (JPEG range) are brought to limited range. A column of target right of an odd
  // width repeats the last pixel. Throws ToolError.
  void ToYuyv(const AVFrame& source, FrameSize picture, YuyvFrame& target);
  // Converts the picture at the top left of a YUY2 frame, of target's size, whose YUV values
  // follow color_space, into target, which has its format, size and buffers. A YUV target
  // whose color_range is full (JPEG range) gets full-range values. Throws ToolError.
  void FromYuyv(const YuyvFrame& source, AVColorSpace color_space, AVFrame& target);

 private:
  void Prepare(int source_width, int source_height, AVPixelFormat source_format, int target_width,
               int target_height, AVPixelFormat target_format);
  // target_full_range: unset keeps the range libswscale chose for the target.
  void SetColorDetails(AVColorSpace color_space, bool source_full_range,
                       std::optional<bool> target_full_range);

  // What context_ converts; a frame that differs gets a new context.
  struct Conversion {
    int source_width = 0;
    int source_height = 0;
    AVPixelFormat source_format = AV_PIX_FMT_NONE;
    int target_width = 0;
    int target_height = 0;
    AVPixelFormat target_format = AV_PIX_FMT_NONE;

    bool operator==(const Conversion&) const = default;
  };
  // The color details set on context_, if any.
  struct ColorDetails {
    AVColorSpace color_space = AVCOL_SPC_UNSPECIFIED;
    bool source_full_range = false;
    std::optional<bool> target_full_range;

    bool operator==(const ColorDetails&) const = default;
  };

  ScaleContextPointer context_;
  Conversion conversion_;
  std::optional<ColorDetails> color_details_;
};

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_FRAME_CONVERTER_H_
