#include "core/yuv_constants.h"

#include <algorithm>
#include <cstdint>

namespace kelvo {
namespace {

// >> on a negative signed value is an arithmetic shift (rounds toward minus infinity).
std::int32_t Channel(const std::int16_t (&coefficients)[3], std::int32_t bias, std::int32_t shift,
                     std::int32_t r, std::int32_t g, std::int32_t b) {
  const std::int32_t sum = coefficients[0] * r + coefficients[1] * g + coefficients[2] * b + bias;
  return std::clamp(sum >> shift, 0, 255);
}

// Whether (sum + bias) >> shift lies within 0 to 255 for every colour: the sum is smallest
// with each negative coefficient's channel at 255 and the rest at 0, largest the other way.
bool StaysInBytes(const std::int16_t (&coefficients)[3], std::int32_t bias, std::int32_t shift) {
  if (shift < 0 || shift > 30) {
    return false;
  }
  std::int64_t lowest = bias;
  std::int64_t highest = bias;
  for (const std::int16_t c : coefficients) {
    (c < 0 ? lowest : highest) += std::int64_t{c} * 255;
  }
  return lowest >= 0 && highest <= INT32_MAX && (highest >> shift) <= 255;
}

}  // namespace

bool OutputsStayInBytes(const YuvConstants& constants) {
  return StaysInBytes(constants.y, constants.y_bias, constants.shift) &&
         StaysInBytes(constants.u, constants.chroma_bias, constants.shift) &&
         StaysInBytes(constants.v, constants.chroma_bias, constants.shift);
}

Yuv RgbToYuv(const YuvConstants& constants, std::int32_t r, std::int32_t g, std::int32_t b) {
  return Yuv{Channel(constants.y, constants.y_bias, constants.shift, r, g, b),
             Channel(constants.u, constants.chroma_bias, constants.shift, r, g, b),
             Channel(constants.v, constants.chroma_bias, constants.shift, r, g, b)};
}

}  // namespace kelvo
