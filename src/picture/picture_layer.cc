/*
 * Keeps a layer's two buffers and its size in step. Allocate empties the layer first, so each
 * failure leaves nothing held.
 */
#include "picture/picture_layer.h"

#include <algorithm>

#include "core/buffer.h"

namespace kelvo::picture {

bool PictureLayer::Allocate(std::int32_t width, std::int32_t height) {
  Reset();
  // Both buffers are 2 bytes a pixel plus the spare bytes; the weights are 16-bit entries.
  const std::optional<std::size_t> value_bytes =
      CheckedProduct(width, height, 2, static_cast<std::int64_t>(kSpareBytes));
  if (!value_bytes) {
    return false;
  }
  values_ = AllocateBuffer<std::uint8_t>(*value_bytes);
  weights_ = AllocateBuffer<std::uint16_t>(*value_bytes / sizeof(std::uint16_t));
  if (!values_ || !weights_) {
    Reset();
    return false;
  }
  // Clear takes its fill lengths from these sizes, so they are set before it runs.
  width_ = width;
  height_ = height;
  Clear();
  return true;
}

void PictureLayer::Reset() {
  values_.reset();
  weights_.reset();
  width_ = 0;
  height_ = 0;
}

void PictureLayer::Clear() {
  if (!held()) {
    return;
  }
  const std::size_t value_bytes = pixel_count() * 2 + kSpareBytes;
  std::fill_n(values_.get(), value_bytes, std::uint8_t{0});
  // The spare entries are filled too: 4 x 2 pixels give 32 bytes, hence 16 weights, 8 of them
  // spare.
  std::fill_n(weights_.get(), value_bytes / sizeof(std::uint16_t), kKeepFrame);
}

}  // namespace kelvo::picture
