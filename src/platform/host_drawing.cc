/*
 * Names copy results, checks drawing sizes and allocates the pixel rows. The size check has to
 * pass before the allocation, which tests no limit itself.
 */
#include "platform/host_drawing.h"

#include "platform/pixel_rows.h"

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
  // The side limits alone are not enough: 32767 x 32767 is nearly four times the pixel limit,
  // while 16384 x 16384 meets it exactly.
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) <= kMaxDrawingPixels;
}

bool AllocateDrawingPixels(std::int32_t width, std::int32_t height, DrawingPixels* out) {
  return AllocatePixelRows(width, height, kDrawingSpareBytes, out);
}

}  // namespace kelvo::platform
