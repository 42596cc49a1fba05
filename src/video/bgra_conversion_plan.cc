#include "video/bgra_conversion_plan.h"

#include <cstdlib>
#include <limits>
#include <optional>

namespace kelvo::video {
namespace {

bool SumsToZero(const std::int16_t (&coefficients)[3]) {
  return coefficients[0] + coefficients[1] + coefficients[2] == 0;
}

std::optional<std::int16_t> Narrow(std::int64_t value) {
  if (value < std::numeric_limits<std::int16_t>::min() ||
      value > std::numeric_limits<std::int16_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int16_t>(value);
}

// Whether the scaled sum of an output, its rounding included, stays within 32 bits for every
// colour, each partial sum on the way too.
bool ScaledSumFits(const std::int16_t (&coefficients)[3], std::int64_t scale,
                   std::int64_t rounding) {
  std::int64_t largest = rounding;
  for (const std::int16_t c : coefficients) {
    largest += std::int64_t{std::abs(c)} * 255 * 2 * scale;  // G - B and G - R count twice
  }
  return largest <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

BgraConversionPlan PlanBgraConversion(const YuvConstants& constants) {
  BgraConversionPlan plan;
  const std::int32_t shift = constants.shift;
  if (shift < 1 || shift > 16 || !SumsToZero(constants.u) || !SumsToZero(constants.v) ||
      !OutputsStayInBytes(constants)) {
    return plan;
  }
  const std::int64_t scale = std::int64_t{1} << (16 - shift);
  const std::int32_t below = (std::int32_t{1} << shift) - 1;
  const std::int64_t y_rounding = (constants.y_bias & below) * scale;
  const std::int64_t chroma_rounding = (constants.chroma_bias & below) * scale;
  const std::int32_t y_offset = constants.y_bias >> shift;
  const std::int32_t chroma_offset = constants.chroma_bias >> shift;
  // With a rounding the offset is added to the sum too, in its high 16 bits.
  const auto with_offset = [](std::int64_t rounding, std::int32_t offset) {
    return rounding + std::abs(std::int64_t{offset}) * 65536;
  };
  if (!ScaledSumFits(constants.y, scale, with_offset(y_rounding, y_offset)) ||
      !ScaledSumFits(constants.u, scale, with_offset(chroma_rounding, chroma_offset)) ||
      !ScaledSumFits(constants.v, scale, with_offset(chroma_rounding, chroma_offset))) {
    return plan;
  }
  // U = u_r R + u_g G + u_b B = -u_b (G - B) - u_r (G - R) when u_g = -u_r - u_b.
  const std::int64_t y_g = constants.y[1] * scale;
  const std::optional<std::int16_t> weights[] = {
      Narrow(constants.y[2] * scale),  Narrow(constants.y[0] * scale),
      Narrow(y_g - y_g / 2),           Narrow(y_g / 2),
      Narrow(-constants.u[2] * scale), Narrow(-constants.u[0] * scale),
      Narrow(-constants.v[2] * scale), Narrow(-constants.v[0] * scale)};
  for (const auto& weight : weights) {
    if (!weight) {
      return plan;
    }
  }
  plan.y_br[0] = *weights[0];
  plan.y_br[1] = *weights[1];
  plan.y_gg[0] = *weights[2];
  plan.y_gg[1] = *weights[3];
  plan.u_differences[0] = *weights[4];
  plan.u_differences[1] = *weights[5];
  plan.v_differences[0] = *weights[6];
  plan.v_differences[1] = *weights[7];
  plan.y_rounding = static_cast<std::int32_t>(y_rounding);
  plan.chroma_rounding = static_cast<std::int32_t>(chroma_rounding);
  plan.y_offset = y_offset;
  plan.chroma_offset = chroma_offset;
  plan.offsets = static_cast<std::uint16_t>(
      (static_cast<std::uint32_t>(y_offset) + (static_cast<std::uint32_t>(chroma_offset) << 8)) &
      0xFFFFu);
  plan.fast = true;
  return plan;
}

}  // namespace kelvo::video
