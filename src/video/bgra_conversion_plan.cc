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

// Biases of the G lanes and Y's weight of the first of them, found for the rounded colour
// spaces (BT.601, BT.709 and BT.2020, limited and full); each is checked against the constants
// before use, so that any constants may take any of them.
struct GreenBias {
  std::int16_t beside_blue;
  std::int16_t beside_red;
  std::int16_t y_weight;  // of G beside B; G beside R takes the rest of G's weight
};
constexpr GreenBias kGreenBiases[] = {{-7045, -801, 2757},
                                      {-28549, -28329, 12536},
                                      {-30200, -9137, 22341},
                                      {-27663, -32253, 18678},
                                      {-27547, -27167, 23115}};

// The largest power of 2, up to 1 << shift, dividing the three coefficients: every sum of
// the output is a multiple of it.
std::int64_t SumStep(const std::int16_t (&coefficients)[3], std::int32_t shift) {
  std::int64_t step = 1;
  while (step < (std::int64_t{1} << shift) && coefficients[0] % (step * 2) == 0 &&
         coefficients[1] % (step * 2) == 0 && coefficients[2] % (step * 2) == 0) {
    step *= 2;
  }
  return step;
}

// What an output's constant c (added to its scaled sum) makes of the output's bias: the whole
// number of 1 << 16 it adds, when its remainder rounds every sum as the bias's rounding does.
// The scaled sums are multiples of scale * step, and so are the multiples of 1 << 16: a
// remainder in the same such step as the scaled rounding gives every sum the same high 16 bits.
std::optional<std::int64_t> WholePart(std::int64_t c, std::int64_t rounding, std::int64_t scale,
                                      std::int64_t step) {
  const std::int64_t grid = scale * step;
  const std::int64_t remainder = c & 0xFFFF;
  if (remainder / grid != (rounding * scale) / grid) {
    return std::nullopt;
  }
  return c >> 16;
}

// Sets the plan's green bias from the first of kGreenBiases the constants allow, if any.
void PlanGreenBias(const YuvConstants& constants, std::int64_t scale, BgraConversionPlan& plan) {
  const std::int32_t below = (std::int32_t{1} << constants.shift) - 1;
  const std::int64_t y_green = std::int64_t{constants.y[1]} * scale;
  // G + bias and G - B + bias, G - R + bias stay within 16 bits.
  const auto fits = [](std::int64_t bias) { return bias >= -32768 + 255 && bias <= 32767 - 255; };
  for (const GreenBias& bias : kGreenBiases) {
    const std::int64_t rest = y_green - bias.y_weight;
    if (!fits(bias.beside_blue) || !fits(bias.beside_red) || rest < -32768 || rest > 32767) {
      continue;
    }
    const auto constant = [&](std::int64_t beside_blue_weight, std::int64_t beside_red_weight) {
      return beside_blue_weight * bias.beside_blue + beside_red_weight * bias.beside_red;
    };
    const auto y = WholePart(constant(bias.y_weight, rest), constants.y_bias & below, scale,
                             SumStep(constants.y, constants.shift));
    const auto u =
        WholePart(constant(plan.u_differences[0], plan.u_differences[1]),
                  constants.chroma_bias & below, scale, SumStep(constants.u, constants.shift));
    const auto v =
        WholePart(constant(plan.v_differences[0], plan.v_differences[1]),
                  constants.chroma_bias & below, scale, SumStep(constants.v, constants.shift));
    if (!y || !u || !v) {
      continue;
    }
    const auto word = [&](std::int64_t chroma_whole) {
      const std::int64_t y_offset = plan.y_offset - *y;
      const std::int64_t chroma_offset = plan.chroma_offset - chroma_whole;
      return static_cast<std::uint16_t>(static_cast<std::uint64_t>(y_offset + chroma_offset * 256) &
                                        0xFFFFu);
    };
    plan.green_bias[0] = bias.beside_blue;
    plan.green_bias[1] = bias.beside_red;
    plan.y_gg[0] = bias.y_weight;
    plan.y_gg[1] = static_cast<std::int16_t>(rest);
    plan.pair_offsets[0] = word(*u);
    plan.pair_offsets[1] = word(*v);
    plan.y_rounding = 0;
    plan.chroma_rounding = 0;
    return;
  }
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
  plan.pair_offsets[0] = plan.offsets;
  plan.pair_offsets[1] = plan.offsets;
  plan.fast = true;
  if (plan.rounded()) {
    PlanGreenBias(constants, scale, plan);
  }
  return plan;
}

}  // namespace kelvo::video
