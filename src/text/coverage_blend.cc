#include "text/coverage_blend.h"

#include "core/cpu_features.h"

namespace kelvo::text {
namespace {

inline std::int32_t Weight(std::uint8_t coverage) { return coverage + (coverage >> 7); }

inline std::uint8_t Over(std::int32_t box, std::int32_t color, std::int32_t weight) {
  return static_cast<std::uint8_t>((box * (256 - weight) + color * weight + 128) >> 8);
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
  for (std::int32_t pair = 0; pair + 1 < width; pair += 2) {
    std::uint8_t* bytes = frame_row + 2 * pair;
    const std::int32_t first = Weight(coverage_row[pair]);
    const std::int32_t second = Weight(coverage_row[pair + 1]);
    const std::int32_t chroma = (first + second + 1) >> 1;
    const std::int32_t weights[4] = {first, chroma, second, chroma};
    for (int i = 0; i < 4; ++i) {
      const std::int32_t box = ((bytes[i] * colors.weight) >> 8) + colors.box[i];
      bytes[i] = Over(box, colors.color[i], weights[i]);
    }
  }
}

CoverageBlendRowKernel BestCoverageBlendRowKernel() {
#if defined(__SSE2__)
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
  const std::uint8_t* first = coverage.values + area.source_x;
  for (std::int32_t row = 0; row < area.height; ++row) {
    kernel(destination + row * stride,
           first + static_cast<std::ptrdiff_t>(area.source_y + row) * coverage.stride, area.width,
           colors);
  }
}

}  // namespace kelvo::text
