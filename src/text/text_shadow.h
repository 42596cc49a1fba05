// A text's drop shadow: its coverage moved by an offset and weakened by a transparency,
// drawn in its own colour under the text.
#ifndef KELVO_TEXT_TEXT_SHADOW_H_
#define KELVO_TEXT_TEXT_SHADOW_H_

#include <cstdint>

namespace kelvo::text {

struct TextShadow {
  bool shown = false;
  std::int32_t offset_x = 0;      // pixels to the right
  std::int32_t offset_y = 0;      // pixels down
  std::uint32_t color = 0;        // in the form the overlay's own colours take
  std::int32_t transparency = 0;  // percent, 0 (opaque) to 100
};

// Writes the shadow's coverage of a text coverage of width x height bytes (rows of width
// bytes) into shadow, of the same size: each pixel takes the text's coverage at (x - offset_x,
// y - offset_y), 0 outside it, times (100 - transparency) / 100, rounded.
void CastShadow(const std::uint8_t* coverage, std::int32_t width, std::int32_t height,
                const TextShadow& shadow, std::uint8_t* shadow_coverage);

}  // namespace kelvo::text

#endif  // KELVO_TEXT_TEXT_SHADOW_H_
