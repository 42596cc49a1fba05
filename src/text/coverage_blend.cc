/*
 * Mixes a text colour into YUY2 video in proportion to 8-bit coverage, over an optional box. The
 * constants of a pass come from the colour cache and the row kernel from what the processor
 * supports; the area loop then applies both to each row. The scalar kernel works pair by pair and
 * serves where no vector kernel can run.
 */
#include "text/coverage_blend.h"

#include "core/cpu_features.h"

namespace kelvo::text {
namespace {

// Coverage as a weight out of 32768: (c x 257) >> 1 for a pixel, the rounded mean of its two
// pixels' weights for a pair; 255 gives 32767, which draws the colour itself.
inline std::int32_t PixelWeight(std::int32_t coverage) { return (coverage * 257) >> 1; }
inline std::int32_t PairWeight(std::int32_t first, std::int32_t second) {
  return (PixelWeight(first) + PixelWeight(second) + 1) >> 1;
}

// Adding 16384 rounds to nearest. Box 16, colour 235 and weight 32767 give 16 + 219 = 235, the
// full colour.
inline std::uint8_t Over(std::int32_t box, std::int32_t color, std::int32_t weight) {
  return static_cast<std::uint8_t>(box + (((color - box) * weight + 16384) >> 15));
}

}  // namespace

CoverageColors CoverageColorsOf(const ColorCache& cache) {
  CoverageColors colors;
  colors.weight = cache.weight;
  for (int i = 0; i < 4; ++i) {
    colors.color[i] = cache.text_word[i];
    colors.box[i] = cache.background_word[i];
  }
  return colors;
}

void CoverageBlendRowScalar(std::uint8_t* frame_row, const std::uint8_t* coverage_row,
                            std::int32_t width, const CoverageColors& colors) {
  // Two pixels share one U and V, so a last unpaired pixel would be left untouched.
  for (std::int32_t pair = 0; pair + 1 < width; pair += 2) {
    std::uint8_t* bytes = frame_row + 2 * pair;
    const std::int32_t chroma = PairWeight(coverage_row[pair], coverage_row[pair + 1]);
    const std::int32_t weights[4] = {PixelWeight(coverage_row[pair]), chroma,
                                     PixelWeight(coverage_row[pair + 1]), chroma};
    for (int i = 0; i < 4; ++i) {
      const std::int32_t box = ((bytes[i] * colors.weight) >> 8) + colors.box[i];
      bytes[i] = Over(box, colors.color[i], weights[i]);
    }
  }
}

CoverageBlendRowKernel BestCoverageBlendRowKernel() {
#if defined(__SSE2__)
  // The widest kernel is tested first, since a processor with AVX2 also passes the SSE2 test.
  if (HasAvx2()) {
    return &CoverageBlendRowAvx2;
  }
  if (HasSse2()) {
    return &CoverageBlendRowSse2;
  }
#endif
  return &CoverageBlendRowScalar;
}

void BlendCoverageWith(CoverageBlendRowKernel kernel, std::uint8_t* destination,
                       std::ptrdiff_t stride, const CoverageMask& coverage, const BlendArea& area,
                       const CoverageColors& colors) {
  if (area.width <= 0 || area.height <= 0) {
    return;
  }
  // source_x and source_y skip the part of the mask outside the area, while destination already
  // points at the area's first pixel.
  const std::uint8_t* first = coverage.values + area.source_x;
  for (std::int32_t row = 0; row < area.height; ++row) {
    kernel(destination + row * stride,
           first + static_cast<std::ptrdiff_t>(area.source_y + row) * coverage.stride, area.width,
           colors);
  }
}

}  // namespace kelvo::text
