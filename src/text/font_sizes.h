// Font sizes of the text overlays, derived from the frame width, and the point font made
// from one of them.
#ifndef KELVO_TEXT_FONT_SIZES_H_
#define KELVO_TEXT_FONT_SIZES_H_

#include <cstdint>

#include "platform/font.h"

namespace kelvo::text {

// Font heights in tenths of a point.
struct FontSizes {
  std::int32_t small_size = 0;
  std::int32_t large_size = 0;
};

// The small and the large size for a frame width; they step at 400, 1001 and 1501 pixels.
FontSizes ComputeFontSizes(std::uint32_t frame_width);

// The description MakePointFont creates: all fields 0, an empty face name, the default
// character set and the negated character height of size tenths of a point on the screen.
platform::FontDescription PointFontDescription(std::int32_t size);
// True when the character height of size tenths of a point is at most
// platform::kLargestFontHeight: a font that can be drawn.
bool PointFontFits(std::int32_t size);
// A font of size tenths of a point with the face left to the font mapper; null on failure
// and for a size that does not fit.
platform::FontPtr MakePointFont(std::int32_t size);

}  // namespace kelvo::text

#endif  // KELVO_TEXT_FONT_SIZES_H_
