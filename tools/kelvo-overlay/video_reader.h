// A video file read through libavformat and libavcodec: the best video stream decoded, with
// the packets of the streams an output copies handed on as they are.
#ifndef KELVO_OVERLAY_VIDEO_READER_H_
#define KELVO_OVERLAY_VIDEO_READER_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ffmpeg_pointers.h"
#include "frame_rotation.h"
#include "frame_source.h"

namespace kelvo_overlay {

class InputWatch;

// How an input is opened besides its name.
struct InputSettings {
  std::string format;           // FFmpeg's input format or device name; guessed when empty
  InputWatch* watch = nullptr;  // for a live input: watches every wait for data
  bool autorotate = true;       // pictures turned upright by the display matrix
};

class VideoReader final : public FrameSource {
 public:
  // Opens path as FFmpeg takes it (a file, a network address or a device). With
  // settings.autorotate, pictures come out turned upright by the stream's display matrix
  // (quarter and half turns, mirrors), and the format says their size and no matrix; a matrix
  // of another angle is kept, with a notice. Throws ToolError with status 1 when the input
  // cannot be opened or holds no decodable video, status 2 for a format FFmpeg does not know,
  // and InputStalled when the watch gave up waiting.
  static std::unique_ptr<VideoReader> Open(const std::string& path,
                                           const InputSettings& settings = {});

  [[nodiscard]] const VideoFormat& format() const override { return format_; }
  // The count the container states, if it states one.
  [[nodiscard]] std::optional<std::int64_t> frame_count() const override { return frame_count_; }
  [[nodiscard]] std::vector<const AVStream*> other_streams() const override;
  void CopyStreams(const std::vector<int>& stream_indices) override;
  bool Next(PipelineItem& item, YuyvFramePool& pool) override;
  [[nodiscard]] std::string ConcealedDamage() const override;

  // Takes the opened parts; Open makes them.
  VideoReader(std::string path, InputContainerPointer container, CodecContextPointer decoder,
              int stream_index, const VideoFormat& format, std::optional<std::int64_t> frame_count,
              std::unique_ptr<FrameRotation> rotation, InputWatch* watch = nullptr);

 private:
  // Reads packets until the decoder has been sent one (or the end of the stream), or a packet
  // to copy is read into packet_. True for a packet to copy.
  bool ReadPacket();
  // The timestamp for a decoded frame's own (AV_NOPTS_VALUE when it has none).
  std::int64_t NextTimestamp(std::int64_t decoded);
  // At the end: throws when the video stops clearly before the duration the file declares.
  void CheckDeclaredEnd() const;

  std::string path_;
  InputContainerPointer container_;
  CodecContextPointer decoder_;
  std::unique_ptr<FrameRotation> rotation_;  // null: pictures as decoded
  PacketPointer packet_;
  int stream_index_;
  VideoFormat format_;
  std::optional<std::int64_t> frame_count_;
  std::vector<bool> copied_;  // by stream index
  std::int64_t frames_ = 0;
  std::int64_t last_timestamp_;
  std::int64_t last_duration_ = 0;  // of the last frame, in the stream's time base
  std::int64_t damaged_packets_ = 0;
  std::int64_t damaged_frames_ = 0;
  InputWatch* watch_ = nullptr;
};

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_VIDEO_READER_H_
