// The per-frame blend of a picture layer into a YUY2 frame: for every byte b of a frame
// pixel, with that layer pixel's weight wgt and the value byte v at the same position,
// b := min(255, ((b * wgt) >> 8) + v).
#ifndef KELVO_PICTURE_LAYER_BLEND_H_
#define KELVO_PICTURE_LAYER_BLEND_H_

#include <cstddef>
#include <cstdint>

namespace kelvo::picture {

// Blends width pixels of one row: frame and values hold 2 * width bytes, weights width
// entries of 0 to 256. Exactly those bytes are read and the frame's written.
using BlendRowKernel = void (*)(std::uint8_t* frame, const std::uint8_t* values,
                                const std::uint16_t* weights, int width);
void BlendLayerRowScalar(std::uint8_t* frame, const std::uint8_t* values,
                         const std::uint16_t* weights, int width);
#if defined(__SSE2__)
// The image overlay's grouping: 4 pixels a step, then one final pair.
void BlendLayerRowSse2Groups4(std::uint8_t* frame, const std::uint8_t* values,
                              const std::uint16_t* weights, int width);
// The drawing overlay's grouping: 8 pixels a step over the frame-wide rows.
void BlendLayerRowSse2Groups8(std::uint8_t* frame, const std::uint8_t* values,
                              const std::uint16_t* weights, int width);
// Sixteen pixels a step; only where HasAvx2() holds.
void BlendLayerRowAvx2(std::uint8_t* frame, const std::uint8_t* values,
                       const std::uint16_t* weights, int width);
#endif
// The fastest row kernels this processor has for each overlay's rows. Every kernel gives the
// same bytes, so both overlays get the fastest one, whatever its grouping.
BlendRowKernel BestImageBlendRowKernel();
BlendRowKernel BestDrawingBlendRowKernel();

// A rectangle of the layer, starting at values / weights (the layer's (source x, source y)),
// whose rows are layer_width pixels long, blended into the frame at (target_x, target_y).
struct LayerRectangle {
  const std::uint8_t* values;
  const std::uint16_t* weights;
  std::int32_t layer_width;
  std::int32_t target_x;
  std::int32_t target_y;
  std::int32_t width;
  std::int32_t height;
};

// Blends the rectangle row by row with kernel into the frame whose top-left byte is frame.
void BlendLayer(BlendRowKernel kernel, std::uint8_t* frame, std::ptrdiff_t stride,
                const LayerRectangle& rectangle);

}  // namespace kelvo::picture

#endif  // KELVO_PICTURE_LAYER_BLEND_H_
