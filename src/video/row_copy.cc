/*
 * Copies an image row by row through a kernel chosen at compile time, stepping source and
 * destination by their own pitches so that padding between rows is neither read nor written.
 */
#include "video/row_copy.h"

#include "core/dcheck.h"

namespace kelvo::video {

void CopyRowScalar(const std::uint8_t* source, std::uint8_t* destination, std::ptrdiff_t bytes) {
  for (std::ptrdiff_t i = 0; i < bytes; ++i) {
    destination[i] = source[i];
  }
}

CopyRowKernel BestCopyRowKernel() {
#if defined(__SSE2__)
  return &CopyRowSse2;
#else
  return &CopyRowScalar;
#endif
}

void CopyRows(const std::uint8_t* source, std::ptrdiff_t source_pitch, std::uint8_t* destination,
              std::ptrdiff_t destination_pitch, std::ptrdiff_t bytes, int rows,
              CopyRowKernel kernel) {
  // A negative byte count is accepted only when there are no rows to copy.
  KELVO_DCHECK(rows <= 0 || bytes >= 0);
  for (int y = 0; y < rows; ++y) {
    kernel(source + y * source_pitch, destination + y * destination_pitch, bytes);
  }
}

}  // namespace kelvo::video
