#include "picture/layer_blend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "support/simd_levels.h"

namespace kelvo::picture {
namespace {

std::vector<std::uint8_t> RandomBytes(std::mt19937& random, std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  std::uniform_int_distribution<int> byte(0, 255);
  for (auto& b : bytes) {
    b = static_cast<std::uint8_t>(byte(random));
  }
  return bytes;
}

// Weights of 0 to 256, with the two ends (replace, keep) and the middle often enough.
std::vector<std::uint16_t> RandomWeights(std::mt19937& random, std::size_t count) {
  std::vector<std::uint16_t> weights(count);
  std::uniform_int_distribution<int> pick(0, 259);
  for (auto& w : weights) {
    const int value = pick(random);
    w = static_cast<std::uint16_t>(value == 257   ? 0
                                   : value == 258 ? 256
                                   : value == 259 ? 128
                                                  : value);
  }
  return weights;
}

#if defined(__SSE2__)
class LayerBlendSimd : public ::testing::TestWithParam<SimdLevel> {};

std::vector<BlendRowKernel> KernelsAt(SimdLevel level) {
  if (level == SimdLevel::kAvx2) {
    return {&BlendLayerRowAvx2};
  }
  return {&BlendLayerRowSse2Groups4, &BlendLayerRowSse2Groups8};
}

// Each SIMD kernel against the scalar row on random rows of every width up to 70 and at
// every byte offset, with guard bytes around the row that must stay as they were.
TEST_P(LayerBlendSimd, MatchesTheScalarRow) {
  if (testing::SimdLevelMissing(GetParam())) {
    GTEST_SKIP() << testing::kSimdLevelMissing;
  }
  std::mt19937 random(4321);
  constexpr std::size_t kGuard = 24;
  for (BlendRowKernel kernel : KernelsAt(GetParam())) {
    for (int iteration = 0; iteration < 3000; ++iteration) {
      const int width = iteration % 71;
      const std::size_t offset = static_cast<std::size_t>(iteration) % 16;
      const std::size_t size = 2 * kGuard + offset + 2 * static_cast<std::size_t>(width);
      const std::vector<std::uint8_t> original = RandomBytes(random, size);
      // Values and weights start at odd addresses too.
      const std::vector<std::uint8_t> values = RandomBytes(random, 2 * width + offset + 1);
      const std::vector<std::uint16_t> weights = RandomWeights(random, width + offset + 1);
      std::vector<std::uint8_t> scalar = original;
      std::vector<std::uint8_t> simd = original;
      BlendLayerRowScalar(scalar.data() + kGuard + offset, values.data() + offset,
                          weights.data() + offset / 2, width);
      kernel(simd.data() + kGuard + offset, values.data() + offset, weights.data() + offset / 2,
             width);
      ASSERT_EQ(scalar, simd) << "width " << width << " offset " << offset;
      const auto begin = static_cast<std::ptrdiff_t>(kGuard + offset);
      ASSERT_TRUE(std::equal(simd.begin(), simd.begin() + begin, original.begin()));
      ASSERT_TRUE(std::equal(simd.begin() + begin + 2 * width, simd.end(),
                             original.begin() + begin + 2 * width));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, LayerBlendSimd, testing::SimdLevels(), testing::SimdLevelName);
#endif

struct BlendCase {
  std::uint16_t weight;
  std::uint8_t value;
  std::uint8_t frame;
};

// b := min(255, ((b * weight) >> 8) + value), by each kernel the overlays use.
TEST(BlendRowKernel, MixesFrameAndValueByTheWeight) {
  const BlendCase cases[] = {
      {256, 0, 77},     // transparent: the frame stays
      {0, 235, 16},     // opaque: the value replaces the frame
      {128, 100, 200},  // half: 100 + 100
      {128, 200, 255},  // 127 + 200 saturates at 255
      {256, 1, 255},    // 255 + 1 saturates
      {0, 0, 255},      // opaque black
      {1, 0, 255},      // 255 * 1 >> 8 = 0
  };
  for (BlendRowKernel kernel :
       {&BlendLayerRowScalar, BestImageBlendRowKernel(), BestDrawingBlendRowKernel()}) {
    for (const BlendCase& c : cases) {
      // Ten pixels of the same case cover the grouped part and the tail of each kernel.
      std::vector<std::uint8_t> frame(20, c.frame);
      const std::vector<std::uint8_t> values(20, c.value);
      const std::vector<std::uint16_t> weights(10, c.weight);
      kernel(frame.data(), values.data(), weights.data(), 10);
      const int expected = std::min(255, ((c.frame * c.weight) >> 8) + c.value);
      for (std::uint8_t b : frame) {
        ASSERT_EQ(b, expected) << "weight " << c.weight << " value " << int{c.value};
      }
    }
  }
}

TEST(BlendLayer, BlendsTheRectangleFromTheLayersSourceCorner) {
  // A 6 x 3 layer, its rectangle from column 2 row 1, 4 x 2, onto an 8 x 4 frame at (2, 1).
  constexpr int kLayerWidth = 6;
  constexpr std::ptrdiff_t kStride = 2 * 8 + 3;
  std::vector<std::uint8_t> values(2 * kLayerWidth * 3);
  std::vector<std::uint16_t> weights(kLayerWidth * 3, 256);
  for (int row = 0; row < 3; ++row) {
    for (int x = 0; x < kLayerWidth; ++x) {
      values[2 * (row * kLayerWidth + x)] = static_cast<std::uint8_t>(10 * row + x);
      values[2 * (row * kLayerWidth + x) + 1] = static_cast<std::uint8_t>(100 + 10 * row + x);
      weights[row * kLayerWidth + x] = 0;
    }
  }
  std::vector<std::uint8_t> frame(kStride * 4, 7);
  const std::vector<std::uint8_t> original = frame;
  const LayerRectangle rectangle{values.data() + 2 * (kLayerWidth + 2),
                                 weights.data() + kLayerWidth + 2,
                                 kLayerWidth,
                                 2,
                                 1,
                                 4,
                                 2};
  BlendLayer(BestImageBlendRowKernel(), frame.data(), kStride, rectangle);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) {
      const std::uint8_t* pixel = &frame[y * kStride + 2 * x];
      if (y >= 1 && y < 3 && x >= 2 && x < 6) {
        const int layer_row = y;  // source row 1 + (y - 1)
        const int layer_x = x;    // source column 2 + (x - 2)
        EXPECT_EQ(pixel[0], 10 * layer_row + layer_x) << x << "," << y;
        EXPECT_EQ(pixel[1], 100 + 10 * layer_row + layer_x) << x << "," << y;
      } else {
        EXPECT_EQ(pixel[0], 7) << x << "," << y;
        EXPECT_EQ(pixel[1], 7) << x << "," << y;
      }
    }
  }
  for (int y = 0; y < 4; ++y) {  // padding after each row
    for (std::ptrdiff_t b = 16; b < kStride; ++b) {
      EXPECT_EQ(frame[y * kStride + b], 7);
    }
  }
}

}  // namespace
}  // namespace kelvo::picture
