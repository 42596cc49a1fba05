/*
 * Turns BGRA pixels into premultiplied Y, U, Y, V bytes plus a weight per pixel saying how much of
 * the frame shows through. The overall transparency becomes a factor k, which scales each pixel's
 * alpha before that alpha scales the colour. A row kernel does this pair by pair, and the picture
 * walk applies it to successive rows.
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

PixelTerms Terms(const std::uint8_t* pixel, std::int32_t k) {
  const std::int32_t b = pixel[0];
  const std::int32_t g = pixel[1];
  const std::int32_t r = pixel[2];
  const std::int32_t a = pixel[3];
  PixelTerms terms{};
  terms.y = (9798 * r + 19235 * g + 3736 * b) >> 15;
  // The coefficients of each chroma sum add up to 0, so greys give exactly 128 after the offset.
  terms.su = 16384 * b - 10879 * g - 5505 * r;
  terms.sv = 16384 * r - 13730 * g - 2654 * b;
  // Adding 1 and clearing bit 0 maps the ends exactly: with k = 256, alpha 255 becomes 256 and
  // alpha 0 stays 0.
  terms.alpha = (((a * k) >> 8) + 1) & ~1;
  return terms;
}

std::int32_t Chroma(std::int32_t sum) { return std::clamp((sum >> 15) + 128, 0, 255); }

std::uint8_t Scaled(std::int32_t value, std::int32_t alpha) {
  return static_cast<std::uint8_t>((value * alpha) >> 8);
}

}  // namespace

// The division truncates: transparency 30 gives 256 - 76 = 180.
std::int32_t OpacityFactor(std::int32_t transparency) { return 256 - transparency * 256 / 100; }

void ConvertPictureRowScalar(const std::uint8_t* pixels, int width, std::int32_t k,
                             std::uint8_t* values, std::uint16_t* weights) {
  const std::ptrdiff_t grouped = width - width % 8;
  for (std::ptrdiff_t p = 0; p + 1 < width; p += 2) {
    const PixelTerms first = Terms(pixels + 4 * p, k);
    const PixelTerms second = Terms(pixels + 4 * p + 4, k);
    std::int32_t u = 0;
    std::int32_t v = 0;
    // The two roundings can differ: sums of 32768 and 0 give (129 + 128 + 1) >> 1 = 129 here, but
    // 128 in the other branch.
    if (p < grouped) {
      u = (Chroma(first.su) + Chroma(second.su) + 1) >> 1;
      v = (Chroma(first.sv) + Chroma(second.sv) + 1) >> 1;
    } else {
      u = ((first.su + second.su) >> 16) + 128;
      v = ((first.sv + second.sv) >> 16) + 128;
    }
    values[2 * p] = Scaled(first.y, first.alpha);
    // U takes the first pixel's alpha and V the second's, matching the weight the blend applies to
    // that byte.
    values[2 * p + 1] = Scaled(u, first.alpha);
    values[2 * p + 2] = Scaled(second.y, second.alpha);
    values[2 * p + 3] = Scaled(v, second.alpha);
    weights[p] = static_cast<std::uint16_t>(256 - first.alpha);
    weights[p + 1] = static_cast<std::uint16_t>(256 - second.alpha);
  }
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
  const auto width = static_cast<std::ptrdiff_t>(picture.width);
  for (std::ptrdiff_t row = 0; row < picture.height; ++row) {
    // Layer rows are packed without padding, while picture rows follow their own stride.
    kernel(picture.pixels + row * picture.stride, picture.width, k,
           layer.values() + row * 2 * width, layer.weights() + row * width);
  }
}

}  // namespace kelvo::picture
