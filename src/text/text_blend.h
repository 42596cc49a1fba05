// Blend of a 1-bit text mask into a YUY2 frame in place: glyph pixels take the text colour,
// the others the box colour over the weighted video.
#ifndef KELVO_TEXT_TEXT_BLEND_H_
#define KELVO_TEXT_TEXT_BLEND_H_

#include <cstddef>
#include <cstdint>

#include "text/mask_placement.h"
#include "text/text_color.h"

namespace kelvo::text {

// A mask in the 1-bit bottom-up format: stride = MaskStride(width) bytes a row, height rows,
// the buffer's first row the image's bottom row.
struct TextMask {
  const std::uint8_t* bits = nullptr;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t stride = 0;
};

// Blends width pixels of one row: frame_row holds 2 * width bytes, mask_row the row's mask
// bits from its first pixel on (bit 7 first). width is a multiple of 4; a final group of 4
// pixels takes the high four bits of its mask byte. Weight 0 paints the box opaque, 256
// leaves the video outside the glyphs untouched.
using TextBlendRowKernel = void (*)(std::uint8_t* frame_row, const std::uint8_t* mask_row,
                                    std::int32_t width, const ColorCache& cache);
// The reference, pixel by pixel.
void TextBlendRowScalar(std::uint8_t* frame_row, const std::uint8_t* mask_row, std::int32_t width,
                        const ColorCache& cache);
#if defined(__SSE2__)
// Eight pixels (16 frame bytes, one mask byte) a step; rows need not be aligned.
void TextBlendRowSse2(std::uint8_t* frame_row, const std::uint8_t* mask_row, std::int32_t width,
                      const ColorCache& cache);
// Sixteen pixels (32 frame bytes, two mask bytes) a step; only where HasAvx2() holds.
void TextBlendRowAvx2(std::uint8_t* frame_row, const std::uint8_t* mask_row, std::int32_t width,
                      const ColorCache& cache);
#endif
// For a weight that is a power of two from 1 to 128, the shift s with (v * weight) >> 8 equal
// to v >> s for every byte v; 0 for other weights.
int TextBlendWeightShift(std::int32_t weight);
// The fastest row kernel this processor has.
TextBlendRowKernel BestTextBlendRowKernel();

// The part of a placement that can be drawn: the visible part cut to the mask held (a
// placement from a failed rendering may describe a larger one) and to the frame, with the
// width kept a multiple of 4. Empty (width or height 0) when nothing can be drawn.
struct BlendArea {
  std::int32_t source_x = 0;
  std::int32_t source_y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};
BlendArea DrawableArea(const Placement& placement, const TextMask& mask, std::uint32_t frame_width,
                       std::uint32_t frame_height);

// Blends the drawable area row by row; destination is the frame pixel (target x, target y),
// rows stride bytes apart.
void BlendMaskWith(TextBlendRowKernel kernel, std::uint8_t* destination, std::ptrdiff_t stride,
                   const TextMask& mask, const BlendArea& area, const ColorCache& cache);

}  // namespace kelvo::text

#endif  // KELVO_TEXT_TEXT_BLEND_H_
