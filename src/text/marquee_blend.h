// The marquee's blend of a 24-bit text mask into a YUY2 frame, with a text colour and a box
// colour, each with its own transparency.
#ifndef KELVO_TEXT_MARQUEE_BLEND_H_
#define KELVO_TEXT_MARQUEE_BLEND_H_

#include <cstddef>
#include <cstdint>

#include "core/yuv_constants.h"

namespace kelvo::text {

struct MarqueeYuv {
  std::int32_t y;
  std::int32_t u;
  std::int32_t v;
};

// Y, U, V of a 0x00RRGGBB colour (full-range BT.601 in 15-bit fixed point unless other
// constants are given), each value clamped to 0..255.
MarqueeYuv MarqueeColorToYuv(std::uint32_t rgb, const YuvConstants& constants = kFullRangeBt601);

// The blend's constants for one call: a weight (256 = video only) and the colour already
// multiplied by what the weight leaves, for the text and for what is not text.
struct MarqueeBlendColors {
  std::uint32_t text_weight;   // a_t
  MarqueeYuv text;             // colour x (256 - a_t), rounded, >> 8
  std::uint32_t other_weight;  // a_b, or 256 when no box is drawn
  MarqueeYuv other;            // the box colour likewise, or 0 when no box is drawn
};

// Colours 0x00RRGGBB, transparencies in percent (0 to 100; 100 for the box: no box).
MarqueeBlendColors MakeMarqueeBlendColors(std::uint32_t text_color, std::uint32_t box_color,
                                          std::int32_t text_transparency,
                                          std::int32_t box_transparency,
                                          const YuvConstants& constants = kFullRangeBt601);

// One row: count pixels of the frame row (count even, or odd when the row's last pixel is the
// last of the text: its partner in the pair then counts as not text and is written too) are
// blended by the class row, one byte a pixel: text where it is not 0. Pixels before
// grouped_end (a multiple of 8) weigh the video with (x * a) >> 8, the others with
// (x * a + 128) >> 8.
using MarqueeRowKernel = void (*)(std::uint8_t* frame_row, const std::uint8_t* class_row, int count,
                                  int grouped_end, const MarqueeBlendColors& colors);
void MarqueeBlendRowScalar(std::uint8_t* frame_row, const std::uint8_t* class_row, int count,
                           int grouped_end, const MarqueeBlendColors& colors);
#if defined(__SSE2__)
void MarqueeBlendRowSse2(std::uint8_t* frame_row, const std::uint8_t* class_row, int count,
                         int grouped_end, const MarqueeBlendColors& colors);
#endif
MarqueeRowKernel BestMarqueeRowKernel();

// Where the drawn part of the text lies: the frame rectangle starts at (target_x, target_y),
// target_x even; the mask part at (source_x, source_y), rows counted from the text's top.
struct MarqueeArea {
  std::int32_t width;
  std::int32_t height;
  std::int32_t target_x;
  std::int32_t target_y;
  std::int32_t source_x;
  std::int32_t source_y;
};

// A mask as the blend reads it: one byte a pixel, 0xFF for text and 0 for the rest, height
// rows of stride bytes, bottom-up (the first row is the text's lowest).
struct MarqueeMaskView {
  const std::uint8_t* bytes;
  std::int32_t width;
  std::int32_t height;
  std::int32_t stride;
};

// The blend's form of a rendered mask: width x height pixels of 3 bytes in rows of
// mask_stride bytes (text where the first byte is not 0) become one byte each in rows of
// width bytes. The rows keep their order.
void ClassifyMarqueeMask(const std::uint8_t* mask, std::int32_t mask_stride, std::int32_t width,
                         std::int32_t height, std::uint8_t* classes);

// Blends the area of the mask into the frame, row after row.
void BlendMarqueeWith(MarqueeRowKernel kernel, std::uint8_t* frame, std::ptrdiff_t stride,
                      const MarqueeMaskView& mask, const MarqueeArea& area,
                      const MarqueeBlendColors& colors);
void BlendMarquee(std::uint8_t* frame, std::ptrdiff_t stride, const MarqueeMaskView& mask,
                  const MarqueeArea& area, const MarqueeBlendColors& colors);

// The text pass and the outline pass in one sweep over the frame, from one class byte a
// pixel: the result is that of a blend with the text mask (class 1 is text) and then one with
// the outline mask (class 2 is outline) and no box. Any other byte is neither.
inline constexpr std::uint8_t kMarqueeClassText = 1;
inline constexpr std::uint8_t kMarqueeClassOutline = 2;

// Each colour part is at most the colour times (256 - weight), rounded, >> 8, as the Make
// functions give it: the SIMD kernels rely on a blended byte in the groups of eight never
// passing 255.
struct MarqueeLayerColors {
  MarqueeBlendColors text;       // the text colour and the box
  std::uint32_t outline_weight;  // a_t
  MarqueeYuv outline;            // the outline colour x (256 - a_t), rounded, >> 8
};

// Colours 0x00RRGGBB; the outline takes the text's transparency.
MarqueeLayerColors MakeMarqueeLayerColors(std::uint32_t text_color, std::uint32_t outline_color,
                                          std::uint32_t box_color, std::int32_t text_transparency,
                                          std::int32_t box_transparency,
                                          const YuvConstants& constants = kFullRangeBt601);

// The colours of the outline pass alone, as the single-mask blend takes them.
MarqueeBlendColors OutlinePassColors(const MarqueeLayerColors& colors);

// The class bytes of a rendered mask and its outline (null when there is none), both of
// width x height 3-byte pixels in rows of mask_stride bytes, into rows of width bytes.
void ClassifyMarqueeLayers(const std::uint8_t* mask, const std::uint8_t* outline,
                           std::int32_t mask_stride, std::int32_t width, std::int32_t height,
                           std::uint8_t* classes);

// One row, with count and grouped_end as for MarqueeRowKernel.
using MarqueeLayerRowKernel = void (*)(std::uint8_t* frame_row, const std::uint8_t* class_row,
                                       int count, int grouped_end,
                                       const MarqueeLayerColors& colors);
void MarqueeLayerRowScalar(std::uint8_t* frame_row, const std::uint8_t* class_row, int count,
                           int grouped_end, const MarqueeLayerColors& colors);
#if defined(__SSE2__)
void MarqueeLayerRowSse2(std::uint8_t* frame_row, const std::uint8_t* class_row, int count,
                         int grouped_end, const MarqueeLayerColors& colors);
// Sixteen pixels a step; only where HasAvx2() holds.
void MarqueeLayerRowAvx2(std::uint8_t* frame_row, const std::uint8_t* class_row, int count,
                         int grouped_end, const MarqueeLayerColors& colors);
#endif
// AVX2 where the processor has it, else SSE2, else scalar.
MarqueeLayerRowKernel BestMarqueeLayerRowKernel();

void BlendMarqueeLayersWith(MarqueeLayerRowKernel kernel, std::uint8_t* frame,
                            std::ptrdiff_t stride, const MarqueeMaskView& classes,
                            const MarqueeArea& area, const MarqueeLayerColors& colors);
void BlendMarqueeLayers(std::uint8_t* frame, std::ptrdiff_t stride, const MarqueeMaskView& classes,
                        const MarqueeArea& area, const MarqueeLayerColors& colors);

}  // namespace kelvo::text

#endif  // KELVO_TEXT_MARQUEE_BLEND_H_
