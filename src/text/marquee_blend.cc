#include "text/marquee_blend.h"

#include <algorithm>

namespace kelvo::text {
namespace {

std::int32_t Clamp255(std::int32_t value) { return std::clamp(value, 0, 255); }

// The colour part of a blend: c x (256 - a), rounded, >> 8.
std::int32_t Premultiply(std::int32_t c, std::uint32_t weight) {
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(c) * (256u - weight) + 128u) >> 8);
}

MarqueeYuv PremultiplyYuv(const MarqueeYuv& c, std::uint32_t weight) {
  return {Premultiply(c.y, weight), Premultiply(c.u, weight), Premultiply(c.v, weight)};
}

std::uint32_t WeightOf(std::int32_t transparency) {
  // Percent outside 0 to 100 would give a weight above 256 or below 0.
  const std::int32_t percent = std::clamp(transparency, 0, 100);
  return static_cast<std::uint32_t>(percent) * 256u / 100u;
}

inline std::uint8_t Saturate(std::uint32_t value) {
  return static_cast<std::uint8_t>(value > 255u ? 255u : value);
}

}  // namespace

MarqueeYuv MarqueeColorToYuv(std::uint32_t rgb) {
  const auto r = static_cast<std::int32_t>((rgb >> 16) & 0xFFu);
  const auto g = static_cast<std::int32_t>((rgb >> 8) & 0xFFu);
  const auto b = static_cast<std::int32_t>(rgb & 0xFFu);
  return {Clamp255((9798 * r + 19235 * g + 3736 * b) >> 15),
          Clamp255(((16384 * b - 10879 * g - 5505 * r) >> 15) + 128),
          Clamp255(((16384 * r - 13730 * g - 2654 * b) >> 15) + 128)};
}

MarqueeBlendColors MakeMarqueeBlendColors(std::uint32_t text_color, std::uint32_t box_color,
                                          std::int32_t text_transparency,
                                          std::int32_t box_transparency) {
  MarqueeBlendColors colors{};
  colors.text_weight = WeightOf(text_transparency);
  colors.text = PremultiplyYuv(MarqueeColorToYuv(text_color), colors.text_weight);
  if (std::clamp(box_transparency, 0, 100) == 100) {
    colors.other_weight = 256;  // no box: what is not text keeps the video
    colors.other = {0, 0, 0};
  } else {
    colors.other_weight = WeightOf(box_transparency);
    colors.other = PremultiplyYuv(MarqueeColorToYuv(box_color), colors.other_weight);
  }
  return colors;
}

void ClassifyMarqueeMask(const std::uint8_t* mask, std::int32_t mask_stride, std::int32_t width,
                         std::int32_t height, std::uint8_t* classes) {
  for (std::int32_t row = 0; row < height; ++row) {
    const std::uint8_t* in = mask + static_cast<std::ptrdiff_t>(row) * mask_stride;
    std::uint8_t* out = classes + static_cast<std::ptrdiff_t>(row) * width;
    for (std::int32_t x = 0; x < width; ++x) {
      out[x] = in[3 * x] != 0 ? 0xFF : 0x00;
    }
  }
}

void MarqueeBlendRowScalar(std::uint8_t* frame_row, const std::uint8_t* class_row, int count,
                           int grouped_end, const MarqueeBlendColors& colors) {
  for (int x = 0; x < count; x += 2) {
    std::uint8_t* pair = frame_row + 2 * x;
    std::uint32_t y_out[2];
    std::uint32_t u_out[2];
    std::uint32_t v_out[2];
    for (int k = 0; k < 2; ++k) {
      const int column = x + k;
      const bool text = column < count && class_row[column] != 0;
      const std::uint32_t weight = text ? colors.text_weight : colors.other_weight;
      const MarqueeYuv& add = text ? colors.text : colors.other;
      const std::uint32_t round = column < grouped_end ? 0u : 128u;
      const std::uint32_t luma = pair[2 * k];
      y_out[k] = Saturate(((luma * weight + round) >> 8) + static_cast<std::uint32_t>(add.y));
      u_out[k] = Saturate(((pair[1] * weight + round) >> 8) + static_cast<std::uint32_t>(add.u));
      v_out[k] = Saturate(((pair[3] * weight + round) >> 8) + static_cast<std::uint32_t>(add.v));
    }
    pair[0] = static_cast<std::uint8_t>(y_out[0]);
    pair[1] = static_cast<std::uint8_t>((u_out[0] + u_out[1] + 1) >> 1);
    pair[2] = static_cast<std::uint8_t>(y_out[1]);
    pair[3] = static_cast<std::uint8_t>((v_out[0] + v_out[1] + 1) >> 1);
  }
}

MarqueeRowKernel BestMarqueeRowKernel() {
#if defined(__SSE2__)
  return &MarqueeBlendRowSse2;
#else
  return &MarqueeBlendRowScalar;
#endif
}

void BlendMarqueeWith(MarqueeRowKernel kernel, std::uint8_t* frame, std::ptrdiff_t stride,
                      const MarqueeMaskView& mask, const MarqueeArea& area,
                      const MarqueeBlendColors& colors) {
  // All but the last (width mod 8) pixels of a row are blended in groups of eight.
  const int grouped_end = area.width - area.width % 8;
  for (std::int32_t i = 0; i < area.height; ++i) {
    std::uint8_t* frame_row = frame + (static_cast<std::ptrdiff_t>(area.target_y) + i) * stride +
                              2 * static_cast<std::ptrdiff_t>(area.target_x);
    const std::ptrdiff_t mask_row_index = mask.height - 1 - (area.source_y + i);
    const std::uint8_t* class_row = mask.bytes + mask_row_index * mask.stride + area.source_x;
    kernel(frame_row, class_row, area.width, grouped_end, colors);
  }
}

void BlendMarquee(std::uint8_t* frame, std::ptrdiff_t stride, const MarqueeMaskView& mask,
                  const MarqueeArea& area, const MarqueeBlendColors& colors) {
  BlendMarqueeWith(BestMarqueeRowKernel(), frame, stride, mask, area, colors);
}

}  // namespace kelvo::text
