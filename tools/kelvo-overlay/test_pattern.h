// The built-in moving test pattern: 75% colour bars, a scrolling checkerboard, a scrolling
// rainbow that fades to black, a large circle line, a frame counter and a bouncing ring
// target, so that motion and pixelation both show.
#ifndef KELVO_OVERLAY_TEST_PATTERN_H_
#define KELVO_OVERLAY_TEST_PATTERN_H_

#include <cstddef>
#include <cstdint>

#include "frame_size.h"

namespace kelvo_overlay {

// Draws frame frame_index of the pattern in limited-range BT.601 YUY2: rows of
// 2 * size.width bytes, stride bytes apart. size.width is even and positive, size.height
// positive; bytes between rows are not touched.
void RenderTestPattern(std::int64_t frame_index, FrameSize size, std::uint8_t* data,
                       std::ptrdiff_t stride);

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_TEST_PATTERN_H_
