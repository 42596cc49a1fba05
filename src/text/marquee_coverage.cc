/*
 * Turns a rendered text mask into byte planes of text, outline ring and shadow, and blends them
 * into a packed Y U Y V frame row by row. BuildMarqueeCoverage grows the mask by a margin, derives
 * ring and shadow from the unweighed coverage and applies the text's opacity afterwards.
 * ShiftMarqueeCoverage copies finished planes one column over. BlendMarqueeCoverage runs the
 * non-empty planes lowest first; MakeMarqueeCoverageColors gives the box to all three passes, and
 * the blend strips it from those above the first. Nothing is kept between calls.
 */
#include "text/marquee_coverage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kelvo::text {
namespace {

// The margin and the tracing both take the radius from here, so the room made always fits the ring
// traced. A negative width becomes 0, no outline, and 40 becomes 16.
std::int32_t OutlineRadius(const MarqueeCoverageStyle& style) {
  return std::clamp(style.outline_width, 0, kWidestCoverageOutline);
}

// Rounds to nearest and fits a byte for weights 0 to 256: 255 at weight 256 stays 255, at 128 it
// gives (32640 + 128) >> 8 = 128, and at 0 it gives 0.
std::uint8_t Weighed(std::uint8_t coverage, std::int32_t weight) {
  return static_cast<std::uint8_t>((coverage * weight + 128) >> 8);
}

// The outline of radius r around a coverage plane: each pixel takes the largest coverage
// within r, fading to none over the next pixel of distance, so the ring's edge is smooth.
std::vector<std::uint8_t> TraceRing(const std::vector<std::uint8_t>& text, std::int32_t width,
                                    std::int32_t height, std::int32_t r) {
  struct Tap {
    std::int32_t dx;
    std::int32_t dy;
    std::int32_t weight;  // 0 to 256
  };
  std::vector<Tap> taps;
  for (std::int32_t dy = -r - 1; dy <= r + 1; ++dy) {
    for (std::int32_t dx = -r - 1; dx <= r + 1; ++dx) {
      const double distance = std::sqrt(static_cast<double>(dx * dx + dy * dy));
      // With r = 1 a direct neighbour at distance 1 has share 1, a diagonal one at 1.41 has 0.59,
      // stored as 150, and one at distance 2 has 0 and gets no tap.
      const double share = std::clamp(static_cast<double>(r) + 1.0 - distance, 0.0, 1.0);
      if (share > 0) {
        taps.push_back(Tap{dx, dy, static_cast<std::int32_t>(std::lround(share * 256))});
      }
    }
  }
  std::vector<std::uint8_t> ring(text.size(), 0);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      const std::uint8_t own = text[static_cast<std::size_t>(y) * width + x];
      if (own == 0) {
        continue;
      }
      // Each covered pixel spreads its coverage over the taps around it.
      for (const Tap& tap : taps) {
        const std::int32_t tx = x + tap.dx;
        const std::int32_t ty = y + tap.dy;
        if (tx < 0 || ty < 0 || tx >= width || ty >= height) {
          continue;
        }
        std::uint8_t& value = ring[static_cast<std::size_t>(ty) * width + tx];
        // Taking the maximum makes the order of pixels irrelevant and keeps overlapping taps from
        // adding up. The tap at (0, 0) has weight 256, so the ring also lies under the text
        // itself.
        value = std::max(value, Weighed(own, tap.weight));
      }
    }
  }
  return ring;
}

CoverageColors PassColors(const MarqueeYuv& color) {
  CoverageColors colors;
  colors.weight = 256;
  const std::int32_t values[4] = {color.y, color.u, color.y, color.v};
  for (int i = 0; i < 4; ++i) {
    colors.color[i] = static_cast<std::uint8_t>(values[i]);
    colors.box[i] = 0;
  }
  return colors;
}

// An empty plane stays empty, so the blend goes on skipping a layer that does not exist.
std::vector<std::uint8_t> Shifted(const std::vector<std::uint8_t>& plane, std::int32_t width,
                                  std::int32_t height) {
  if (plane.empty()) {
    return {};
  }
  const auto wider = static_cast<std::size_t>(width) + 1;
  std::vector<std::uint8_t> shifted(wider * static_cast<std::size_t>(height), 0);
  for (std::int32_t y = 0; y < height; ++y) {
    // With width 3, source row 1 starts at 3 and lands at 1 * 4 + 1 = 5, leaving byte 4 at 0.
    std::copy_n(plane.begin() + static_cast<std::ptrdiff_t>(y) * width, width,
                shifted.begin() + static_cast<std::ptrdiff_t>(y * wider + 1));
  }
  return shifted;
}

}  // namespace

// The larger need wins: an outline of 2 needs 3, since the ring fades over one more pixel, and a
// shadow at (5, -7) needs 7, so the margin is 7.
std::int32_t MarqueeCoverageMargin(const MarqueeCoverageStyle& style) {
  const std::int32_t radius = OutlineRadius(style);
  std::int32_t margin = radius > 0 ? radius + 1 : 0;
  if (style.shadow.shown) {
    const std::int64_t reach =
        std::max(std::llabs(style.shadow.offset_x), std::llabs(style.shadow.offset_y));
    margin = std::max(
        margin, static_cast<std::int32_t>(std::min<std::int64_t>(reach, kFarthestCoverageShadow)));
  }
  return margin;
}

MarqueeCoverageLayers BuildMarqueeCoverage(const std::uint8_t* mask, std::int32_t stride,
                                           std::int32_t width, std::int32_t height,
                                           const MarqueeCoverageStyle& style) {
  const std::int32_t margin = MarqueeCoverageMargin(style);
  MarqueeCoverageLayers layers;
  layers.width = width + 2 * margin;
  layers.height = height + 2 * margin;
  const auto grown_width = static_cast<std::size_t>(layers.width);
  std::vector<std::uint8_t> plain(grown_width * static_cast<std::size_t>(layers.height), 0);
  for (std::int32_t y = 0; y < height; ++y) {
    // The mask's rows are bottom-up.
    const std::uint8_t* row = mask + static_cast<std::ptrdiff_t>(height - 1 - y) * stride;
    std::uint8_t* out =
        plain.data() + (static_cast<std::size_t>(y) + margin) * grown_width + margin;
    for (std::int32_t x = 0; x < width; ++x) {
      // Only the first of the pixel's three bytes is read.
      out[x] = row[std::ptrdiff_t{3} * x];
    }
  }
  // Ring and shadow must be made while plain still holds the full coverage: weighed first, the
  // outline would get the opacity twice and the shadow would get it besides its own transparency.
  if (const std::int32_t radius = OutlineRadius(style); radius > 0) {
    layers.outline = TraceRing(plain, layers.width, layers.height, radius);
    for (auto& value : layers.outline) {
      value = Weighed(value, style.opacity);
    }
  }
  if (style.shadow.shown) {
    layers.shadow.resize(plain.size());
    CastShadow(plain.data(), layers.width, layers.height, style.shadow, layers.shadow.data());
  }
  for (auto& value : plain) {
    value = Weighed(value, style.opacity);
  }
  layers.text = std::move(plain);
  return layers;
}

MarqueeCoverageLayers ShiftMarqueeCoverage(const MarqueeCoverageLayers& layers) {
  MarqueeCoverageLayers shifted;
  shifted.width = layers.width + 1;
  shifted.height = layers.height;
  shifted.text = Shifted(layers.text, layers.width, layers.height);
  shifted.outline = Shifted(layers.outline, layers.width, layers.height);
  shifted.shadow = Shifted(layers.shadow, layers.width, layers.height);
  return shifted;
}

MarqueeCoverageColors MakeMarqueeCoverageColors(std::uint32_t text_color,
                                                std::uint32_t outline_color,
                                                std::uint32_t shadow_color,
                                                const MarqueeBlendColors& box,
                                                const YuvConstants& constants) {
  MarqueeCoverageColors colors;
  colors.shadow = PassColors(MarqueeColorToYuv(shadow_color, constants));
  colors.outline = PassColors(MarqueeColorToYuv(outline_color, constants));
  colors.text = PassColors(MarqueeColorToYuv(text_color, constants));
  // The box as the exact blend weighs it: the video's share and the premultiplied colour.
  const std::int32_t values[4] = {box.other.y, box.other.u, box.other.y, box.other.v};
  // Which pass will be the lowest depends on the planes that exist, so each one carries the box
  // here.
  for (CoverageColors* pass : {&colors.shadow, &colors.outline, &colors.text}) {
    pass->weight = static_cast<std::int32_t>(box.other_weight);
    for (int i = 0; i < 4; ++i) {
      pass->box[i] = static_cast<std::uint8_t>(values[i]);
    }
  }
  return colors;
}

void BlendMarqueeCoverage(CoverageBlendRowKernel kernel, std::uint8_t* frame, std::ptrdiff_t stride,
                          const MarqueeCoverageLayers& layers, const MarqueeArea& area,
                          const MarqueeCoverageColors& colors) {
  struct Pass {
    const std::vector<std::uint8_t>* plane;
    CoverageColors colors;
  };
  Pass passes[3];
  int count = 0;
  for (const Pass& pass :
       {Pass{&layers.shadow, colors.shadow}, Pass{&layers.outline, colors.outline},
        Pass{&layers.text, colors.text}}) {
    if (!pass.plane->empty()) {
      passes[count] = pass;
      // Applied again by a higher pass, the box would dim the video and the layers already drawn a
      // second time.
      if (count > 0) {
        // Only the lowest layer goes over the box.
        passes[count].colors.weight = 256;
        std::fill(std::begin(passes[count].colors.box), std::end(passes[count].colors.box),
                  std::uint8_t{0});
      }
      ++count;
    }
  }
  // The kernel works on whole chroma pairs: a width of 7 gives it 6 pixels and leaves one for the
  // scalar call below.
  const std::int32_t even_width = area.width & ~1;
  for (std::int32_t i = 0; i < area.height; ++i) {
    std::uint8_t* frame_row = frame + (static_cast<std::ptrdiff_t>(area.target_y) + i) * stride +
                              2 * static_cast<std::ptrdiff_t>(area.target_x);
    // One offset serves all planes because they share the layers' size. The area must lie inside
    // the layers; it is not clipped here.
    const std::size_t offset =
        (static_cast<std::size_t>(area.source_y) + i) * static_cast<std::size_t>(layers.width) +
        static_cast<std::size_t>(area.source_x);
    for (int p = 0; p < count; ++p) {
      const std::uint8_t* row = passes[p].plane->data() + offset;
      kernel(frame_row, row, even_width, passes[p].colors);
      if (even_width != area.width) {
        // A copy, because reading two bytes from the plane would take the next column or run past
        // its end. The frame's pair is still written whole, so four bytes must be there.
        const std::uint8_t last[2] = {row[even_width], 0};
        CoverageBlendRowScalar(frame_row + 2 * static_cast<std::ptrdiff_t>(even_width), last, 2,
                               passes[p].colors);
      }
    }
  }
}

}  // namespace kelvo::text
