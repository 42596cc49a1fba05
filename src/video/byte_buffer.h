// Owned byte buffers of the video overlays, allocated without throwing.
#ifndef KELVO_VIDEO_BYTE_BUFFER_H_
#define KELVO_VIDEO_BYTE_BUFFER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace kelvo::video {

// size bytes, not cleared, or null when the heap is exhausted.
inline std::unique_ptr<std::uint8_t[]> AllocateBytes(std::size_t size) {
  return std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[size]);
}

}  // namespace kelvo::video

#endif  // KELVO_VIDEO_BYTE_BUFFER_H_
