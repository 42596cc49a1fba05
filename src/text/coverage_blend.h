// Blend of 8-bit text coverage into a YUY2 frame in place: each pixel is the box over the
// weighted video, and the text colour over that in the share its coverage gives. A pixel
// pair's U and V take the mean coverage of its two pixels, so an edge pair never takes its
// U from one colour and its V from the other.
#ifndef KELVO_TEXT_COVERAGE_BLEND_H_
#define KELVO_TEXT_COVERAGE_BLEND_H_

#include <cstddef>
#include <cstdint>

#include "text/text_blend.h"
#include "text/text_color.h"

namespace kelvo::text {

// Coverage rows: one byte a pixel, 0 (background) to 255 (covered), top row first.
struct CoverageMask {
  const std::uint8_t* values = nullptr;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t stride = 0;
};

// The constants of one pass.
struct CoverageColors {
  // Share of the video, out of 256, that stays under the box: 0 to 256 (256: no box).
  std::int32_t weight = 256;
  // Y U Y V of the colour drawn by coverage.
  std::uint8_t color[4] = {};
  // Y U Y V of the box colour multiplied by (256 - weight) / 256.
  std::uint8_t box[4] = {};
};

// The pass of a text colour over a box, from the colour cache of the exact blend.
CoverageColors CoverageColorsOf(const ColorCache& cache);

// Coverage c in 0 to 255 as a weight w out of 32768, (c x 257) >> 1 (255 gives 32767, the
// colour itself), and the blend of one value: box b := (video x weight) >> 8 + box part;
// result := b + ((colour - b) x w + 2^14) >> 15. Y takes its own pixel's w, U and V the pair's
// (w0 + w1 + 1) >> 1.
// Blends width pixels (width even) of frame_row from coverage_row.
using CoverageBlendRowKernel = void (*)(std::uint8_t* frame_row, const std::uint8_t* coverage_row,
                                        std::int32_t width, const CoverageColors& colors);
// The reference, pair by pair.
void CoverageBlendRowScalar(std::uint8_t* frame_row, const std::uint8_t* coverage_row,
                            std::int32_t width, const CoverageColors& colors);
#if defined(__SSE2__)
// Eight pixels a step; rows need not be aligned.
void CoverageBlendRowSse2(std::uint8_t* frame_row, const std::uint8_t* coverage_row,
                          std::int32_t width, const CoverageColors& colors);
// Sixteen pixels a step; only where HasAvx2() holds.
void CoverageBlendRowAvx2(std::uint8_t* frame_row, const std::uint8_t* coverage_row,
                          std::int32_t width, const CoverageColors& colors);
#endif
// The fastest row kernel this processor has.
CoverageBlendRowKernel BestCoverageBlendRowKernel();

// Blends the area (as DrawableArea gives it for a mask of the coverage's size) row by row;
// destination is the frame pixel of the area's first column and row, rows stride bytes apart.
void BlendCoverageWith(CoverageBlendRowKernel kernel, std::uint8_t* destination,
                       std::ptrdiff_t stride, const CoverageMask& coverage, const BlendArea& area,
                       const CoverageColors& colors);

}  // namespace kelvo::text

#endif  // KELVO_TEXT_COVERAGE_BLEND_H_
