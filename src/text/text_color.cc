/*
 * Turns the text and background colours and a transparency into the byte patterns the row kernels
 * repeat along a frame row. UpdateColorCache converts each colour with ColorToYuv and spreads it
 * with FillWord. The background's share is multiplied in here, once, so a kernel only weighs the
 * video byte and adds.
 */
#include "text/text_color.h"

#include <algorithm>

namespace kelvo::text {
namespace {

std::uint8_t Clamp(std::int32_t value) {
  return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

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

// The U and V factors each sum to zero, so a grey gives 128 for both; white gives Y = 255 x 32769
// >> 15 = 255.
Yuv ColorToYuv(std::uint32_t color) {
  const auto r = static_cast<std::int32_t>(color & 0xFFu);
  const auto g = static_cast<std::int32_t>((color >> 8) & 0xFFu);
  const auto b = static_cast<std::int32_t>((color >> 16) & 0xFFu);
  // >> on a negative signed value is an arithmetic shift (rounds toward minus infinity).
  return Yuv{Clamp((9798 * r + 19235 * g + 3736 * b) >> 15),
             Clamp(((16384 * b - 10879 * g - 5505 * r) >> 15) + 128),
             Clamp(((16384 * r - 13730 * g - 2654 * b) >> 15) + 128)};
}

ColorCache UpdateColorCache(std::uint32_t text_color, std::uint32_t background_color,
                            std::uint32_t transparency) {
  ColorCache cache;
  // The cap keeps the weight at 256 or below, and the division rounds down: 50 gives 128, 30 gives
  // 76.
  cache.weight = static_cast<std::int32_t>(std::min<std::uint32_t>(transparency, 100) * 256 / 100);
  const Yuv text = ColorToYuv(text_color);
  FillWord(cache.text_word, text.y, text.u, text.v);
  const Yuv background = ColorToYuv(background_color);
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
