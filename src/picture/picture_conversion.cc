/*
 * Turns BGRA rows into the form the layer blend consumes: YUY2 bytes already multiplied by alpha,
 * and a 16-bit weight of 256 - alpha per pixel. Multiplying here leaves one multiply and one add
 * per frame byte at blend time. Both ConvertPictureWith overloads walk the picture through
 * ForEachRow and differ only in whether the row function is given its colour constants.
 */
#include "picture/picture_conversion.h"

#include <algorithm>

namespace kelvo::picture {
namespace {

struct PixelTerms {
  std::int32_t y;
  std::int32_t su;  // unshifted chroma sums
  std::int32_t sv;
  std::int32_t alpha;
};

PixelTerms Terms(const YuvConstants& c, const std::uint8_t* pixel, std::int32_t k) {
  const std::int32_t b = pixel[0];
  const std::int32_t g = pixel[1];
  const std::int32_t r = pixel[2];
  const std::int32_t a = pixel[3];
  PixelTerms terms{};
  terms.y = (c.y[0] * r + c.y[1] * g + c.y[2] * b + c.y_bias) >> c.shift;
  terms.su = c.u[0] * r + c.u[1] * g + c.u[2] * b;
  terms.sv = c.v[0] * r + c.v[1] * g + c.v[2] * b;
  // Odd results go up to the next even number, so full opacity reaches 256: a = 255 with k = 256
  // gives 255, then 256. An alpha of 0 stays 0.
  terms.alpha = (((a * k) >> 8) + 1) & ~1;
  return terms;
}

std::int32_t Chroma(const YuvConstants& c, std::int32_t sum) {
  // Clamped so that a sum landing just outside a byte cannot wrap when Scaled narrows it.
  return std::clamp((sum + c.chroma_bias) >> c.shift, 0, 255);
}

std::uint8_t Scaled(std::int32_t value, std::int32_t alpha) {
  return static_cast<std::uint8_t>((value * alpha) >> 8);
}

// Calls convert_row(pixels, values, weights) for each row of picture and layer.
template <typename RowCall>
void ForEachRow(const BgraPicture& picture, PictureLayer& layer, RowCall convert_row) {
  const auto width = static_cast<std::ptrdiff_t>(picture.width);
  for (std::ptrdiff_t row = 0; row < picture.height; ++row) {
    // Source rows step by the picture's stride, layer rows are packed at its width, so the layer
    // must already be sized for this picture.
    convert_row(picture.pixels + row * picture.stride, layer.values() + row * 2 * width,
                layer.weights() + row * width);
  }
}

}  // namespace

// Maps 0 to 256 and 100 to 0; 30 gives 256 - 76 = 180, the division truncating. Values outside 0
// to 100 would leave that range.
std::int32_t OpacityFactor(std::int32_t transparency) { return 256 - transparency * 256 / 100; }

void PictureRowToLayerScalar(const YuvConstants& constants, const std::uint8_t* pixels, int width,
                             std::int32_t k, std::uint8_t* values, std::uint16_t* weights) {
  const std::ptrdiff_t grouped = width - width % 8;
  // Works on whole pairs, so width must be even: an odd last pixel would get no values or weight.
  for (std::ptrdiff_t p = 0; p + 1 < width; p += 2) {
    const PixelTerms first = Terms(constants, pixels + 4 * p, k);
    const PixelTerms second = Terms(constants, pixels + 4 * p + 4, k);
    std::int32_t u = 0;
    std::int32_t v = 0;
    // The two roundings can differ by one: pixels at 100.6 and 101.0 before truncation give (100 +
    // 101 + 1) >> 1 = 101 here, but 201.6 / 2 = 100 in the other branch.
    if (p < grouped || !constants.halved_sum_tail) {
      u = (Chroma(constants, first.su) + Chroma(constants, second.su) + 1) >> 1;
      v = (Chroma(constants, first.sv) + Chroma(constants, second.sv) + 1) >> 1;
    } else {
      // Half the sum of both pixels' terms and biases, shifted once.
      const std::int32_t bias = 2 * constants.chroma_bias;
      u = (first.su + second.su + bias) >> (constants.shift + 1);
      v = (first.sv + second.sv + bias) >> (constants.shift + 1);
    }
    values[2 * p] = Scaled(first.y, first.alpha);
    // U sits beside the first Y and V beside the second, so each takes the alpha of the pixel
    // whose weight the blend applies to it.
    values[2 * p + 1] = Scaled(u, first.alpha);
    values[2 * p + 2] = Scaled(second.y, second.alpha);
    values[2 * p + 3] = Scaled(v, second.alpha);
    weights[p] = static_cast<std::uint16_t>(256 - first.alpha);
    weights[p + 1] = static_cast<std::uint16_t>(256 - second.alpha);
  }
}

void ConvertPictureRowScalar(const std::uint8_t* pixels, int width, std::int32_t k,
                             std::uint8_t* values, std::uint16_t* weights) {
  PictureRowToLayerScalar(kFullRangeBt601, pixels, width, k, values, weights);
}

#if defined(__SSE2__)
void ConvertPictureRowSse2(const std::uint8_t* pixels, int width, std::int32_t k,
                           std::uint8_t* values, std::uint16_t* weights) {
  PictureRowToLayerSse2(kFullRangeBt601, pixels, width, k, values, weights);
}
#endif

PictureRowConverter BestPictureRowConverter() {
#if defined(__SSE2__)
  return &PictureRowToLayerSse2;
#else
  return &PictureRowToLayerScalar;
#endif
}

PictureRowKernel BestPictureRowKernel() {
#if defined(__SSE2__)
  return &ConvertPictureRowSse2;
#else
  return &ConvertPictureRowScalar;
#endif
}

void ConvertPictureWith(PictureRowKernel kernel, const BgraPicture& picture, std::int32_t k,
                        PictureLayer& layer) {
  ForEachRow(picture, layer,
             [&](const std::uint8_t* pixels, std::uint8_t* values, std::uint16_t* weights) {
               kernel(pixels, picture.width, k, values, weights);
             });
}

void ConvertPictureWith(PictureRowConverter converter, const YuvConstants& constants,
                        const BgraPicture& picture, std::int32_t k, PictureLayer& layer) {
  ForEachRow(picture, layer,
             [&](const std::uint8_t* pixels, std::uint8_t* values, std::uint16_t* weights) {
               converter(constants, pixels, picture.width, k, values, weights);
             });
}

}  // namespace kelvo::picture
