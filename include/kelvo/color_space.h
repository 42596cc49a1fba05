// Kelvo's own extension: the colour space of the video a processor draws into, set with
// PARAM_COLOR_SPACE. Once set, every colour the processor converts from RGB (text, box and
// outline colours, pictures, drawings and their key colour, BGRA video) is converted with that
// matrix into that range, rounded to nearest. Colours are converted when they are configured
// and pictures when they are loaded, so frames cost what they cost without it.
#ifndef KELVO_COLOR_SPACE_H_
#define KELVO_COLOR_SPACE_H_

#include <cstddef>
#include <cstdint>

extern "C" {

// The record of PARAM_COLOR_SPACE. matrix COLOR_MATRIX_DEFAULT restores the conversions a
// processor makes without the extension (range is then not read); any other matrix needs a
// range of COLOR_RANGE_LIMITED or COLOR_RANGE_FULL. Other values are refused with -4.
struct KelvoColorSpace {
  std::int32_t matrix;
  std::int32_t range;
};

}  // extern "C"

inline constexpr std::int32_t COLOR_MATRIX_DEFAULT = 0;
inline constexpr std::int32_t COLOR_MATRIX_BT601 = 1;
inline constexpr std::int32_t COLOR_MATRIX_BT709 = 2;
inline constexpr std::int32_t COLOR_MATRIX_BT2020_NCL = 3;  // non-constant luminance

inline constexpr std::int32_t COLOR_RANGE_LIMITED = 1;  // Y 16 to 235, U and V 16 to 240
inline constexpr std::int32_t COLOR_RANGE_FULL = 2;     // 0 to 255

static_assert(sizeof(KelvoColorSpace) == 8);
static_assert(offsetof(KelvoColorSpace, matrix) == 0);
static_assert(offsetof(KelvoColorSpace, range) == 4);

#endif  // KELVO_COLOR_SPACE_H_
