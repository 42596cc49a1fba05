#include "platform/host_drawing.h"

#include <cstring>
#include <new>

namespace kelvo::platform {

const char* DrawingStatusName(DrawingStatus status) {
  switch (status) {
    case DrawingStatus::kOk:
      return "ok";
    case DrawingStatus::kNoContext:
      return "no context";
    case DrawingStatus::kBadSize:
      return "bad size";
    case DrawingStatus::kNoMemoryDc:
      return "no memory context";
    case DrawingStatus::kNoBitmap:
      return "no bitmap";
    case DrawingStatus::kCopyFailed:
      return "copy failed";
    case DrawingStatus::kNoMemory:
      return "no memory";
  }
  return "unknown";
}

bool DrawingSizeFits(std::int32_t width, std::int32_t height) {
  if (width < 1 || height < 1 || width > kMaxDrawingSide || height > kMaxDrawingSide) {
    return false;
  }
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) <= kMaxDrawingPixels;
}

bool AllocateDrawingPixels(std::int32_t width, std::int32_t height, DrawingPixels* out) {
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  const std::size_t bytes = stride * static_cast<std::size_t>(height) + kDrawingSpareBytes;
  std::unique_ptr<std::uint8_t[]> pixels(new (std::nothrow) std::uint8_t[bytes]);
  if (!pixels) {
    return false;
  }
  std::memset(pixels.get() + bytes - kDrawingSpareBytes, 0, kDrawingSpareBytes);
  out->pixels = std::move(pixels);
  out->width = width;
  out->height = height;
  out->stride = static_cast<std::int32_t>(stride);
  return true;
}

}  // namespace kelvo::platform
