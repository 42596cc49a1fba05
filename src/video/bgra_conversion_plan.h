// How the SIMD forms of the BGRA conversion work with one set of colour constants.
#ifndef KELVO_VIDEO_BGRA_CONVERSION_PLAN_H_
#define KELVO_VIDEO_BGRA_CONVERSION_PLAN_H_

#include <cstdint>

#include "core/yuv_constants.h"

namespace kelvo::video {

// The fast form, for constants whose chroma rows sum to 0 (greys have no chroma) and whose
// outputs lie within 0 to 255 before the clamp. Each output is a sum of 16-bit products scaled
// by 2^(16 - shift), so that the shifted result is the high 16 bits of the 32-bit sum: Y of
// B, R and G (G twice, its weight split in two), U and V of G - B and G - R. Each bias splits
// into a rounding below 1 << shift, added to the scaled sum, and an offset, a whole number of
// 1 << shift added to the result's byte (or, with a rounding to add anyway, to the sum's high
// 16 bits). The results equal the scalar conversion's for every colour.
struct BgraConversionPlan {
  bool fast = false;          // the form above holds; otherwise the general form with the clamp
  std::int16_t y_br[2] = {};  // weights of B and R for Y
  std::int16_t y_gg[2] = {};  // the two halves of G's weight for Y
  std::int16_t u_differences[2] = {};  // weights of G - B and G - R for U
  std::int16_t v_differences[2] = {};  // the same for V
  std::int32_t y_rounding = 0;         // scaled
  std::int32_t chroma_rounding = 0;
  std::int32_t y_offset = 0;
  std::int32_t chroma_offset = 0;
  // Both offsets in one 16-bit lane, Y's in the low byte and the chroma's in the high one, as
  // added to the results.
  std::uint16_t offsets = 0;
  // Roundings carried by the G lanes instead: green_bias is added to G beside B and beside R,
  // so that Y's G lanes and G - B, G - R bring each output a constant that rounds it as its bias
  // does. The roundings are then 0 and each sum's high 16 bits, less their share of that
  // constant, take the pair's words: Y and U for the first pixel, Y and V for the second.
  std::int16_t green_bias[2] = {};
  std::uint16_t pair_offsets[2] = {};  // as offsets, for each pixel of a pair

  [[nodiscard]] bool rounded() const { return y_rounding != 0 || chroma_rounding != 0; }
  [[nodiscard]] bool green_biased() const { return green_bias[0] != 0 || green_bias[1] != 0; }
};

BgraConversionPlan PlanBgraConversion(const YuvConstants& constants);

}  // namespace kelvo::video

#endif  // KELVO_VIDEO_BGRA_CONVERSION_PLAN_H_
