/*
 * Turns YUY2 frames into byte masks: macro-pixels close to a key colour get a reduced weight, the
 * others 255. The key and both transparencies are folded into one KeyMatch before the first row,
 * and a row kernel, scalar or SIMD, then applies it to each row.
 */
#include "video/key_mask.h"

#include <cstdlib>
#include <cstring>

#include "core/cpu_features.h"
#include "core/dcheck.h"
#include "video/percent.h"

namespace kelvo::video {
namespace {

// The tolerance is inclusive, so 0 demands equality; as int, 5 against 250 differs by 245 and
// doesn't wrap.
bool Near(std::uint8_t value, std::uint8_t key, std::uint8_t tolerance) {
  return std::abs(static_cast<int>(value) - static_cast<int>(key)) <= tolerance;
}

}  // namespace

// Copying bytes keeps the order Y U Y V in memory whatever the machine's endianness.
int KeyMacroPixelWord(std::uint8_t y, std::uint8_t u, std::uint8_t v) {
  const std::uint8_t bytes[4] = {y, u, y, v};
  int word = 0;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

KeyMatch PrepareKey(const ColorKey& key, std::int32_t transparency) {
  // Multiplying before the one division keeps precision: transparencies 50 and 0 give 50 * 100 *
  // 255 / 10000 = 127, rounded down.
  const int weight =
      (100 - ClampPercent(key.keyTransparency)) * (100 - ClampPercent(transparency)) * 255 / 10000;
  return KeyMatch{key.keyY,
                  key.keyU,
                  key.keyV,
                  key.toleranceY,
                  key.toleranceU,
                  key.toleranceV,
                  static_cast<std::uint8_t>(weight)};
}

void KeyMaskRowScalar(const std::uint8_t* yuy2, std::uint8_t* mask, int width,
                      const KeyMatch& key) {
  // An odd last pixel would get no mask byte.
  KELVO_DCHECK(width % 2 == 0);
  for (int x = 0; x + 1 < width; x += 2) {
    const std::uint8_t* p = yuy2 + static_cast<std::ptrdiff_t>(x) * 2;
    // Two pixels share U and V, so they match together or not at all.
    const bool matched = Near(p[0], key.y, key.tolerance_y) && Near(p[2], key.y, key.tolerance_y) &&
                         Near(p[1], key.u, key.tolerance_u) && Near(p[3], key.v, key.tolerance_v);
    const std::uint8_t value = matched ? key.matched : 255;
    mask[x] = value;
    mask[x + 1] = value;
  }
}

KeyMaskRowKernel BestKeyMaskRowKernel() {
#if defined(__SSE2__)
  if (HasAvx2()) {
    return &KeyMaskRowAvx2;
  }
  if (HasSse2()) {
    return &KeyMaskRowSse2;
  }
#endif
  return &KeyMaskRowScalar;
}

void BuildKeyMask(const std::uint8_t* yuy2, std::ptrdiff_t pitch, int width, int height,
                  const ColorKey& key, std::int32_t transparency, std::uint8_t* mask,
                  KeyMaskRowKernel kernel) {
  const KeyMatch prepared = PrepareKey(key, transparency);
  for (int y = 0; y < height; ++y) {
    // Mask rows are packed width bytes apart, whatever the source pitch.
    kernel(yuy2 + y * pitch, mask + static_cast<std::ptrdiff_t>(y) * width, width, prepared);
  }
}

}  // namespace kelvo::video
