// Owned rows of 4-byte pixels with zeroed spare bytes after them, as the picture and the
// drawing copies hand them out.
#ifndef KELVO_PLATFORM_PIXEL_ROWS_H_
#define KELVO_PLATFORM_PIXEL_ROWS_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace kelvo::platform {

// Allocates width x height pixels of 4 bytes (stride width * 4) plus spare zero bytes into
// out, whose members pixels, width, height and stride are set; false when the allocation
// fails. The caller has bounded the sizes.
template <class Pixels>
bool AllocatePixelRows(std::int32_t width, std::int32_t height, std::size_t spare, Pixels* out) {
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  const std::size_t bytes = stride * static_cast<std::size_t>(height) + spare;
  std::unique_ptr<std::uint8_t[]> pixels(new (std::nothrow) std::uint8_t[bytes]);
  if (!pixels) {
    return false;
  }
  std::memset(pixels.get() + bytes - spare, 0, spare);
  out->pixels = std::move(pixels);
  out->width = width;
  out->height = height;
  out->stride = static_cast<std::int32_t>(stride);
  return true;
}

}  // namespace kelvo::platform

#endif  // KELVO_PLATFORM_PIXEL_ROWS_H_
