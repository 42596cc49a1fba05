#include "video/mosaic_average.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "support/random_bytes.h"
#include "support/simd_levels.h"

namespace kelvo::video {
namespace {

using kelvo::testing::RandomBytes;
using kelvo::testing::SimdLevelMissing;

constexpr int kBlocks[] = {4, 8, 16, 24, 32};

struct RandomArea {
  int frame_width;
  int frame_height;
  std::ptrdiff_t stride;
  std::size_t offset;
  MosaicArea area;
};

// A frame with padding between rows and an unaligned start, and an area of whole
// macro-pixels inside it; sometimes wider than one pass of the average.
RandomArea MakeRandomArea(std::mt19937& random, int iteration) {
  const int widest = iteration % 10 == 0 ? 2500 : 300;
  RandomArea out{};
  out.frame_width = std::uniform_int_distribution<int>(2, widest)(random);
  out.frame_height = std::uniform_int_distribution<int>(1, 90)(random);
  out.stride = 2 * out.frame_width + std::uniform_int_distribution<int>(0, 21)(random);
  out.offset = std::uniform_int_distribution<std::size_t>(0, 15)(random);
  const int pairs = out.frame_width / 2;
  const int first_pair = std::uniform_int_distribution<int>(0, pairs - 1)(random);
  const int last_pair = std::uniform_int_distribution<int>(first_pair, pairs - 1)(random);
  const int top = std::uniform_int_distribution<int>(0, out.frame_height - 1)(random);
  const int bottom = std::uniform_int_distribution<int>(top, out.frame_height - 1)(random);
  out.area = MosaicArea{2 * first_pair, top, 2 * (last_pair - first_pair + 1), bottom - top + 1};
  return out;
}

#if defined(__SSE2__)
TEST(MosaicAverageKernels, Sse2MatchesScalarOnRandomRows) {
  std::mt19937 random(77);
  for (int iteration = 0; iteration < 3000; ++iteration) {
    const int width = 2 * std::uniform_int_distribution<int>(1, 200)(random);
    const int block = kBlocks[iteration % 5];
    // Whole block rows most of the time, where the kernels take their fast paths.
    const int rows = iteration % 3 == 0 ? std::uniform_int_distribution<int>(1, 32)(random) : block;
    const std::ptrdiff_t stride = 2 * width + std::uniform_int_distribution<int>(0, 9)(random);
    const std::size_t offset = std::uniform_int_distribution<std::size_t>(0, 15)(random);
    const std::vector<std::uint8_t> pixels =
        RandomBytes(random, offset + static_cast<std::size_t>(stride) * rows);
    std::vector<std::uint16_t> scalar_sums(2 * static_cast<std::size_t>(width));
    std::vector<std::uint16_t> simd_sums(scalar_sums.size());
    MosaicSumRowScalar(pixels.data() + offset, stride, rows, width, scalar_sums.data());
    MosaicSumRowSse2(pixels.data() + offset, stride, rows, width, simd_sums.data());
    ASSERT_EQ(scalar_sums, simd_sums) << "width " << width << " rows " << rows;
    if (!SimdLevelMissing(SimdLevel::kAvx2)) {
      std::vector<std::uint16_t> avx2_sums(scalar_sums.size());
      MosaicSumRowAvx2(pixels.data() + offset, stride, rows, width, avx2_sums.data());
      ASSERT_EQ(scalar_sums, avx2_sums) << "width " << width << " rows " << rows;
    }

    const std::vector<std::uint8_t> row = RandomBytes(random, 2 * static_cast<std::size_t>(width));
    std::vector<std::uint8_t> scalar_row = row;
    std::vector<std::uint8_t> simd_row = row;
    MosaicMeanRowScalar(scalar_sums.data(), width, block, rows, scalar_row.data());
    MosaicMeanRowSse2(simd_sums.data(), width, block, rows, simd_row.data());
    ASSERT_EQ(scalar_row, simd_row) << "width " << width << " block " << block << " rows " << rows;
  }
}
#endif

// The AVX2 block-row kernel against the scalar kernels on whole block rows: the same bytes
// where it reports done, nothing touched past them, nothing done for blocks it leaves.
TEST(MosaicAverageKernels, Avx2BlockRowsMatchTheScalarKernels) {
  if (SimdLevelMissing(SimdLevel::kAvx2)) {
    GTEST_SKIP() << kelvo::testing::kSimdLevelMissing;
  }
  std::mt19937 random(41);
  for (int iteration = 0; iteration < 1000; ++iteration) {
    const int block = kBlocks[iteration % 5];
    const int width = 2 * std::uniform_int_distribution<int>(1, 300)(random);
    const std::ptrdiff_t stride = 2 * width + std::uniform_int_distribution<int>(0, 9)(random);
    std::vector<std::uint8_t> original =
        RandomBytes(random, static_cast<std::size_t>(stride) * block);
    if (iteration % 7 == 0) {
      // The largest sums the 16-bit lanes hold.
      std::fill(original.begin(), original.end(), std::uint8_t{255});
    }
    std::vector<std::uint8_t> simd = original;
    const int done = MosaicBlockRowAvx2(simd.data(), stride, width, block);
    // Groups of 16 pixels for the small blocks, one block of 32 or two of 24 for the wide ones.
    const int group = block <= 16 ? 16 : block == 24 ? 48 : 32;
    ASSERT_EQ(done, width / group * group) << "block " << block << " width " << width;
    std::vector<std::uint8_t> scalar = original;
    if (done > 0) {
      MosaicAverageWith(ScalarMosaicAverageKernels(), scalar.data(), stride, {0, 0, done, block},
                        block);
    }
    ASSERT_EQ(simd, scalar) << "block " << block << " width " << width;
  }
}

// Best and scalar kernels against the block-by-block reference on random frames; the bytes
// outside the area stay as they were.
TEST(MosaicAverage, MatchesTheReferenceAndTouchesOnlyTheArea) {
  std::mt19937 random(5);
  for (int iteration = 0; iteration < 1200; ++iteration) {
    const RandomArea frame = MakeRandomArea(random, iteration);
    const int block = kBlocks[iteration % 5];
    const std::size_t size =
        frame.offset + static_cast<std::size_t>(frame.stride) * frame.frame_height;
    const std::vector<std::uint8_t> original = RandomBytes(random, size);
    std::vector<std::uint8_t> expected = original;
    MosaicAverageReference(expected.data() + frame.offset, frame.stride, frame.area, block);
    for (const MosaicAverageKernels& kernels :
         {ScalarMosaicAverageKernels(), BestMosaicAverageKernels()}) {
      std::vector<std::uint8_t> actual = original;
      MosaicAverageWith(kernels, actual.data() + frame.offset, frame.stride, frame.area, block);
      ASSERT_EQ(expected, actual) << "iteration " << iteration << " block " << block;
    }
    for (std::size_t i = 0; i < size; ++i) {
      const auto at = static_cast<std::ptrdiff_t>(i) - static_cast<std::ptrdiff_t>(frame.offset);
      const std::ptrdiff_t row = at < 0 ? -1 : at / frame.stride;
      const std::ptrdiff_t byte = at < 0 ? -1 : at % frame.stride;
      const bool inside = row >= frame.area.top && row < frame.area.top + frame.area.height &&
                          byte >= 2 * frame.area.left &&
                          byte < 2 * (frame.area.left + frame.area.width);
      if (!inside) {
        ASSERT_EQ(expected[i], original[i]) << "byte " << i << " outside the area changed";
      }
    }
  }
}

// Every block of random noise becomes the mean of its pixels within 1: Y over all pixels, U
// and V over all pairs; partial blocks at the right and bottom edges over their own pixels.
TEST(MosaicAverage, NoiseBlocksBecomeTheirMean) {
  std::mt19937 random(31);
  constexpr int kWidth = 100;
  constexpr int kHeight = 70;
  constexpr std::ptrdiff_t kStride = 2 * kWidth;
  for (const int block : kBlocks) {
    const std::vector<std::uint8_t> original = RandomBytes(random, kStride * kHeight);
    std::vector<std::uint8_t> frame = original;
    const MosaicArea area{6, 3, 90, 61};
    MosaicAverage(frame.data(), kStride, area, block);
    for (int by = 0; by < area.height; by += block) {
      for (int bx = 0; bx < area.width; bx += block) {
        const int height = std::min(block, area.height - by);
        const int width = std::min(block, area.width - bx);
        double sum[4] = {};
        for (int y = 0; y < height; ++y) {
          for (int x = 0; x < 2 * width; ++x) {
            sum[x % 4] += original[(area.top + by + y) * kStride + 2 * (area.left + bx) + x];
          }
        }
        const double pixels = width * height;
        const double means[4] = {(sum[0] + sum[2]) / pixels, sum[1] / (pixels / 2),
                                 (sum[0] + sum[2]) / pixels, sum[3] / (pixels / 2)};
        for (int y = 0; y < height; ++y) {
          for (int x = 0; x < 2 * width; ++x) {
            const int value = frame[(area.top + by + y) * kStride + 2 * (area.left + bx) + x];
            ASSERT_LE(std::abs(value - means[x % 4]), 1.0)
                << "block " << block << " at " << bx << "," << by << " byte " << x;
          }
        }
      }
    }
  }
}

// A region moved right and down by one block shares all but its first column and row of
// blocks with the first; those blocks get the same colours.
TEST(MosaicAverage, ARegionMovedByOneBlockKeepsTheColoursOfTheBlocksItShares) {
  std::mt19937 random(8);
  constexpr int kWidth = 240;
  constexpr int kHeight = 160;
  constexpr std::ptrdiff_t kStride = 2 * kWidth;
  const std::vector<std::uint8_t> original = RandomBytes(random, kStride * kHeight);
  for (const int block : kBlocks) {
    const MosaicArea first{10, 7, 4 * block, 3 * block};
    const MosaicArea moved{first.left + block, first.top + block, first.width, first.height};
    std::vector<std::uint8_t> a = original;
    std::vector<std::uint8_t> b = original;
    MosaicAverage(a.data(), kStride, first, block);
    MosaicAverage(b.data(), kStride, moved, block);
    for (int y = moved.top; y < first.top + first.height; ++y) {
      const std::ptrdiff_t begin = y * kStride + 2 * moved.left;
      const std::ptrdiff_t end = y * kStride + 2 * (first.left + first.width);
      ASSERT_TRUE(std::equal(a.begin() + begin, a.begin() + end, b.begin() + begin))
          << "block " << block << " row " << y;
    }
  }
}

}  // namespace
}  // namespace kelvo::video
