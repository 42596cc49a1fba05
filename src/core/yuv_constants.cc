#include "core/yuv_constants.h"

#include <algorithm>

namespace kelvo {
namespace {

// >> on a negative signed value is an arithmetic shift (rounds toward minus infinity).
std::int32_t Channel(const std::int16_t (&coefficients)[3], std::int32_t bias, std::int32_t shift,
                     std::int32_t r, std::int32_t g, std::int32_t b) {
  const std::int32_t sum = coefficients[0] * r + coefficients[1] * g + coefficients[2] * b + bias;
  return std::clamp(sum >> shift, 0, 255);
}

}  // namespace

Yuv RgbToYuv(const YuvConstants& constants, std::int32_t r, std::int32_t g, std::int32_t b) {
  return Yuv{Channel(constants.y, constants.y_bias, constants.shift, r, g, b),
             Channel(constants.u, constants.chroma_bias, constants.shift, r, g, b),
             Channel(constants.v, constants.chroma_bias, constants.shift, r, g, b)};
}

}  // namespace kelvo
