// Routines for BGRA frames of a foreign stream: conversion to YUY2 (studio-range BT.601 in
// 14-bit fixed point unless other constants are given) and extraction of the alpha bytes as
// a mask plane.
#ifndef KELVO_VIDEO_BGRA_INTAKE_H_
#define KELVO_VIDEO_BGRA_INTAKE_H_

#include <cstddef>
#include <cstdint>

#include "core/yuv_constants.h"
#include "video/bgra_conversion_plan.h"

namespace kelvo::video {

// Colour constants with what the SIMD forms make of them, made once for a whole image.
struct BgraConversion {
  explicit BgraConversion(const YuvConstants& colour_constants);

  YuvConstants constants;
  BgraConversionPlan plan;
  bool clamped;  // some output can leave 0 to 255 before the clamp
};

// Converts width BGRA pixels to YUY2. Each pair of pixels becomes Y(a), the rounded mean of
// their U, Y(b), the rounded mean of their V. An odd last pixel is paired with itself, so
// 2 * width rounded up to whole macro-pixels bytes are written; exactly 4 * width are read.
using BgraToYuy2RowConverter = void (*)(const BgraConversion& conversion, const std::uint8_t* bgra,
                                        std::uint8_t* yuy2, int width);
void BgraRowToYuy2Scalar(const BgraConversion& conversion, const std::uint8_t* bgra,
                         std::uint8_t* yuy2, int width);
#if defined(__SSE2__)
void BgraRowToYuy2Sse2(const BgraConversion& conversion, const std::uint8_t* bgra,
                       std::uint8_t* yuy2, int width);
// Sixteen pixels a step; only where HasAvx2() holds.
void BgraRowToYuy2Avx2(const BgraConversion& conversion, const std::uint8_t* bgra,
                       std::uint8_t* yuy2, int width);
#endif
BgraToYuy2RowConverter BestBgraToYuy2RowConverter();

// Converts width BGRA pixels to YUY2 as the converters above do and, in the same pass, writes
// their width mask bytes as the alpha routines below do with factor: one read of each pixel.
using BgraRowIntakeKernel = void (*)(const BgraConversion& conversion, const std::uint8_t* bgra,
                                     std::uint8_t* yuy2, std::uint8_t* mask, int width, int factor);
// The reference: the scalar converter, then the scalar alpha routine, over the same row.
void BgraRowIntakeScalar(const BgraConversion& conversion, const std::uint8_t* bgra,
                         std::uint8_t* yuy2, std::uint8_t* mask, int width, int factor);
#if defined(__SSE2__)
void BgraRowIntakeSse2(const BgraConversion& conversion, const std::uint8_t* bgra,
                       std::uint8_t* yuy2, std::uint8_t* mask, int width, int factor);
// Sixteen pixels a step; only where HasAvx2() holds.
void BgraRowIntakeAvx2(const BgraConversion& conversion, const std::uint8_t* bgra,
                       std::uint8_t* yuy2, std::uint8_t* mask, int width, int factor);
#endif
BgraRowIntakeKernel BestBgraRowIntakeKernel();

// The same rows with kStudioRangeBt601.
using BgraToYuy2RowKernel = void (*)(const std::uint8_t* bgra, std::uint8_t* yuy2, int width);
void BgraToYuy2RowScalar(const std::uint8_t* bgra, std::uint8_t* yuy2, int width);
#if defined(__SSE2__)
void BgraToYuy2RowSse2(const std::uint8_t* bgra, std::uint8_t* yuy2, int width);
void BgraToYuy2RowAvx2(const std::uint8_t* bgra, std::uint8_t* yuy2, int width);
#endif
BgraToYuy2RowKernel BestBgraToYuy2RowKernel();

// Writes width mask bytes (A * factor) >> 8 from the alpha bytes of width BGRA pixels, where
// factor is AlphaFactor of the transparency (0 to 256).
using AlphaRowKernel = void (*)(const std::uint8_t* bgra, std::uint8_t* mask, int width,
                                int factor);
void ExtractAlphaRowScalar(const std::uint8_t* bgra, std::uint8_t* mask, int width, int factor);
#if defined(__SSE2__)
void ExtractAlphaRowSse2(const std::uint8_t* bgra, std::uint8_t* mask, int width, int factor);
// 32 pixels a step; only where HasAvx2() holds.
void ExtractAlphaRowAvx2(const std::uint8_t* bgra, std::uint8_t* mask, int width, int factor);
#endif
AlphaRowKernel BestAlphaRowKernel();

// (100 - t) * 256 / 100 for the transparency t, limited to 0 to 100 first.
int AlphaFactor(std::int32_t transparency);

// Converts a width x height BGRA image, rows pitch bytes apart, into YUY2 rows
// destination_pitch bytes apart. A height of 0 or less writes nothing.
void ConvertBgraToYuy2(const std::uint8_t* bgra, std::ptrdiff_t pitch, int width, int height,
                       std::uint8_t* yuy2, std::ptrdiff_t destination_pitch,
                       BgraToYuy2RowKernel kernel = BestBgraToYuy2RowKernel());
void ConvertBgraToYuy2(const YuvConstants& constants, const std::uint8_t* bgra,
                       std::ptrdiff_t pitch, int width, int height, std::uint8_t* yuy2,
                       std::ptrdiff_t destination_pitch,
                       BgraToYuy2RowConverter converter = BestBgraToYuy2RowConverter());

// Extracts the alpha of a width x height BGRA image into a mask plane of pitch width, weighted
// by the transparency. A height of 0 or less writes nothing.
void ExtractAlpha(const std::uint8_t* bgra, std::ptrdiff_t pitch, int width, int height,
                  std::int32_t transparency, std::uint8_t* mask,
                  AlphaRowKernel kernel = BestAlphaRowKernel());

// Converts a width x height BGRA image, rows pitch bytes apart, into YUY2 rows
// destination_pitch bytes apart and its alpha, weighted by the transparency, into a mask
// plane with rows mask_pitch apart, one row at a time in one pass. A height of 0 or less writes
// nothing. The conversion is made once, where its constants are set, not for every image.
void TakeBgraImage(const BgraConversion& conversion, const std::uint8_t* bgra, std::ptrdiff_t pitch,
                   int width, int height, std::int32_t transparency, std::uint8_t* yuy2,
                   std::ptrdiff_t destination_pitch, std::uint8_t* mask, std::ptrdiff_t mask_pitch,
                   BgraRowIntakeKernel kernel = BestBgraRowIntakeKernel());

}  // namespace kelvo::video

#endif  // KELVO_VIDEO_BGRA_INTAKE_H_
