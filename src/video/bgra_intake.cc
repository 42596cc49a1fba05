/*
 * Turns BGRA rows into YUY2 and weighted alpha masks. The scalar routines work pixel by pixel from
 * the constants in a BgraConversion, while the selectors return the widest routine that both the
 * build and the processor support. The image functions only step through the rows by their pitches
 * and hand each one to the routine they were given.
 */
#include "video/bgra_intake.h"

#include "core/cpu_features.h"
#include "video/percent.h"

namespace kelvo::video {
namespace {

// One pixel at p (bytes B, G, R, A).
Yuv PixelToYuv(const YuvConstants& constants, const std::uint8_t* p) {
  return RgbToYuv(constants, p[2], p[1], p[0]);
}

// Built on the first call and shared by the fixed-constant row kernels, so the plan is not worked
// out again for each row.
const BgraConversion& StudioRangeConversion() {
  static const BgraConversion conversion(kStudioRangeBt601);
  return conversion;
}

}  // namespace

// A clamped conversion never has a fast plan, since the planner makes the same range check; an
// unclamped one may still lack it for other reasons.
BgraConversion::BgraConversion(const YuvConstants& colour_constants)
    : constants(colour_constants),
      plan(PlanBgraConversion(colour_constants)),
      clamped(!OutputsStayInBytes(colour_constants)) {}

void BgraRowToYuy2Scalar(const BgraConversion& conversion, const std::uint8_t* bgra,
                         std::uint8_t* yuy2, int width) {
  const YuvConstants& constants = conversion.constants;
  for (int x = 0; x < width; x += 2) {
    const Yuv a = PixelToYuv(constants, bgra + static_cast<std::ptrdiff_t>(x) * 4);
    // At width 5 the last step has x = 4 and reuses a for b, so nothing past the row is read and
    // both means equal a's own chroma.
    const Yuv b =
        x + 1 < width ? PixelToYuv(constants, bgra + static_cast<std::ptrdiff_t>(x + 1) * 4) : a;
    std::uint8_t* out = yuy2 + static_cast<std::ptrdiff_t>(x) * 2;
    out[0] = static_cast<std::uint8_t>(a.y);
    // The 1 rounds halves up: 100 and 101 give 101.
    out[1] = static_cast<std::uint8_t>((a.u + b.u + 1) / 2);
    out[2] = static_cast<std::uint8_t>(b.y);
    out[3] = static_cast<std::uint8_t>((a.v + b.v + 1) / 2);
  }
}

void BgraToYuy2RowScalar(const std::uint8_t* bgra, std::uint8_t* yuy2, int width) {
  BgraRowToYuy2Scalar(StudioRangeConversion(), bgra, yuy2, width);
}

#if defined(__SSE2__)
void BgraToYuy2RowSse2(const std::uint8_t* bgra, std::uint8_t* yuy2, int width) {
  BgraRowToYuy2Sse2(StudioRangeConversion(), bgra, yuy2, width);
}

void BgraToYuy2RowAvx2(const std::uint8_t* bgra, std::uint8_t* yuy2, int width) {
  BgraRowToYuy2Avx2(StudioRangeConversion(), bgra, yuy2, width);
}
#endif

void ExtractAlphaRowScalar(const std::uint8_t* bgra, std::uint8_t* mask, int width, int factor) {
  for (int x = 0; x < width; ++x) {
    // Factor 256 keeps alpha unchanged, which 255 would not; factor 128 turns 255 into 32640 >> 8
    // = 127.
    mask[x] =
        static_cast<std::uint8_t>((bgra[static_cast<std::ptrdiff_t>(x) * 4 + 3] * factor) >> 8);
  }
}

void BgraRowIntakeScalar(const BgraConversion& conversion, const std::uint8_t* bgra,
                         std::uint8_t* yuy2, std::uint8_t* mask, int width, int factor) {
  // Alpha is read only after the YUY2 row is written, so yuy2 must not overlap bgra.
  BgraRowToYuy2Scalar(conversion, bgra, yuy2, width);
  ExtractAlphaRowScalar(bgra, mask, width, factor);
}

BgraRowIntakeKernel BestBgraRowIntakeKernel() {
#if defined(__SSE2__)
  // The wider set is tested first, because a processor with AVX2 also has SSE2 and would otherwise
  // stop at the narrower kernel.
  if (HasAvx2()) {
    return &BgraRowIntakeAvx2;
  }
  if (HasSse2()) {
    return &BgraRowIntakeSse2;
  }
#endif
  return &BgraRowIntakeScalar;
}

void TakeBgraImage(const BgraConversion& conversion, const std::uint8_t* bgra, std::ptrdiff_t pitch,
                   int width, int height, std::int32_t transparency, std::uint8_t* yuy2,
                   std::ptrdiff_t destination_pitch, std::uint8_t* mask, std::ptrdiff_t mask_pitch,
                   BgraRowIntakeKernel kernel) {
  const int factor = AlphaFactor(transparency);
  for (int y = 0; y < height; ++y) {
    // Offsets are computed as ptrdiff_t, so a negative pitch walks upwards from the row bgra
    // points to.
    kernel(conversion, bgra + y * pitch, yuy2 + y * destination_pitch, mask + y * mask_pitch, width,
           factor);
  }
}

int AlphaFactor(std::int32_t transparency) {
  // The division truncates: transparency 30 gives 17920 / 100 = 179. The ends are exact, 0 giving
  // 256 and 100 giving 0.
  return (100 - ClampPercent(transparency)) * 256 / 100;
}

BgraToYuy2RowConverter BestBgraToYuy2RowConverter() {
#if defined(__SSE2__)
  if (HasAvx2()) {
    return &BgraRowToYuy2Avx2;
  }
  if (HasSse2()) {
    return &BgraRowToYuy2Sse2;
  }
#endif
  return &BgraRowToYuy2Scalar;
}

BgraToYuy2RowKernel BestBgraToYuy2RowKernel() {
#if defined(__SSE2__)
  if (HasAvx2()) {
    return &BgraToYuy2RowAvx2;
  }
  if (HasSse2()) {
    return &BgraToYuy2RowSse2;
  }
#endif
  return &BgraToYuy2RowScalar;
}

AlphaRowKernel BestAlphaRowKernel() {
#if defined(__SSE2__)
  if (HasAvx2()) {
    return &ExtractAlphaRowAvx2;
  }
  if (HasSse2()) {
    return &ExtractAlphaRowSse2;
  }
#endif
  return &ExtractAlphaRowScalar;
}

void ConvertBgraToYuy2(const std::uint8_t* bgra, std::ptrdiff_t pitch, int width, int height,
                       std::uint8_t* yuy2, std::ptrdiff_t destination_pitch,
                       BgraToYuy2RowKernel kernel) {
  for (int y = 0; y < height; ++y) {
    kernel(bgra + y * pitch, yuy2 + y * destination_pitch, width);
  }
}

void ConvertBgraToYuy2(const YuvConstants& constants, const std::uint8_t* bgra,
                       std::ptrdiff_t pitch, int width, int height, std::uint8_t* yuy2,
                       std::ptrdiff_t destination_pitch, BgraToYuy2RowConverter converter) {
  // Planned once per call, ahead of the rows that share it.
  const BgraConversion conversion(constants);
  for (int y = 0; y < height; ++y) {
    converter(conversion, bgra + y * pitch, yuy2 + y * destination_pitch, width);
  }
}

void ExtractAlpha(const std::uint8_t* bgra, std::ptrdiff_t pitch, int width, int height,
                  std::int32_t transparency, std::uint8_t* mask, AlphaRowKernel kernel) {
  const int factor = AlphaFactor(transparency);
  for (int y = 0; y < height; ++y) {
    // Mask rows are packed width bytes apart with no padding, unlike TakeBgraImage, which takes a
    // mask pitch.
    kernel(bgra + y * pitch, mask + static_cast<std::ptrdiff_t>(y) * width, width, factor);
  }
}

}  // namespace kelvo::video
