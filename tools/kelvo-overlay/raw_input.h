// Raw YUY2 frames read from a file descriptor (standard input): frames of 2 * width * height
// bytes one after another, with no header.
#ifndef KELVO_OVERLAY_RAW_INPUT_H_
#define KELVO_OVERLAY_RAW_INPUT_H_

#include <cstdint>
#include <optional>
#include <string>

#include "frame_source.h"

namespace kelvo_overlay {

class RawInput final : public FrameSource {
 public:
  // Reads from descriptor, which stays open; name is how messages call it.
  RawInput(int descriptor, const VideoFormat& format, std::string name);

  [[nodiscard]] const VideoFormat& format() const override { return format_; }
  [[nodiscard]] std::optional<std::int64_t> frame_count() const override { return std::nullopt; }
  // False at the end of the input, or when an interrupt arrives while waiting for data. An
  // input that ends inside a frame is an error.
  bool Next(PipelineItem& item, YuyvFramePool& pool) override;

 private:
  // Fills frame with the next frame's bytes; false at the end or on an interrupt.
  bool Read(YuyvFrame& frame);

  int descriptor_;
  VideoFormat format_;
  std::string name_;
  std::int64_t next_frame_ = 0;
};

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_RAW_INPUT_H_
