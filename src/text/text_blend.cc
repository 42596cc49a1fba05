/*
 * Blends a bottom-up 1-bit mask into a YUY2 frame. DrawableArea cuts a placement to what both mask
 * and frame hold, and BlendMaskWith walks that area from its top image row down, handing each row
 * to a kernel such as the one BestTextBlendRowKernel picks. The scalar kernel defines the byte
 * values the vector kernels must reproduce.
 */
#include "text/text_blend.h"

#include <algorithm>

#include "core/cpu_features.h"
#include "core/dcheck.h"

namespace kelvo::text {

void TextBlendRowScalar(std::uint8_t* frame_row, const std::uint8_t* mask_row, std::int32_t width,
                        const ColorCache& cache) {
  KELVO_DCHECK(width >= 0 && width % 4 == 0);
  const std::int32_t weight = cache.weight;
  for (std::int32_t pixel = 0; pixel < width; ++pixel) {
    const bool glyph = ((mask_row[pixel / 8] >> (7 - pixel % 8)) & 1) != 0;
    for (std::int32_t half = 0; half < 2; ++half) {
      std::uint8_t& byte = frame_row[2 * pixel + half];
      // The colour words cover 4 pixels in 8 bytes, so the index repeats every 4 pixels. The row
      // has to start on an even frame column to keep luma and chroma in step.
      const std::int32_t position = (2 * pixel + half) % 8;
      if (glyph) {
        byte = cache.text_word[position];
      } else if (weight == 0) {
        byte = cache.background_word[position];
      } else if (weight != 256) {
        // With weight 128, byte 200 counts as 100 before the background is added. The cast wraps
        // modulo 256, as the byte addition in the vector kernels does.
        byte = static_cast<std::uint8_t>(((byte * weight) >> 8) + cache.background_word[position]);
      }
    }
  }
}

int TextBlendWeightShift(std::int32_t weight) {
  for (int shift = 1; shift <= 8; ++shift) {
    // Weight 64 matches at shift 2, as (v * 64) >> 8 is v >> 2. Weights 0 and 256 also end in 0,
    // so the kernels test for them before looking at the shift.
    if (weight == 256 >> shift) {
      return shift;
    }
  }
  return 0;
}

TextBlendRowKernel BestTextBlendRowKernel() {
#if defined(__SSE2__)
  if (HasAvx2()) {
    return &TextBlendRowAvx2;
  }
  if (HasSse2()) {
    return &TextBlendRowSse2;
  }
#endif
  return &TextBlendRowScalar;
}

BlendArea DrawableArea(const Placement& placement, const TextMask& mask, std::uint32_t frame_width,
                       std::uint32_t frame_height) {
  if (placement.placed == 0 || mask.bits == nullptr) {
    return {};
  }
  // A YUY2 row of an odd width still holds its last pixel pair whole.
  const auto frame_columns = (static_cast<std::int64_t>(frame_width) + 1) & ~1;
  auto width = std::min<std::int64_t>({placement.visible_width,
                                       static_cast<std::int64_t>(mask.width) - placement.source_x,
                                       frame_columns - placement.target_x});
  const auto height = std::min<std::int64_t>(
      {placement.visible_height, static_cast<std::int64_t>(mask.height) - placement.source_y,
       static_cast<std::int64_t>(frame_height) - placement.target_y});
  // A negative width has a negative remainder, so -5 becomes -4 and the test below still rejects
  // it.
  width -= width % 4;
  if (width <= 0 || height <= 0 || placement.source_x < 0 || placement.source_y < 0 ||
      placement.target_x < 0 || placement.target_y < 0) {
    return {};
  }
  return BlendArea{placement.source_x, placement.source_y, static_cast<std::int32_t>(width),
                   static_cast<std::int32_t>(height)};
}

void BlendMaskWith(TextBlendRowKernel kernel, std::uint8_t* destination, std::ptrdiff_t stride,
                   const TextMask& mask, const BlendArea& area, const ColorCache& cache) {
  if (area.width <= 0 || area.height <= 0) {
    return;
  }
  // Whole mask bytes from the area's first column on, rows of the mask held only.
  KELVO_DCHECK(area.width % 4 == 0 && area.source_x % 8 == 0);
  KELVO_DCHECK(area.source_x >= 0 && area.source_y >= 0);
  KELVO_DCHECK(area.source_x + area.width <= mask.width);
  KELVO_DCHECK(area.source_y + area.height <= mask.height);
  KELVO_DCHECK(mask.stride >= (area.source_x + area.width + 7) / 8);
  const std::uint8_t* first_column = mask.bits + area.source_x / 8;
  for (std::int32_t row = 0; row < area.height; ++row) {
    // The bottom image row is stored first: with height 20 and source_y 2, the first row blended
    // is buffer row 17, and later rows step back towards 0.
    const std::ptrdiff_t mask_row = mask.height - 1 - area.source_y - row;
    kernel(destination + row * stride, first_column + mask_row * mask.stride, area.width, cache);
  }
}

}  // namespace kelvo::text
