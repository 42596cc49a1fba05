// The marquee's outline: the pixels around the text within a radius.
#ifndef KELVO_TEXT_MARQUEE_OUTLINE_H_
#define KELVO_TEXT_MARQUEE_OUTLINE_H_

#include <cstdint>

namespace kelvo::text {

// mask and outline are width x height pixels of 3 bytes, rows stride bytes apart. A mask pixel
// is text when its first byte is not 0. Each outline pixel becomes FF FF FF when it is not
// text and some text pixel lies at (dx, dy) from it with dx^2 + dy^2 <= radius^2 (only pixels
// inside the mask count), otherwise 00 00 00. A negative radius outlines nothing.
void TraceOutline(const std::uint8_t* mask, std::uint8_t* outline, std::int32_t width,
                  std::int32_t height, std::int32_t stride, std::int32_t radius);

}  // namespace kelvo::text

#endif  // KELVO_TEXT_MARQUEE_OUTLINE_H_
