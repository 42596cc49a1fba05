/*
 * Turns a colour space record into fixed-point RGB to YUV coefficients. ConstantsOfRecord has
 * ReadColorSpace check the record, then ConstantsFor returns the caller's fallback for the default
 * matrix or has MakeYuvConstants derive a set from the matrix's luma weights and the range. The
 * functions share no mutable state, so they need no call order.
 */
#include "core/color_space.h"

#include <cmath>
#include <cstring>

namespace kelvo {
namespace {

constexpr int kShift = 15;
constexpr double kOne = 1 << kShift;
// Rounding to nearest, with halves rounded down: the extremes of full-range chroma
// (128 +- 127.5) then stay within 0 to 255 without a clamp.
constexpr std::int32_t kRounding = (1 << (kShift - 1)) - 1;

struct LumaWeights {
  double red;
  double blue;
};

LumaWeights WeightsOf(std::int32_t matrix) {
  switch (matrix) {
    case COLOR_MATRIX_BT709:
      return {0.2126, 0.0722};
    case COLOR_MATRIX_BT2020_NCL:
      return {0.2627, 0.0593};
    // BT.601, and also any code not named above; on the record path ReadColorSpace has already
    // refused unknown ones.
    default:
      return {0.299, 0.114};
  }
}

std::int32_t Fixed(double value) { return static_cast<std::int32_t>(std::lround(value * kOne)); }

}  // namespace

std::optional<KelvoColorSpace> ReadColorSpace(const void* record) {
  KelvoColorSpace space{};
  // Copied bytewise, so the record need not be aligned, but it must not be null.
  std::memcpy(&space, record, sizeof space);
  // The default matrix is accepted whatever range comes with it, and the range is reset to 0.
  if (space.matrix == COLOR_MATRIX_DEFAULT) {
    return KelvoColorSpace{COLOR_MATRIX_DEFAULT, 0};
  }
  const bool known_matrix = space.matrix == COLOR_MATRIX_BT601 ||
                            space.matrix == COLOR_MATRIX_BT709 ||
                            space.matrix == COLOR_MATRIX_BT2020_NCL;
  const bool known_range = space.range == COLOR_RANGE_LIMITED || space.range == COLOR_RANGE_FULL;
  if (!known_matrix || !known_range) {
    return std::nullopt;
  }
  return space;
}

YuvConstants MakeYuvConstants(std::int32_t matrix, std::int32_t range) {
  const LumaWeights k = WeightsOf(matrix);
  const bool limited = range == COLOR_RANGE_LIMITED;
  const double luma_span = limited ? 219.0 / 255.0 : 1.0;
  const double chroma_span = limited ? 224.0 / 255.0 : 1.0;
  const std::int32_t y_red = Fixed(k.red * luma_span);
  const std::int32_t y_blue = Fixed(k.blue * luma_span);
  // U = (B - Y) / (2 (1 - Kb)), V = (R - Y) / (2 (1 - Kr)), each times the chroma span.
  const std::int32_t half = Fixed(0.5 * chroma_span);
  const std::int32_t u_red = Fixed(-0.5 * k.red / (1.0 - k.blue) * chroma_span);
  const std::int32_t v_blue = Fixed(-0.5 * k.blue / (1.0 - k.red) * chroma_span);
  const auto narrow = [](std::int32_t value) { return static_cast<std::int16_t>(value); };
  YuvConstants c{};
  c.y[0] = narrow(y_red);
  // Green takes the remainder, so the row sums exactly to the span: BT.601 at full range gives
  // 32768 - 9798 - 3736 = 19234, where rounding 0.587 by itself would give 19235.
  c.y[1] = narrow(Fixed(luma_span) - y_red - y_blue);
  c.y[2] = narrow(y_blue);
  c.u[0] = narrow(u_red);
  c.u[1] = narrow(-u_red - half);
  c.u[2] = narrow(half);
  c.v[0] = narrow(half);
  c.v[1] = narrow(-half - v_blue);
  c.v[2] = narrow(v_blue);
  c.y_bias = ((limited ? 16 : 0) << kShift) + kRounding;
  // At full range half is 16384, so 255 * 16384 + chroma_bias is 8388607, one below 256 << 15, and
  // shifts down to 255.
  c.chroma_bias = (128 << kShift) + kRounding;
  c.shift = kShift;
  c.halved_sum_tail = false;
  return c;
}

YuvConstants ConstantsFor(const KelvoColorSpace& space, const YuvConstants& fallback) {
  return space.matrix == COLOR_MATRIX_DEFAULT ? fallback
                                              : MakeYuvConstants(space.matrix, space.range);
}

std::optional<YuvConstants> ConstantsOfRecord(const void* record, const YuvConstants& fallback) {
  const std::optional<KelvoColorSpace> space = ReadColorSpace(record);
  if (!space) {
    return std::nullopt;
  }
  return ConstantsFor(*space, fallback);
}

}  // namespace kelvo
