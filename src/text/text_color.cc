/*
 * Converts COLORREF values to 8-bit YUV and packs them into the blend's words, scaling the
 * background in advance so that only the video is left to be weighted for each frame.
 */
#include "text/text_color.h"

#include <algorithm>

namespace kelvo::text {
namespace {

// The pattern Y C0 Y C1 Y C0 Y C1 of two pixel pairs.
void FillWord(std::uint8_t (&word)[8], std::uint8_t y, std::uint8_t u, std::uint8_t v) {
  for (int i = 0; i < 8; i += 4) {
    word[i] = y;
    word[i + 1] = u;
    word[i + 2] = y;
    word[i + 3] = v;
  }
}

}  // namespace

Yuv ColorToYuv(std::uint32_t color, const YuvConstants& constants) {
  const kelvo::Yuv yuv = RgbToYuv(constants, static_cast<std::int32_t>(color & 0xFFu),
                                  static_cast<std::int32_t>((color >> 8) & 0xFFu),
                                  static_cast<std::int32_t>((color >> 16) & 0xFFu));
  return Yuv{static_cast<std::uint8_t>(yuv.y), static_cast<std::uint8_t>(yuv.u),
             static_cast<std::uint8_t>(yuv.v)};
}

ColorCache UpdateColorCache(std::uint32_t text_color, std::uint32_t background_color,
                            std::uint32_t transparency, const YuvConstants& constants) {
  ColorCache cache;
  // Clamped before the multiplication, so a huge value cannot overflow: 50 gives 128, 33 gives 84
  // (8448 / 100, rounded down), and 100 or more gives 256.
  cache.weight = static_cast<std::int32_t>(std::min<std::uint32_t>(transparency, 100) * 256 / 100);
  const Yuv text = ColorToYuv(text_color, constants);
  FillWord(cache.text_word, text.y, text.u, text.v);
  const Yuv background = ColorToYuv(background_color, constants);
  // The two shares add up to 256: at weight 128 a background Y of 200 is stored as 200 * 128 >> 8
  // = 100, at weight 256 as 0.
  const std::int32_t keep = 256 - cache.weight;
  FillWord(cache.background_word, static_cast<std::uint8_t>((background.y * keep) >> 8),
           static_cast<std::uint8_t>((background.u * keep) >> 8),
           static_cast<std::uint8_t>((background.v * keep) >> 8));
  for (auto& lane : cache.weight_word) {
    lane = static_cast<std::uint16_t>(cache.weight);
  }
  return cache;
}

}  // namespace kelvo::text
