/*
 * Blends a picture layer into a YUY2 frame one row at a time. Callers take a row kernel from
 * either Best function, which share one choice, and pass it to BlendLayer, which steps the
 * addresses while the kernel does the arithmetic. Clipping must be done beforehand: the rectangle
 * is not tested against the frame's size.
 */
#include "picture/layer_blend.h"

#include <algorithm>

#include "core/cpu_features.h"
#include "core/dcheck.h"
#include "core/prefetch.h"

namespace kelvo::picture {

void BlendLayerRowScalar(std::uint8_t* frame, const std::uint8_t* values,
                         const std::uint16_t* weights, int width) {
  for (int i = 0; i < width; ++i) {
    const unsigned weight = weights[i];
    // Both bytes of a pixel share its weight. With weight 128 and value 60, a frame byte of 200
    // becomes 100 + 60 = 160.
    for (int k = 2 * i; k < 2 * i + 2; ++k) {
      const unsigned blended = ((frame[k] * weight) >> 8) + values[k];
      frame[k] = static_cast<std::uint8_t>(std::min(blended, 255u));
    }
  }
}

namespace {

BlendRowKernel BestBlendRowKernel() {
#if defined(__SSE2__)
  // Widest first: a processor with AVX2 also has SSE2, so the reverse order would never pick this
  // kernel.
  if (HasAvx2()) {
    return &BlendLayerRowAvx2;
  }
  if (HasSse2()) {
    return &BlendLayerRowSse2Groups8;
  }
#endif
  return &BlendLayerRowScalar;
}

}  // namespace

BlendRowKernel BestImageBlendRowKernel() { return BestBlendRowKernel(); }

BlendRowKernel BestDrawingBlendRowKernel() { return BestBlendRowKernel(); }

void BlendLayer(BlendRowKernel kernel, std::uint8_t* frame, std::ptrdiff_t stride,
                const LayerRectangle& rectangle) {
  if (rectangle.width <= 0 || rectangle.height <= 0) {
    return;
  }
  KELVO_DCHECK(rectangle.target_x >= 0 && rectangle.target_y >= 0);
  KELVO_DCHECK(rectangle.width <= rectangle.layer_width);
  std::uint8_t* frame_row = frame + static_cast<std::ptrdiff_t>(rectangle.target_y) * stride +
                            static_cast<std::ptrdiff_t>(rectangle.target_x) * 2;
  const std::uint8_t* values = rectangle.values;
  const std::uint16_t* weights = rectangle.weights;
  const auto layer_width = static_cast<std::ptrdiff_t>(rectangle.layer_width);
  // Serves all three buffers: a pixel takes two bytes in frame and values, and one 16-bit entry in
  // weights.
  const auto row_bytes = 2 * static_cast<std::size_t>(rectangle.width);
  const bool prefetch = RowsWantPrefetch(stride, row_bytes);
  for (std::int32_t row = 0; row < rectangle.height; ++row) {
    if (prefetch && row + kPrefetchRows < rectangle.height) {
      const std::ptrdiff_t ahead = kPrefetchRows;
      PrefetchRow(frame_row + ahead * stride, row_bytes);
      PrefetchRow(values + ahead * 2 * layer_width, row_bytes);
      PrefetchRow(weights + ahead * layer_width, row_bytes);
    }
    kernel(frame_row, values, weights, rectangle.width);
    frame_row += stride;
    values += 2 * layer_width;
    weights += layer_width;
  }
}

}  // namespace kelvo::picture
