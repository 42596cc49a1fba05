/*
 * Blends scrolling text into a YUY2 frame in place, one mask byte per pixel selecting the colour
 * set. Colours and percentages are first turned into video weights and premultiplied YUV parts, so
 * a kernel only multiplies the video, shifts and adds. Rendered 3-byte masks are reduced to class
 * bytes by the Classify functions, whose output a mask view then describes. The Blend functions
 * take a row kernel, given or picked for the processor, and run it over the area through one
 * shared loop. The single-mask path and the layered path with an outline use different class
 * values, so each classifier belongs with its own kernels.
 */
#include "text/marquee_blend.h"

#include <algorithm>
#include <array>

#include "core/cpu_features.h"
#include "core/dcheck.h"

namespace kelvo::text {
namespace {

// The colour part of a blend: c x (256 - a), rounded, >> 8.
std::int32_t Premultiply(std::int32_t c, std::uint32_t weight) {
  // The weight must not pass 256, or the unsigned subtraction wraps. With c = 200 and weight 128
  // this is (25600 + 128) >> 8 = 100; at weight 256 only the 128 remains and the result is 0.
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(c) * (256u - weight) + 128u) >> 8);
}

MarqueeYuv PremultiplyYuv(const MarqueeYuv& c, std::uint32_t weight) {
  return {Premultiply(c.y, weight), Premultiply(c.u, weight), Premultiply(c.v, weight)};
}

// The video's share in 256ths: 0 percent gives 0, 50 gives 128 and 100 gives 256. The division
// truncates, so 33 percent gives 8448 / 100 = 84.
std::uint32_t WeightOf(std::int32_t transparency) {
  // Percent outside 0 to 100 would give a weight above 256 or below 0.
  const std::int32_t percent = std::clamp(transparency, 0, 100);
  return static_cast<std::uint32_t>(percent) * 256u / 100u;
}

// Needed for the rounded tail pixels, where video and colour can both round up: 255 over 255 at
// weight 128 gives 128 + 128 = 256, which the bare cast would turn into 0.
inline std::uint8_t Saturate(std::uint32_t value) {
  return static_cast<std::uint8_t>(value > 255u ? 255u : value);
}

// The rounding added before >> 8 for the two pixels of the pair at column x.
std::array<std::uint32_t, 2> PairRounding(int x, int grouped_end) {
  // The choice shows in the result: luma 101 at weight 128 is 12928, which gives 50 without
  // rounding and 51 with it. A kernel that moved the boundary would therefore write different
  // bytes.
  return {x < grouped_end ? 0u : 128u, x + 1 < grouped_end ? 0u : 128u};
}

// One pixel pair Y0 U Y1 V: pixel k takes the text colour where text[k] is set, else the
// other; the chroma written is the rounded mean of the two pixels' results.
void BlendPair(std::uint8_t* pair, const std::array<bool, 2>& text,
               const std::array<std::uint32_t, 2>& round, const MarqueeBlendColors& colors) {
  // Results are collected here and stored after the loop, because both pixels read the same
  // pair[1] and pair[3]; writing chroma early would feed the first pixel's result into the second.
  std::array<std::uint32_t, 2> y_out{};
  std::array<std::uint32_t, 2> u_out{};
  std::array<std::uint32_t, 2> v_out{};
  for (std::size_t k = 0; k < 2; ++k) {
    const std::uint32_t weight = text[k] ? colors.text_weight : colors.other_weight;
    // Weight and colour part have to come from the same set, since the part is already scaled by
    // 256 minus that weight.
    const MarqueeYuv& add = text[k] ? colors.text : colors.other;
    const std::uint32_t luma = pair[2 * k];
    y_out[k] = Saturate(((luma * weight + round[k]) >> 8) + static_cast<std::uint32_t>(add.y));
    u_out[k] = Saturate(((pair[1] * weight + round[k]) >> 8) + static_cast<std::uint32_t>(add.u));
    v_out[k] = Saturate(((pair[3] * weight + round[k]) >> 8) + static_cast<std::uint32_t>(add.v));
  }
  pair[0] = static_cast<std::uint8_t>(y_out[0]);
  // Where only one pixel is text, the chroma lands between both results: 200 and 100 give (300 +
  // 1) >> 1 = 150. Equal results come back unchanged.
  pair[1] = static_cast<std::uint8_t>((u_out[0] + u_out[1] + 1) >> 1);
  pair[2] = static_cast<std::uint8_t>(y_out[1]);
  pair[3] = static_cast<std::uint8_t>((v_out[0] + v_out[1] + 1) >> 1);
}

// The frame-level loop of both blends: each row of the area with its mask row.
template <typename Kernel, typename Colors>
void BlendRows(Kernel kernel, std::uint8_t* frame, std::ptrdiff_t stride,
               const MarqueeMaskView& mask, const MarqueeArea& area, const Colors& colors) {
  // All but the last (width mod 8) pixels of a row are blended in groups of eight.
  const int grouped_end = area.width - area.width % 8;
  // An even target_x makes each row start on a Y0 U Y1 V group; from an odd one the kernels would
  // take V for U.
  KELVO_DCHECK(area.target_x % 2 == 0 && area.target_x >= 0 && area.target_y >= 0);
  KELVO_DCHECK(area.source_x >= 0 && area.source_y >= 0);
  // The mask bounds matter only when there are rows to blend, so an area without height passes
  // whatever its other fields say.
  KELVO_DCHECK(area.height <= 0 || (area.source_x + area.width <= mask.width &&
                                    area.source_y + area.height <= mask.height));
  for (std::int32_t i = 0; i < area.height; ++i) {
    std::uint8_t* frame_row = frame + (static_cast<std::ptrdiff_t>(area.target_y) + i) * stride +
                              2 * static_cast<std::ptrdiff_t>(area.target_x);
    // The mask is stored bottom-up while the frame is walked downwards. With a height of 40 and
    // source_y 0, the first frame row reads mask row 39 and the next reads row 38.
    const std::ptrdiff_t mask_row_index = mask.height - 1 - (area.source_y + i);
    const std::uint8_t* class_row = mask.bytes + mask_row_index * mask.stride + area.source_x;
    kernel(frame_row, class_row, area.width, grouped_end, colors);
  }
}

}  // namespace

MarqueeYuv MarqueeColorToYuv(std::uint32_t rgb, const YuvConstants& constants) {
  const Yuv yuv = RgbToYuv(constants, static_cast<std::int32_t>((rgb >> 16) & 0xFFu),
                           static_cast<std::int32_t>((rgb >> 8) & 0xFFu),
                           static_cast<std::int32_t>(rgb & 0xFFu));
  return {yuv.y, yuv.u, yuv.v};
}

MarqueeBlendColors MakeMarqueeBlendColors(std::uint32_t text_color, std::uint32_t box_color,
                                          std::int32_t text_transparency,
                                          std::int32_t box_transparency,
                                          const YuvConstants& constants) {
  MarqueeBlendColors colors{};
  colors.text_weight = WeightOf(text_transparency);
  colors.text = PremultiplyYuv(MarqueeColorToYuv(text_color, constants), colors.text_weight);
  // The same clamp as in WeightOf, so values above 100 also mean no box. The general branch would
  // reach the same numbers at 100 percent: weight 256 and colour parts of 0.
  if (std::clamp(box_transparency, 0, 100) == 100) {
    colors.other_weight = 256;  // no box: what is not text keeps the video
    colors.other = {0, 0, 0};
  } else {
    colors.other_weight = WeightOf(box_transparency);
    colors.other = PremultiplyYuv(MarqueeColorToYuv(box_color, constants), colors.other_weight);
  }
  return colors;
}

MarqueeLayerColors MakeMarqueeLayerColors(std::uint32_t text_color, std::uint32_t outline_color,
                                          std::uint32_t box_color, std::int32_t text_transparency,
                                          std::int32_t box_transparency,
                                          const YuvConstants& constants) {
  MarqueeLayerColors colors{};
  colors.text =
      MakeMarqueeBlendColors(text_color, box_color, text_transparency, box_transparency, constants);
  // The weight is copied before the outline colour is premultiplied with it; both must agree for
  // the sum to stay in byte range.
  colors.outline_weight = colors.text.text_weight;
  colors.outline =
      PremultiplyYuv(MarqueeColorToYuv(outline_color, constants), colors.outline_weight);
  return colors;
}

// Weight 256 with a zero colour part keeps a pixel's video exactly, as (v x 256 + 128) >> 8 is v
// again, so pixels outside the outline pass through.
MarqueeBlendColors OutlinePassColors(const MarqueeLayerColors& colors) {
  return {colors.outline_weight, colors.outline, 256, {0, 0, 0}};
}

void ClassifyMarqueeLayers(const std::uint8_t* mask, const std::uint8_t* outline,
                           std::int32_t mask_stride, std::int32_t width, std::int32_t height,
                           std::uint8_t* classes) {
  for (std::int32_t row = 0; row < height; ++row) {
    const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(row) * mask_stride;
    std::uint8_t* out = classes + static_cast<std::ptrdiff_t>(row) * width;
    for (std::int32_t x = 0; x < width; ++x) {
      std::uint8_t value = 0;
      // Text is tested first, so a pixel set in both masks becomes text and the outline shows only
      // around it. Only the first of the three bytes is looked at.
      if (mask[offset + std::ptrdiff_t{3} * x] != 0) {
        value = kMarqueeClassText;
      } else if (outline != nullptr && outline[offset + std::ptrdiff_t{3} * x] != 0) {
        value = kMarqueeClassOutline;
      }
      out[x] = value;
    }
  }
}

void ClassifyMarqueeMask(const std::uint8_t* mask, std::int32_t mask_stride, std::int32_t width,
                         std::int32_t height, std::uint8_t* classes) {
  for (std::int32_t row = 0; row < height; ++row) {
    const std::uint8_t* in = mask + static_cast<std::ptrdiff_t>(row) * mask_stride;
    std::uint8_t* out = classes + static_cast<std::ptrdiff_t>(row) * width;
    for (std::int32_t x = 0; x < width; ++x) {
      // The value is 0xFF and not kMarqueeClassText, so the layer kernel, which compares with 1
      // and 2, would treat these pixels as neither text nor outline.
      out[x] = in[std::ptrdiff_t{3} * x] != 0 ? 0xFF : 0x00;
    }
  }
}

void MarqueeBlendRowScalar(std::uint8_t* frame_row, const std::uint8_t* class_row, int count,
                           int grouped_end, const MarqueeBlendColors& colors) {
  KELVO_DCHECK(grouped_end % 8 == 0 && grouped_end >= 0 && grouped_end <= count);
  for (int x = 0; x < count; x += 2) {
    // With an odd count the class row ends before the partner pixel, so the bound is checked
    // before the read. For a count of 5 the last pair starts at x = 4 and still writes all four
    // frame bytes.
    const bool second = x + 1 < count && class_row[x + 1] != 0;
    BlendPair(frame_row + std::ptrdiff_t{2} * x, {class_row[x] != 0, second},
              PairRounding(x, grouped_end), colors);
  }
}

void MarqueeLayerRowScalar(std::uint8_t* frame_row, const std::uint8_t* class_row, int count,
                           int grouped_end, const MarqueeLayerColors& colors) {
  const MarqueeBlendColors outline = OutlinePassColors(colors);
  for (int x = 0; x < count; x += 2) {
    const std::uint8_t first = class_row[x];
    const std::uint8_t second = x + 1 < count ? class_row[x + 1] : 0;
    const std::array<std::uint32_t, 2> round = PairRounding(x, grouped_end);
    std::uint8_t* pair = frame_row + std::ptrdiff_t{2} * x;
    // The text pass must come first, since the outline pass reads the bytes it wrote. Outline
    // pixels count as not text here, so they take the box before the outline colour goes over
    // them. In a pair of one text and one outline pixel the chroma is averaged in both passes,
    // which a single three-way blend would not reproduce.
    BlendPair(pair, {first == kMarqueeClassText, second == kMarqueeClassText}, round, colors.text);
    // Without an outline pixel the outline pass leaves the pair as it is.
    if (first == kMarqueeClassOutline || second == kMarqueeClassOutline) {
      BlendPair(pair, {first == kMarqueeClassOutline, second == kMarqueeClassOutline}, round,
                outline);
    }
  }
}

MarqueeRowKernel BestMarqueeRowKernel() {
#if defined(__SSE2__)
  // Chosen when compiling, with no processor check, unlike the layer kernel below.
  return &MarqueeBlendRowSse2;
#else
  return &MarqueeBlendRowScalar;
#endif
}

void BlendMarqueeWith(MarqueeRowKernel kernel, std::uint8_t* frame, std::ptrdiff_t stride,
                      const MarqueeMaskView& mask, const MarqueeArea& area,
                      const MarqueeBlendColors& colors) {
  BlendRows(kernel, frame, stride, mask, area, colors);
}

void BlendMarquee(std::uint8_t* frame, std::ptrdiff_t stride, const MarqueeMaskView& mask,
                  const MarqueeArea& area, const MarqueeBlendColors& colors) {
  BlendMarqueeWith(BestMarqueeRowKernel(), frame, stride, mask, area, colors);
}

MarqueeLayerRowKernel BestMarqueeLayerRowKernel() {
#if defined(__SSE2__)
  // The widest kernel is asked for first. The check has to precede its use, as AVX2 instructions
  // fault on a processor without them.
  if (HasAvx2()) {
    return &MarqueeLayerRowAvx2;
  }
  if (HasSse2()) {
    return &MarqueeLayerRowSse2;
  }
#endif
  return &MarqueeLayerRowScalar;
}

// The view must hold the bytes of ClassifyMarqueeLayers; its stride is then the classified width,
// as those rows are packed without padding.
void BlendMarqueeLayersWith(MarqueeLayerRowKernel kernel, std::uint8_t* frame,
                            std::ptrdiff_t stride, const MarqueeMaskView& classes,
                            const MarqueeArea& area, const MarqueeLayerColors& colors) {
  BlendRows(kernel, frame, stride, classes, area, colors);
}

void BlendMarqueeLayers(std::uint8_t* frame, std::ptrdiff_t stride, const MarqueeMaskView& classes,
                        const MarqueeArea& area, const MarqueeLayerColors& colors) {
  BlendMarqueeLayersWith(BestMarqueeLayerRowKernel(), frame, stride, classes, area, colors);
}

}  // namespace kelvo::text
