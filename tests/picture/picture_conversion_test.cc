#include "picture/picture_conversion.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "core/color_space.h"
#include "support/color_patches.h"

namespace kelvo::picture {
namespace {

struct RowOutput {
  std::vector<std::uint8_t> values;
  std::vector<std::uint16_t> weights;
};

RowOutput Convert(PictureRowKernel kernel, const std::vector<std::uint8_t>& pixels, int width,
                  std::int32_t k) {
  RowOutput out{std::vector<std::uint8_t>(2 * width, 0xEE),
                std::vector<std::uint16_t>(width, 0xEEEE)};
  kernel(pixels.data(), width, k, out.values.data(), out.weights.data());
  return out;
}

std::vector<std::uint8_t> Repeat(const std::array<std::uint8_t, 4>& bgra, int width) {
  std::vector<std::uint8_t> pixels;
  for (int i = 0; i < width; ++i) {
    pixels.insert(pixels.end(), bgra.begin(), bgra.end());
  }
  return pixels;
}

// count copies of a pixel pair given as 8 bytes B, G, R, A, B, G, R, A.
std::vector<std::uint8_t> Pairs(const std::array<std::uint8_t, 8>& pair, int count) {
  std::vector<std::uint8_t> pixels(8 * static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = pair[i % 8];
  }
  return pixels;
}

std::vector<PictureRowKernel> Kernels() {
  return {&ConvertPictureRowScalar, BestPictureRowKernel()};
}

TEST(OpacityFactor, GoesFrom256ToZero) {
  EXPECT_EQ(OpacityFactor(0), 256);
  EXPECT_EQ(OpacityFactor(50), 128);
  EXPECT_EQ(OpacityFactor(33), 172);  // 256 - floor(84.48)
  EXPECT_EQ(OpacityFactor(100), 0);
}

struct ColourCase {
  const char* name;
  std::array<std::uint8_t, 4> bgra;
  std::int32_t transparency;
  std::array<std::uint8_t, 4> values;  // Y0 U Y1 V of every pair
  std::uint16_t weight;
};

TEST(PictureRowKernel, ConvertsColoursWithAlphaAndTransparency) {
  const ColourCase cases[] = {
      {"opaque red", {0, 0, 255, 255}, 0, {76, 85, 76, 255}, 0},
      {"white at transparency 50", {255, 255, 255, 255}, 50, {127, 64, 127, 64}, 128},
      {"alpha 0", {200, 10, 90, 0}, 0, {0, 0, 0, 0}, 256},
      {"transparency 100", {255, 255, 255, 255}, 100, {0, 0, 0, 0}, 256},
      {"alpha 1 rounds up to 2", {255, 255, 255, 1}, 0, {1, 1, 1, 1}, 254},
  };
  // Width 14: groups of 8, then 4, then a pair.
  constexpr int kWidth = 14;
  for (PictureRowKernel kernel : Kernels()) {
    for (const ColourCase& c : cases) {
      const RowOutput out =
          Convert(kernel, Repeat(c.bgra, kWidth), kWidth, OpacityFactor(c.transparency));
      for (int i = 0; i < kWidth; ++i) {
        ASSERT_EQ(out.values[2 * i], c.values[2 * (i % 2)]) << c.name << " pixel " << i;
        ASSERT_EQ(out.values[2 * i + 1], c.values[2 * (i % 2) + 1]) << c.name << " pixel " << i;
        ASSERT_EQ(out.weights[i], c.weight) << c.name << " pixel " << i;
      }
    }
  }
}

// A pair whose first pixel has U term 32768 and V term -5308 (B 2) and whose second is black:
// the rounded mean of U 129 and 128 gives 129, of V 127 and 128 gives 128; the halved sums
// give U (32768 >> 16) + 128 = 128 and V (-5308 >> 16) + 128 = 127. Only the pixels after the
// last complete group of eight take the sums.
TEST(PictureRowKernel, PixelsAfterTheLastGroupOfEightTakeTheHalvedChromaSum) {
  for (PictureRowKernel kernel : Kernels()) {
    for (int width = 2; width <= 30; width += 2) {
      const std::vector<std::uint8_t> pixels = Pairs({2, 0, 0, 255, 0, 0, 0, 255}, width / 2);
      const RowOutput out = Convert(kernel, pixels, width, 256);
      const int grouped = width - width % 8;
      for (int p = 0; p < width; p += 2) {
        const bool tail = p >= grouped;
        EXPECT_EQ(out.values[2 * p + 1], tail ? 128 : 129) << "width " << width << " pixel " << p;
        EXPECT_EQ(out.values[2 * p + 3], tail ? 127 : 128) << "width " << width << " pixel " << p;
      }
    }
  }
}

// The chroma of a pair takes in the straight colour of a fully transparent pixel: the
// transparent pixel itself adds nothing, but its opaque neighbour's chroma is the mean.
TEST(PictureRowKernel, TransparentPixelsKeepTheirColourInTheChromaMean) {
  constexpr int kWidth = 8;
  // Opaque red beside clear blue, and beside clear black.
  const std::vector<std::uint8_t> pixels = Pairs({0, 0, 255, 255, 255, 0, 0, 0}, kWidth / 2);
  const std::vector<std::uint8_t> black_neighbour = Pairs({0, 0, 255, 255, 0, 0, 0, 0}, kWidth / 2);
  for (PictureRowKernel kernel : Kernels()) {
    const RowOutput blue = Convert(kernel, pixels, kWidth, 256);
    const RowOutput black = Convert(kernel, black_neighbour, kWidth, 256);
    // U of red 85, of blue 255 (16384 * 255 >> 15 = 127), of black 128.
    EXPECT_EQ(blue.values[1], (85 + 255 + 1) >> 1);
    EXPECT_EQ(black.values[1], (85 + 128 + 1) >> 1);
    EXPECT_EQ(blue.weights[1], 256);
    EXPECT_EQ(blue.values[3], 0);  // V stored with the clear pixel, scaled by its opacity 0
  }
}

#if defined(__SSE2__)
// The SIMD row against the scalar one on random pixels (any alpha), every even width up to 80,
// every opacity factor the overlay uses, unaligned rows; nothing past the row's output written.
TEST(PictureRowKernel, Sse2MatchesScalarOnRandomRows) {
  std::mt19937 random(2024);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int iteration = 0; iteration < 4000; ++iteration) {
    const int width = 2 + 2 * (iteration % 40);
    const std::int32_t k = OpacityFactor(iteration % 101);
    const std::size_t offset = static_cast<std::size_t>(iteration) % 13;
    std::vector<std::uint8_t> buffer(offset + 4 * static_cast<std::size_t>(width));
    for (auto& b : buffer) {
      b = static_cast<std::uint8_t>(byte(random));
    }
    // Extreme pixels now and then: alpha 0 and 255, black and white.
    if (iteration % 7 == 0) {
      for (std::size_t i = offset; i < buffer.size(); ++i) {
        buffer[i] = (buffer[i] & 1) != 0 ? 255 : 0;
      }
    }
    const std::vector<std::uint8_t> pixels(buffer.begin() + static_cast<std::ptrdiff_t>(offset),
                                           buffer.end());
    RowOutput scalar{std::vector<std::uint8_t>(2 * width + 8, 0xEE),
                     std::vector<std::uint16_t>(width + 4, 0xEEEE)};
    RowOutput simd = scalar;
    ConvertPictureRowScalar(buffer.data() + offset, width, k, scalar.values.data(),
                            scalar.weights.data());
    ConvertPictureRowSse2(buffer.data() + offset, width, k, simd.values.data() + 0,
                          simd.weights.data());
    ASSERT_EQ(scalar.values, simd.values) << "width " << width << " k " << k;
    ASSERT_EQ(scalar.weights, simd.weights) << "width " << width << " k " << k;
    ASSERT_EQ(simd.values[2 * width], 0xEE);
    ASSERT_EQ(simd.weights[width], 0xEEEE);
  }
}
#endif

#if defined(__SSE2__)
// The same in every colour space (whose rows end in means, not halved sums).
TEST(PictureRowConverter, Sse2MatchesScalarInEveryColorSpace) {
  std::mt19937 random(99);
  for (const auto& space : testing::kColorSpaces) {
    const YuvConstants constants = MakeYuvConstants(space.record.matrix, space.record.range);
    for (int iteration = 0; iteration < 800; ++iteration) {
      const int width = 2 + 2 * (iteration % 40);
      const std::int32_t k = OpacityFactor(iteration % 101);
      const std::size_t offset = static_cast<std::size_t>(iteration) % 13;
      std::vector<std::uint8_t> buffer(offset + 4 * static_cast<std::size_t>(width));
      for (auto& b : buffer) {
        b = static_cast<std::uint8_t>(random());
      }
      if (iteration % 5 == 0) {  // the corners of the RGB cube, alpha 0 and 255
        for (std::size_t i = offset; i < buffer.size(); ++i) {
          buffer[i] = (buffer[i] & 1) != 0 ? 255 : 0;
        }
      }
      RowOutput scalar{std::vector<std::uint8_t>(2 * width + 8, 0xEE),
                       std::vector<std::uint16_t>(width + 4, 0xEEEE)};
      RowOutput simd = scalar;
      PictureRowToLayerScalar(constants, buffer.data() + offset, width, k, scalar.values.data(),
                              scalar.weights.data());
      PictureRowToLayerSse2(constants, buffer.data() + offset, width, k, simd.values.data(),
                            simd.weights.data());
      ASSERT_EQ(scalar.values, simd.values) << space.name << " width " << width << " k " << k;
      ASSERT_EQ(scalar.weights, simd.weights) << space.name << " width " << width;
    }
  }
}
#endif

TEST(ConvertPicture, FillsEveryRowOfTheLayerFromStridedRows) {
  constexpr int kWidth = 6;
  constexpr int kHeight = 3;
  constexpr std::ptrdiff_t kStride = 4 * kWidth + 8;
  std::vector<std::uint8_t> pixels(kStride * kHeight, 0);
  for (int row = 0; row < kHeight; ++row) {
    for (int x = 0; x < kWidth; ++x) {
      std::uint8_t* p = &pixels[row * kStride + 4 * x];
      p[1] = static_cast<std::uint8_t>(40 * row + 10);  // green rows of different luma
      p[3] = 255;
    }
  }
  PictureLayer layer;
  ASSERT_TRUE(layer.Allocate(kWidth, kHeight));
  ConvertPictureWith(BestPictureRowKernel(), {pixels.data(), kStride, kWidth, kHeight}, 256, layer);
  for (int row = 0; row < kHeight; ++row) {
    const int luma = (19235 * (40 * row + 10)) >> 15;
    for (int x = 0; x < kWidth; ++x) {
      EXPECT_EQ(layer.values()[2 * (row * kWidth + x)], luma) << x << "," << row;
      EXPECT_EQ(layer.weights()[row * kWidth + x], 0) << x << "," << row;
    }
  }
}

}  // namespace
}  // namespace kelvo::picture
