// Composition of a converted drawing into the drawing overlay's frame-sized layer and its
// straight ARGB mirror, over the drawing's visible rectangle.
#ifndef KELVO_PICTURE_DRAWING_COMPOSITION_H_
#define KELVO_PICTURE_DRAWING_COMPOSITION_H_

#include <array>
#include <cstdint>

#include "picture/drawing_conversion.h"
#include "picture/layer_placement.h"
#include "picture/picture_layer.h"

namespace kelvo::picture {

// h for a key transparency of 0 to 100: floor(kt * 256 / 100).
std::int32_t KeyShare(std::int32_t key_transparency);

// One row of the composition with keying on (key transparency above 0), width pixels from an
// even column: values and weights are the layer's, source and mask the drawing's (2 bytes a
// pixel), share is h and key the key colour's Y, U, Y, V.
using ComposeRowKernel = void (*)(std::uint8_t* values, std::uint16_t* weights,
                                  const std::uint8_t* source, const std::uint8_t* mask, int width,
                                  std::int32_t share, const std::array<std::uint8_t, 4>& key);
void ComposeKeyedRowScalar(std::uint8_t* values, std::uint16_t* weights, const std::uint8_t* source,
                           const std::uint8_t* mask, int width, std::int32_t share,
                           const std::array<std::uint8_t, 4>& key);
#if defined(__SSE2__)
// 4 pixels (8 bytes) a step with 16-bit products and saturating adds, the final pair alone.
void ComposeKeyedRowSse2(std::uint8_t* values, std::uint16_t* weights, const std::uint8_t* source,
                         const std::uint8_t* mask, int width, std::int32_t share,
                         const std::array<std::uint8_t, 4>& key);
#endif
ComposeRowKernel BestComposeRowKernel();

// With key_transparency 0 every visible drawing pixel replaces the layer's (weight 0). Above
// 0 only non-key pixels do; a key pixel keeps h/256 of the layer's value, adds (256 - h)/256
// of the key colour, and its weight is scaled once by h/256.
void ComposeDrawingWith(ComposeRowKernel kernel, const ConvertedDrawing& drawing,
                        const LayerPlacement& placement, std::int32_t key_transparency,
                        PictureLayer& layer);
void ComposeDrawing(const ConvertedDrawing& drawing, const LayerPlacement& placement,
                    std::int32_t key_transparency, PictureLayer& layer);

// The frame-sized mirror: width x height pixels of 4 bytes B, G, R, A, rows top first.
struct MirrorPixels {
  std::uint8_t* pixels;
  std::int32_t width;
  std::int32_t height;
};

// The same composition on the mirror in straight ARGB: a key pixel lays the key colour at
// (100 - key_transparency) percent opacity over the mirror's content; any other pixel
// becomes the drawing's colour, opaque. drawing gives the drawing's own pixels and
// converted its key mask.
void ComposeDrawingMirror(const DrawingRows& drawing, const ConvertedDrawing& converted,
                          const LayerPlacement& placement, std::int32_t key_transparency,
                          MirrorPixels& mirror);

}  // namespace kelvo::picture

#endif  // KELVO_PICTURE_DRAWING_COMPOSITION_H_
