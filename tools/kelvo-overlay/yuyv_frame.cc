#include "yuyv_frame.h"

namespace kelvo_overlay {

namespace {

// Black in limited-range YUY2: Y 16, U and V 128.
constexpr std::uint8_t kBlackLuma = 16;
constexpr std::uint8_t kNeutralChroma = 128;

}  // namespace

YuyvFrame::YuyvFrame(FrameSize size)
    : size_(size),
      bytes_(2 * static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height)) {
  for (std::size_t index = 0; index < bytes_.size(); index += 2) {
    bytes_[index] = kBlackLuma;
    bytes_[index + 1] = kNeutralChroma;
  }
}

}  // namespace kelvo_overlay
