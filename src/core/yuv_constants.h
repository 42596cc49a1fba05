// Fixed-point constants of one conversion from R, G, B to Y, U, V, in the form every
// conversion of the library takes them: each output is
// (coefficient_r * R + coefficient_g * G + coefficient_b * B + bias) >> shift, clamped to a
// byte. The bias holds the output's offset (0, 16 or 128, shifted up) and its rounding.
#ifndef KELVO_CORE_YUV_CONSTANTS_H_
#define KELVO_CORE_YUV_CONSTANTS_H_

#include <cstdint>

namespace kelvo {

struct YuvConstants {
  // Coefficients of R, G and B, in that order; each fits 16 bits for the SIMD multiply-adds.
  std::int16_t y[3];
  std::int16_t u[3];
  std::int16_t v[3];
  std::int32_t y_bias;
  std::int32_t chroma_bias;
  std::int32_t shift;
  // Pictures: the pairs among a row's last (width mod 8) pixels take half the sum of their
  // unshifted chroma terms, not the mean of their pixels' U and V as the rest of the row.
  bool halved_sum_tail;
};

// Full-range BT.601 in 15-bit fixed point, shifted down without rounding: the colours of
// text, boxes, outlines, marquees and pictures.
inline constexpr YuvConstants kFullRangeBt601 = {
    {9798, 19235, 3736}, {-5505, -10879, 16384}, {16384, -13730, -2654}, 0, 128 << 15, 15, true};
// The same, rounded to nearest: host drawings and their key colour.
inline constexpr YuvConstants kFullRangeBt601Rounded = {{9798, 19235, 3736},
                                                        {-5505, -10879, 16384},
                                                        {16384, -13730, -2654},
                                                        1 << 14,
                                                        (128 << 15) + (1 << 14),
                                                        15,
                                                        false};
// Studio-range BT.601 in 14-bit fixed point, without rounding: BGRA video frames.
inline constexpr YuvConstants kStudioRangeBt601 = {
    {4207, 8259, 1604}, {-2428, -4768, 7196}, {7196, -6024, -1172}, 16 << 14, 128 << 14, 14, false};

struct Yuv {
  std::int32_t y;
  std::int32_t u;
  std::int32_t v;
};

// Y, U and V of one colour, each clamped to 0 to 255.
Yuv RgbToYuv(const YuvConstants& constants, std::int32_t r, std::int32_t g, std::int32_t b);

// True when Y, U and V lie within 0 to 255 before the clamp for every R, G and B of 0 to 255,
// with every sum within 32 bits: conversions may then leave the clamp out.
bool OutputsStayInBytes(const YuvConstants& constants);

}  // namespace kelvo

#endif  // KELVO_CORE_YUV_CONSTANTS_H_
