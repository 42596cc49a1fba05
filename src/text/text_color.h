// Colours of the text blend (full-range BT.601 in 15-bit fixed point unless other constants
// are given), and the words the blend uses, computed once per rendering.
#ifndef KELVO_TEXT_TEXT_COLOR_H_
#define KELVO_TEXT_TEXT_COLOR_H_

#include <cstdint>

#include "core/yuv_constants.h"

namespace kelvo::text {

struct Yuv {
  std::uint8_t y = 0;
  std::uint8_t u = 0;
  std::uint8_t v = 0;
};

// Y, U and V of a COLORREF (0x00BBGGRR).
Yuv ColorToYuv(std::uint32_t color, const YuvConstants& constants = kFullRangeBt601);

struct ColorCache {
  // Share of the video, out of 256, that stays in the box behind the text: 0 to 256.
  std::int32_t weight = 0;
  // Yt Ut Yt Vt, twice: two pixel pairs in the text colour.
  std::uint8_t text_word[8] = {};
  // Yb' Ub' Yb' Vb', twice: the background colour multiplied by (256 - weight) / 256.
  std::uint8_t background_word[8] = {};
  // weight in four 16-bit lanes.
  std::uint16_t weight_word[4] = {};
};

// The cache for a text colour, a background colour and a transparency of 0 to 100.
ColorCache UpdateColorCache(std::uint32_t text_color, std::uint32_t background_color,
                            std::uint32_t transparency,
                            const YuvConstants& constants = kFullRangeBt601);

}  // namespace kelvo::text

#endif  // KELVO_TEXT_TEXT_COLOR_H_
