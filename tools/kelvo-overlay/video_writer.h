// A video file written through libavformat and libavcodec. The container follows the file
// name; the encoder is the one asked for or the container's usual one (H.264 through libx264
// for .mp4). Frames keep their timestamps, size, aspect ratio, colour description, field
// order and rotation; the input's other streams are copied where the container takes them.
#ifndef KELVO_OVERLAY_VIDEO_WRITER_H_
#define KELVO_OVERLAY_VIDEO_WRITER_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/rational.h>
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
  // Opens path (a file, or a network address when container_format names the container) for
  // frames of format, adds a copy of each of other_streams the container takes
  // (when copy_streams; a one-line notice names those it cannot take) and writes the
  // container's header. Throws ToolError: status 2 when the name gives no usable format, the
  // settings name no usable encoder, pixel format or option, or the encoder cannot take the
  // frame size; status 1 when the file cannot be written or FFmpeg fails otherwise.
  static std::unique_ptr<VideoWriter> Open(const std::string& path, const VideoFormat& format,
                                           const EncoderSettings& settings,
                                           const std::vector<const AVStream*>& other_streams,
                                           bool copy_streams,
                                           const std::string& container_format = {});
  // The input's indices of the streams this file copies.
  [[nodiscard]] std::vector<int> copied_streams() const;

  void Prepare(VideoFrameItem& item) override;
  void Write(VideoFrameItem& item) override;
  void Copy(CopiedPacket& packet) override;
  // Drains the encoder, writes the trailer and closes the file.
  void Finish() override;

  // How the encoder's frames are made and timed; Open works it out.
  struct Encoding {
    AVPixelFormat pixel_format = AV_PIX_FMT_NONE;
    FrameSize size;
    AVColorSpace color_space = AVCOL_SPC_UNSPECIFIED;  // of the YUY2 values
    AVColorRange color_range = AVCOL_RANGE_MPEG;
    AVRational source_time_base{1, 25};
    AVRational time_base{1, 25};  // of the encoder
    bool frame_numbers = false;   // timestamps count frames (containers without their own)
    bool interlaced = false;
  };
  // A stream copied from the input.
  struct CopiedStream {
    int input_index = 0;
    AVRational input_time_base{1, 1};
    AVStream* output = nullptr;  // owned by the container
  };

  // Takes the opened parts; Open makes them.
  VideoWriter(std::string path, OutputContainerPointer container, CodecContextPointer encoder,
              AVStream* stream, const Encoding& encoding, std::vector<CopiedStream> copies);

 private:
  // Sends frame (null: the end of the stream) and writes every packet the encoder returns.
  void Encode(const AVFrame* frame);

  std::string path_;
  OutputContainerPointer container_;
  CodecContextPointer encoder_;
  AVStream* stream_;  // owned by container_
  Encoding encoding_;
  std::vector<CopiedStream> copies_;
  PacketPointer packet_;
  FrameConverter converter_;  // used by Prepare only
  std::int64_t last_timestamp_;
};

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_VIDEO_WRITER_H_
