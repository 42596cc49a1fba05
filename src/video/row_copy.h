// Copies rows of bytes between two images whose rows lie their own pitches apart.
#ifndef KELVO_VIDEO_ROW_COPY_H_
#define KELVO_VIDEO_ROW_COPY_H_

#include <cstddef>
#include <cstdint>

namespace kelvo::video {

// Copies bytes bytes from source to destination; the buffers do not overlap.
using CopyRowKernel = void (*)(const std::uint8_t* source, std::uint8_t* destination,
                               std::ptrdiff_t bytes);
void CopyRowScalar(const std::uint8_t* source, std::uint8_t* destination, std::ptrdiff_t bytes);
#if defined(__SSE2__)
void CopyRowSse2(const std::uint8_t* source, std::uint8_t* destination, std::ptrdiff_t bytes);
#endif
CopyRowKernel BestCopyRowKernel();

// Copies rows rows of bytes bytes each. A count of 0 or less copies nothing.
void CopyRows(const std::uint8_t* source, std::ptrdiff_t source_pitch, std::uint8_t* destination,
              std::ptrdiff_t destination_pitch, std::ptrdiff_t bytes, int rows,
              CopyRowKernel kernel = BestCopyRowKernel());

}  // namespace kelvo::video

#endif  // KELVO_VIDEO_ROW_COPY_H_
