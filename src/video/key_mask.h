// The colour-key mask of a YUY2 image: macro-pixels near the key colour get the key's weight,
// all others are opaque.
#ifndef KELVO_VIDEO_KEY_MASK_H_
#define KELVO_VIDEO_KEY_MASK_H_

#include <cstddef>
#include <cstdint>

#include "kelvo/video_records.h"

namespace kelvo::video {

// A key prepared for the row kernels: the key colour, the largest accepted distances and
// the mask value of a matching macro-pixel.
struct KeyMatch {
  std::uint8_t y;
  std::uint8_t u;
  std::uint8_t v;
  std::uint8_t tolerance_y;
  std::uint8_t tolerance_u;
  std::uint8_t tolerance_v;
  std::uint8_t matched;
};

// The key with its weight (100 - keyTransparency) * (100 - t) * 255 / 10000, both
// percentages limited to 0 to 100 first.
KeyMatch PrepareKey(const ColorKey& key, std::int32_t transparency);

// The four bytes Y, U, Y, V of a macro-pixel as one little-endian word, for the SIMD kernels.
int KeyMacroPixelWord(std::uint8_t y, std::uint8_t u, std::uint8_t v);

// Writes width mask bytes for width YUY2 pixels (width even): both pixels of a macro-pixel
// get key.matched when Y0, Y1, U and V are all within their tolerance of the key, else 255.
using KeyMaskRowKernel = void (*)(const std::uint8_t* yuy2, std::uint8_t* mask, int width,
                                  const KeyMatch& key);
void KeyMaskRowScalar(const std::uint8_t* yuy2, std::uint8_t* mask, int width, const KeyMatch& key);
#if defined(__SSE2__)
void KeyMaskRowSse2(const std::uint8_t* yuy2, std::uint8_t* mask, int width, const KeyMatch& key);
// 32 pixels a step; only where HasAvx2() holds.
void KeyMaskRowAvx2(const std::uint8_t* yuy2, std::uint8_t* mask, int width, const KeyMatch& key);
#endif
KeyMaskRowKernel BestKeyMaskRowKernel();

// The mask plane (pitch width) of a width x height YUY2 image whose rows lie pitch bytes apart.
// A height of 0 or less writes nothing.
void BuildKeyMask(const std::uint8_t* yuy2, std::ptrdiff_t pitch, int width, int height,
                  const ColorKey& key, std::int32_t transparency, std::uint8_t* mask,
                  KeyMaskRowKernel kernel = BestKeyMaskRowKernel());

}  // namespace kelvo::video

#endif  // KELVO_VIDEO_KEY_MASK_H_
