// One YUY2 frame held by the tool: bytes Y0 U Y1 V for each pair of pixels, rows packed one
// after another (the stride is twice the width), as raw input and output carry them.
#ifndef KELVO_OVERLAY_YUYV_FRAME_H_
#define KELVO_OVERLAY_YUYV_FRAME_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "frame_size.h"

namespace kelvo_overlay {

class YuyvFrame {
 public:
  // A black frame of the given size (the width even and positive, the height positive).
  explicit YuyvFrame(FrameSize size);

  [[nodiscard]] FrameSize size() const { return size_; }
  [[nodiscard]] int stride() const { return 2 * size_.width; }
  [[nodiscard]] std::size_t byte_count() const { return bytes_.size(); }
  [[nodiscard]] std::uint8_t* data() { return bytes_.data(); }
  [[nodiscard]] const std::uint8_t* data() const { return bytes_.data(); }

 private:
  FrameSize size_;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_YUYV_FRAME_H_
