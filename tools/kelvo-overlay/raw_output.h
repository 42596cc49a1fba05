// Raw YUY2 frames written to a file descriptor (standard output), one after another.
#ifndef KELVO_OVERLAY_RAW_OUTPUT_H_
#define KELVO_OVERLAY_RAW_OUTPUT_H_

#include <string>

#include "frame_sink.h"

namespace kelvo_overlay {

class RawOutput final : public FrameSink {
 public:
  // Writes to descriptor, which stays open; name is how messages call it.
  RawOutput(int descriptor, std::string name);

  // Writes the item's picture, whose width is even.
  void Write(VideoFrameItem& item) override;
  void Finish() override {}

 private:
  int descriptor_;
  std::string name_;
};

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_RAW_OUTPUT_H_
