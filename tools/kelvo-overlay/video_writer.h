// A video file written through libavformat and libavcodec. The container follows the file
// name; the encoder is the one asked for or the container's usual one (H.264 through libx264
// for .mp4), in the pixel format asked for or yuv420p where the encoder takes it. Frames get
// consecutive timestamps at the source's frame rate.
#ifndef KELVO_OVERLAY_VIDEO_WRITER_H_
#define KELVO_OVERLAY_VIDEO_WRITER_H_

#include <cstdint>
#include <memory>
#include <string>

extern "C" {
struct AVStream;
}

#include "ffmpeg_pointers.h"
#include "frame_converter.h"
#include "frame_sink.h"
#include "options.h"
#include "video_format.h"

namespace kelvo_overlay {

class VideoWriter final : public FrameSink {
 public:
  // Opens path for frames of format and writes the container's header. Throws ToolError:
  // status 2 when the name gives no usable format, the settings name no usable encoder, pixel
  // format or option, the encoder cannot take the frame size or the file cannot be written;
  // status 1 when FFmpeg fails otherwise.
  static std::unique_ptr<VideoWriter> Open(const std::string& path, const VideoFormat& format,
                                           const EncoderSettings& settings);

  void Write(const YuyvFrame& frame) override;
  // Drains the encoder, writes the trailer and closes the file.
  void Finish() override;

  // Takes the opened parts; Open makes them.
  VideoWriter(std::string path, OutputContainerPointer container, CodecContextPointer encoder,
              AVStream* stream, FramePointer picture, AVColorSpace color_space);

 private:
  // Sends frame (null: the end of the stream) and writes every packet the encoder returns.
  void Encode(const AVFrame* frame);

  std::string path_;
  OutputContainerPointer container_;
  CodecContextPointer encoder_;
  AVStream* stream_;  // owned by container_
  FramePointer picture_;
  PacketPointer packet_;
  FrameConverter converter_;
  AVColorSpace color_space_;
  std::int64_t next_timestamp_ = 0;
};

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_VIDEO_WRITER_H_
