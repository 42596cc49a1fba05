// Conversion of a straight 32-bit BGRA picture into picture-layer rows (full-range BT.601 in
// 15-bit fixed point unless other constants are given), with the picture's own alpha and an
// overall opacity factor k.
#ifndef KELVO_PICTURE_PICTURE_CONVERSION_H_
#define KELVO_PICTURE_PICTURE_CONVERSION_H_

#include <cstddef>
#include <cstdint>

#include "core/yuv_constants.h"
#include "picture/picture_layer.h"

namespace kelvo::picture {

// k for a transparency of 0 to 100: 256 - floor(transparency * 256 / 100).
std::int32_t OpacityFactor(std::int32_t transparency);

// Converts one row of width pixels (width even; 4 * width bytes B, G, R, A) into 2 * width
// value bytes and width weights. Pairs among the row's complete groups of 8 pixels take the
// rounded mean of their pixels' U and V; the last width mod 8 pixels take the halved sum of
// the unshifted chroma terms instead where the constants say so (halved_sum_tail), the mean
// as well otherwise. Reads exactly the row's bytes. The constants' chroma
// must stay within 0 to 255 before clamping, as every table of yuv_constants.h does.
using PictureRowConverter = void (*)(const YuvConstants& constants, const std::uint8_t* pixels,
                                     int width, std::int32_t k, std::uint8_t* values,
                                     std::uint16_t* weights);
void PictureRowToLayerScalar(const YuvConstants& constants, const std::uint8_t* pixels, int width,
                             std::int32_t k, std::uint8_t* values, std::uint16_t* weights);
#if defined(__SSE2__)
// Groups of 8 pixels, then one group of 4 and one final pair.
void PictureRowToLayerSse2(const YuvConstants& constants, const std::uint8_t* pixels, int width,
                           std::int32_t k, std::uint8_t* values, std::uint16_t* weights);
#endif
PictureRowConverter BestPictureRowConverter();

// The same rows with kFullRangeBt601.
using PictureRowKernel = void (*)(const std::uint8_t* pixels, int width, std::int32_t k,
                                  std::uint8_t* values, std::uint16_t* weights);
void ConvertPictureRowScalar(const std::uint8_t* pixels, int width, std::int32_t k,
                             std::uint8_t* values, std::uint16_t* weights);
#if defined(__SSE2__)
void ConvertPictureRowSse2(const std::uint8_t* pixels, int width, std::int32_t k,
                           std::uint8_t* values, std::uint16_t* weights);
#endif
PictureRowKernel BestPictureRowKernel();

// A picture held as BGRA rows, top row first, stride bytes apart.
struct BgraPicture {
  const std::uint8_t* pixels;
  std::ptrdiff_t stride;
  std::int32_t width;
  std::int32_t height;
};

// Fills layer, which must have the picture's size, row by row with kernel.
void ConvertPictureWith(PictureRowKernel kernel, const BgraPicture& picture, std::int32_t k,
                        PictureLayer& layer);
void ConvertPictureWith(PictureRowConverter converter, const YuvConstants& constants,
                        const BgraPicture& picture, std::int32_t k, PictureLayer& layer);

}  // namespace kelvo::picture

#endif  // KELVO_PICTURE_PICTURE_CONVERSION_H_
