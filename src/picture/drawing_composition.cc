/*
 * Lays the visible part of a drawing over a picture layer, which has two value bytes and one
 * weight per pixel, and over a mirror with four bytes per pixel and its own alpha. Pixels whose
 * mask byte is 0xFF are key pixels, mixed with what is already there according to the key
 * transparency; the others replace it. The layer path turns the percentage into a share of 256 and
 * passes rows to a kernel, while the mirror path calculates in percent.
 */
#include "picture/drawing_composition.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace kelvo::picture {

// Percent to 256ths, rounded down: 50 gives 128, 99 gives 253 and 100 gives 256. Nothing is
// clamped here.
std::int32_t KeyShare(std::int32_t key_transparency) { return key_transparency * 256 / 100; }

void ComposeKeyedRowScalar(std::uint8_t* values, std::uint16_t* weights, const std::uint8_t* source,
                           const std::uint8_t* mask, int width, std::int32_t share,
                           const std::array<std::uint8_t, 4>& key) {
  // A key pixel's weight is scaled by h/256 once per pixel (as (h >> 1) / 128), not once
  // for each of its two bytes.
  const std::uint32_t weight_share = static_cast<std::uint32_t>(share) >> 1;
  for (std::ptrdiff_t i = 0; i < width; ++i) {
    if (mask[2 * i] != 0xFF) {
      values[2 * i] = source[2 * i];
      values[2 * i + 1] = source[2 * i + 1];
      weights[i] = 0;
      continue;
    }
    // Even columns carry U, odd ones V.
    const std::uint8_t* key_pair = &key[static_cast<std::size_t>(i & 1) * 2];
    for (int b = 0; b < 2; ++b) {
      // The share belongs to the old value and the rest to the key: old 100, key 200 and share 128
      // give 50 + 100 = 150.
      const std::int32_t mixed =
          ((values[2 * i + b] * share) >> 8) + (((256 - share) * key_pair[b]) >> 8);
      values[2 * i + b] = static_cast<std::uint8_t>(std::min(mixed, 255));
    }
    // Halving the share drops its lowest bit: share 253 becomes 126, so a weight of 256 ends as
    // 252, not 253. Another kernel must round the same way to match.
    weights[i] = static_cast<std::uint16_t>((weights[i] * weight_share) >> 7);
  }
}

// Chosen when compiling, so LimitSimdLevel has no effect on it; ComposeDrawingWith accepts a
// particular kernel instead.
ComposeRowKernel BestComposeRowKernel() {
#if defined(__SSE2__)
  return &ComposeKeyedRowSse2;
#else
  return &ComposeKeyedRowScalar;
#endif
}

void ComposeDrawingWith(ComposeRowKernel kernel, const ConvertedDrawing& drawing,
                        const LayerPlacement& placement, std::int32_t key_transparency,
                        PictureLayer& layer) {
  if (placement.placed == 0) {
    return;
  }
  const auto layer_width = static_cast<std::ptrdiff_t>(layer.width());
  const auto drawing_width = static_cast<std::ptrdiff_t>(drawing.width);
  const std::int32_t share = KeyShare(key_transparency);
  for (std::int32_t row = 0; row < placement.visible_height; ++row) {
    const std::ptrdiff_t layer_pixel =
        (placement.target_y + row) * layer_width + placement.target_x;
    const std::ptrdiff_t drawing_pixel =
        (placement.source_y + row) * drawing_width + placement.source_x;
    std::uint8_t* values = layer.values() + 2 * layer_pixel;
    std::uint16_t* weights = layer.weights() + layer_pixel;
    const std::uint8_t* source = drawing.values.get() + 2 * drawing_pixel;
    // With share 0 the kernel would write the stored key pair into key pixels; the copy keeps the
    // drawing's own bytes and needs no mask.
    if (key_transparency == 0) {
      // No keying: every pixel replaces the layer's, the key colour like any other.
      std::memcpy(values, source, 2 * static_cast<std::size_t>(placement.visible_width));
      std::fill_n(weights, placement.visible_width, std::uint16_t{0});
      continue;
    }
    kernel(values, weights, source, drawing.mask.get() + 2 * drawing_pixel, placement.visible_width,
           share, drawing.key);
  }
}

void ComposeDrawing(const ConvertedDrawing& drawing, const LayerPlacement& placement,
                    std::int32_t key_transparency, PictureLayer& layer) {
  ComposeDrawingWith(BestComposeRowKernel(), drawing, placement, key_transparency, layer);
}

void ComposeDrawingMirror(const DrawingRows& drawing, const ConvertedDrawing& converted,
                          const LayerPlacement& placement, std::int32_t key_transparency,
                          MirrorPixels& mirror) {
  if (placement.placed == 0) {
    return;
  }
  const std::int32_t kt = key_transparency;
  for (std::int32_t row = 0; row < placement.visible_height; ++row) {
    const std::int32_t picture_row = placement.source_y + row;
    const std::uint8_t* source = drawing.top_row + picture_row * drawing.stride +
                                 4 * static_cast<std::ptrdiff_t>(placement.source_x);
    // The mask has converted.width pixels per row with no padding, unlike the drawing's rows,
    // which lie stride apart.
    const std::uint8_t* mask =
        converted.mask.get() +
        2 * (static_cast<std::ptrdiff_t>(picture_row) * converted.width + placement.source_x);
    std::uint8_t* target =
        mirror.pixels + 4 * (static_cast<std::ptrdiff_t>(placement.target_y + row) * mirror.width +
                             placement.target_x);
    for (std::ptrdiff_t i = 0; i < placement.visible_width; ++i, source += 4, target += 4) {
      if (mask[2 * i] != 0xFF) {
        target[0] = source[0];
        target[1] = source[1];
        target[2] = source[2];
        target[3] = 255;
        continue;
      }
      // Saved before target[3] is overwritten, because the colour mix below still needs it.
      const std::int32_t old_alpha = target[3];
      // The uncovered part shrinks to kt percent: old alpha 0 with kt 50 gives 255 - 127 = 128.
      const std::int32_t alpha = 255 - ((255 - old_alpha) * kt) / 100;
      target[3] = static_cast<std::uint8_t>(alpha);
      // Happens with old alpha 0 and kt 100; the colour division below would then divide by zero.
      if (alpha == 0) {
        continue;
      }
      // Colours are not premultiplied, so the sum is divided by the new alpha: old 100 at alpha
      // 255, source 200 and kt 50 give 150.
      for (int c = 0; c < 3; ++c) {
        target[c] = static_cast<std::uint8_t>(
            (target[c] * old_alpha * kt + source[c] * (100 - kt) * 255) / (alpha * 100));
      }
    }
  }
}

}  // namespace kelvo::picture
