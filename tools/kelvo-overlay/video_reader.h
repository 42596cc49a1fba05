// A video file read through libavformat and libavcodec: the best video stream, decoded and
// converted to YUY2 of the stream's size.
#ifndef KELVO_OVERLAY_VIDEO_READER_H_
#define KELVO_OVERLAY_VIDEO_READER_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

extern "C" {
#include <libavutil/avutil.h>
}

#include "ffmpeg_pointers.h"
#include "frame_converter.h"
#include "frame_source.h"

namespace kelvo_overlay {

class VideoReader final : public FrameSource {
 public:
  // Opens path as FFmpeg takes it. Throws ToolError: status 1 when the file cannot be opened
  // or holds no decodable video, status 2 when its width is odd.
  static std::unique_ptr<VideoReader> Open(const std::string& path);

  [[nodiscard]] const VideoFormat& format() const override { return format_; }
  // The count the container states, if it states one.
  [[nodiscard]] std::optional<std::int64_t> frame_count() const override { return frame_count_; }
  bool Read(YuyvFrame& frame, std::int64_t& timestamp) override;

  // Takes the opened parts; Open makes them.
  VideoReader(std::string path, InputContainerPointer container, CodecContextPointer decoder,
              int stream_index, const VideoFormat& format, std::optional<std::int64_t> frame_count);

 private:
  // The timestamp for a decoded frame's own (AV_NOPTS_VALUE when it has none).
  std::int64_t NextTimestamp(std::int64_t decoded);
  // Sends the decoder the next packet of the stream, or the end of the stream.
  void SendNextPacket();

  std::string path_;
  InputContainerPointer container_;
  CodecContextPointer decoder_;
  PacketPointer packet_;
  FramePointer decoded_;
  FrameConverter converter_;
  int stream_index_;
  VideoFormat format_;
  std::int64_t last_timestamp_ = AV_NOPTS_VALUE;
  std::optional<std::int64_t> frame_count_;
};

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_VIDEO_READER_H_
