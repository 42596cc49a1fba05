// The marquee's anti-aliased layers: the text's coverage, an outline traced from it as a
// smooth ring and a drop shadow, on a mask grown on every side so that neither is cut; and
// their blend, the box under the lowest layer and each layer over the one below.
#ifndef KELVO_TEXT_MARQUEE_COVERAGE_H_
#define KELVO_TEXT_MARQUEE_COVERAGE_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "text/coverage_blend.h"
#include "text/marquee_blend.h"
#include "text/text_shadow.h"

namespace kelvo::text {

// The widest outline traced from coverage, and the farthest shadow offset the layers grow
// for: a wider outline is traced at this width, a shadow farther off is cut at the layers'
// edge. They bound the work of a rendering and the layers' size.
inline constexpr std::int32_t kWidestCoverageOutline = 16;
inline constexpr std::int32_t kFarthestCoverageShadow = 64;

struct MarqueeCoverageStyle {
  std::int32_t outline_width = 0;  // 0 or less: no outline
  std::int32_t opacity = 256;      // of text and outline: 256 - the text's weight
  TextShadow shadow;               // colour 0x00RRGGBB
};

// Coverage planes of width x height bytes, top row first; outline and shadow empty when
// there are none.
struct MarqueeCoverageLayers {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> text;
  std::vector<std::uint8_t> outline;
  std::vector<std::uint8_t> shadow;
};

// How far the layers reach past the text's own rectangle on every side.
std::int32_t MarqueeCoverageMargin(const MarqueeCoverageStyle& style);

// The layers of a rendered mask: width x height pixels of 3 bytes in bottom-up rows of stride
// bytes, the first byte of a pixel its coverage. The planes are the mask grown by the margin
// on every side. Text and outline coverage are weighed by the opacity, the shadow by its own
// transparency. Throws std::bad_alloc when memory runs out.
MarqueeCoverageLayers BuildMarqueeCoverage(const std::uint8_t* mask, std::int32_t stride,
                                           std::int32_t width, std::int32_t height,
                                           const MarqueeCoverageStyle& style);

// The same layers one pixel to the right: one column wider, the first column empty. Throws
// std::bad_alloc when memory runs out.
MarqueeCoverageLayers ShiftMarqueeCoverage(const MarqueeCoverageLayers& layers);

// The colours of the passes, lowest first: the box goes with the first pass.
struct MarqueeCoverageColors {
  CoverageColors shadow;
  CoverageColors outline;
  CoverageColors text;
};
// Colours 0x00RRGGBB, converted with constants; the box as MakeMarqueeBlendColors gives it.
MarqueeCoverageColors MakeMarqueeCoverageColors(std::uint32_t text_color,
                                                std::uint32_t outline_color,
                                                std::uint32_t shadow_color,
                                                const MarqueeBlendColors& box,
                                                const YuvConstants& constants = kFullRangeBt601);

// Blends the area of the layers (source_y counted from the top) into the frame with kernel.
// An odd width draws its last pixel's pair whole, the partner as not covered.
void BlendMarqueeCoverage(CoverageBlendRowKernel kernel, std::uint8_t* frame, std::ptrdiff_t stride,
                          const MarqueeCoverageLayers& layers, const MarqueeArea& area,
                          const MarqueeCoverageColors& colors);

}  // namespace kelvo::text

#endif  // KELVO_TEXT_MARQUEE_COVERAGE_H_
