/*
 * Checks the mosaic fill of YUY2 frames at three depths: single rows against a scalar row kernel,
 * whole frames against the block-by-block reference, and small pictures against values worked out
 * by hand. The random checks show that two versions agree; the hand-worked ones pin down what they
 * must agree on. The random engines have fixed seeds, so a failing iteration can be repeated.
 */
#include "video/mosaic_fill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "support/random_bytes.h"
#include "support/simd_check.h"

namespace kelvo::video {
namespace {

using kelvo::testing::RandomBytes;

// Indexed with iteration % 5 in both random checks, so the length and that divisor must change
// together.
constexpr int kBlocks[] = {4, 8, 16, 24, 32};

// Runs both kernels on copies of one random buffer and compares the whole buffers. Equality alone
// would miss both kernels writing the same bytes beyond the row, so the parts before and after it
// are also held against the original.
void CheckMosaicRow(MosaicRowKernel kernel, MosaicRowKernel reference) {
  std::mt19937 random(1234);
  constexpr std::size_t kGuard = 37;
  for (int iteration = 0; iteration < 4000; ++iteration) {
    // Widths are even because four YUY2 bytes describe two pixels; many are no multiple of the
    // block and end in a partial one.
    const int width = 2 * std::uniform_int_distribution<int>(1, 150)(random);
    const int block = kBlocks[iteration % 5];
    const std::size_t offset = std::uniform_int_distribution<std::size_t>(0, 15)(random);
    // With offset 3 and width 10 the buffer has 74 + 3 + 20 = 97 bytes: the row fills bytes 40 to
    // 59 and 37 guard bytes follow.
    const std::size_t size = 2 * kGuard + offset + 2 * static_cast<std::size_t>(width);
    const std::vector<std::uint8_t> original = RandomBytes(random, size);
    std::vector<std::uint8_t> scalar = original;
    std::vector<std::uint8_t> simd = original;
    reference(scalar.data() + kGuard + offset, width, block);
    kernel(simd.data() + kGuard + offset, width, block);
    ASSERT_EQ(scalar, simd) << "width " << width << " block " << block << " offset " << offset;
    const auto row_begin = static_cast<std::ptrdiff_t>(kGuard + offset);
    const auto row_end = row_begin + 2 * width;
    ASSERT_TRUE(std::equal(simd.begin(), simd.begin() + row_begin, original.begin()));
    ASSERT_TRUE(std::equal(simd.begin() + row_end, simd.end(), original.begin() + row_end));
  }
}
KELVO_CHECK_SIMD_KERNEL(MosaicRow, BestMosaicRowKernel, &MosaicFillRowScalar, CheckMosaicRow);

TEST(MosaicRowKernel, BlocksTakeTheirFirstMacroPixelWithY1ReplacedByY0) {
  // Two 4-pixel blocks and a 2-pixel partial block.
  std::uint8_t row[20];
  for (int i = 0; i < 20; ++i) {
    row[i] = static_cast<std::uint8_t>(10 + i);
  }
  // A 4-pixel block is 8 bytes. The first macro-pixel 10, 11, 12, 13 becomes 10, 11, 10, 13 and is
  // written twice; the second block starts at byte 8 with 18; the partial block at byte 16 has
  // room for 26, 27, 26, 29 once.
  const std::uint8_t expected[20] = {10, 11, 10, 13, 10, 11, 10, 13, 18, 19,
                                     18, 21, 18, 19, 18, 21, 26, 27, 26, 29};
  for (MosaicRowKernel kernel : {&MosaicFillRowScalar, BestMosaicRowKernel()}) {
    std::uint8_t copy[20];
    std::memcpy(copy, row, sizeof row);
    kernel(copy, 10, 4);
    EXPECT_EQ(0, std::memcmp(copy, expected, sizeof expected));
  }
}

// The production fill (best kernel, rows copied down) against the block-by-block reference,
// on random frames, regions and levels, with padding between rows and unaligned rows.
TEST(MosaicFill, MatchesTheReferenceOnRandomFrames) {
  std::mt19937 random(99);
  for (int iteration = 0; iteration < 1500; ++iteration) {
    const int frame_width = std::uniform_int_distribution<int>(2, 300)(random);
    const int frame_height = std::uniform_int_distribution<int>(1, 120)(random);
    const int padding = std::uniform_int_distribution<int>(0, 21)(random);
    const std::ptrdiff_t stride = 2 * frame_width + padding;
    const std::size_t offset = std::uniform_int_distribution<std::size_t>(0, 15)(random);
    // An odd width leaves its last pixel without a partner: width 7 gives 3 pairs, so the area
    // ends at pixel 5 at the latest.
    const int pairs = frame_width / 2;
    if (pairs == 0) {
      continue;
    }
    const int first_pair = std::uniform_int_distribution<int>(0, pairs - 1)(random);
    const int last_pair = std::uniform_int_distribution<int>(first_pair, pairs - 1)(random);
    const int top = std::uniform_int_distribution<int>(0, frame_height - 1)(random);
    const int bottom = std::uniform_int_distribution<int>(top, frame_height - 1)(random);
    const MosaicArea area{2 * first_pair, top, 2 * (last_pair - first_pair + 1), bottom - top + 1};
    const int block = kBlocks[iteration % 5];

    const std::size_t size = offset + static_cast<std::size_t>(stride) * frame_height;
    const std::vector<std::uint8_t> original = RandomBytes(random, size);
    std::vector<std::uint8_t> reference = original;
    std::vector<std::uint8_t> fast = original;
    MosaicFillReference(reference.data() + offset, stride, area, block);
    MosaicFill(fast.data() + offset, stride, area, block);
    ASSERT_EQ(reference, fast) << "frame " << frame_width << "x" << frame_height << " block "
                               << block << " area " << area.left << "," << area.top << " "
                               << area.width << "x" << area.height;

    // Nothing outside the area changes.
    for (std::size_t i = 0; i < size; ++i) {
      // Handled apart because i - offset is unsigned and would wrap for the bytes before the first
      // row.
      if (i < offset) {
        ASSERT_EQ(fast[i], original[i]);
        continue;
      }
      const auto position = static_cast<std::ptrdiff_t>(i - offset);
      const std::ptrdiff_t y = position / stride;
      const std::ptrdiff_t byte = position % stride;
      const bool inside = y >= area.top && y < area.top + area.height && byte >= 2 * area.left &&
                          byte < 2 * (area.left + area.width);
      if (!inside) {
        ASSERT_EQ(fast[i], original[i]) << "byte " << byte << " row " << y;
      }
    }
  }
}

TEST(MosaicFill, PartialBlocksAtTheRightAndBottomTakeTheirOwnCorner) {
  // A 10 x 6 region at level 1: 4 x 4 blocks, a 2-pixel column and a 2-row strip.
  constexpr int kWidth = 10;
  constexpr int kHeight = 6;
  constexpr std::ptrdiff_t kStride = 2 * kWidth;
  std::vector<std::uint8_t> frame(kStride * kHeight);
  for (std::size_t i = 0; i < frame.size(); ++i) {
    // The frame has 20 x 6 = 120 bytes, so the index fits in a byte and each byte is unique; a
    // colour taken from the wrong pixel shows.
    frame[i] = static_cast<std::uint8_t>(i);
  }
  const std::vector<std::uint8_t> original = frame;
  MosaicFill(frame.data(), kStride, MosaicArea{0, 0, kWidth, kHeight}, 4);
  auto pixel_y = [&](int x, int y) { return frame[y * kStride + 2 * x]; };
  auto original_byte = [&](int x, int y, int k) { return original[y * kStride + 2 * x + k]; };
  // Bottom-right corner block (columns 8-9, rows 4-5) is the colour of pixel (8, 4).
  for (int y = 4; y < 6; ++y) {
    for (int x = 8; x < 10; ++x) {
      EXPECT_EQ(pixel_y(x, y), original_byte(8, 4, 0));
    }
    // Bytes 1 and 3 of a macro-pixel are its chroma. Pixel (8, 4) starts at byte 4 * 20 + 16 = 96,
    // so bytes 97 and 99 must reappear at 117 and 119 in row 5.
    EXPECT_EQ(frame[y * kStride + 2 * 8 + 1], original_byte(8, 4, 1));
    EXPECT_EQ(frame[y * kStride + 2 * 8 + 3], original_byte(8, 4, 3));
  }
  // The block at columns 4-7, rows 0-3 is the colour of pixel (4, 0).
  for (int y = 0; y < 4; ++y) {
    for (int x = 4; x < 8; ++x) {
      EXPECT_EQ(pixel_y(x, y), original_byte(4, 0, 0));
    }
  }
}

TEST(MosaicBlockSize, LevelsMapToBlockEdges) {
  EXPECT_EQ(MosaicBlockSize(0), 0);
  EXPECT_EQ(MosaicBlockSize(1), 4);
  EXPECT_EQ(MosaicBlockSize(2), 8);
  EXPECT_EQ(MosaicBlockSize(3), 16);
  EXPECT_EQ(MosaicBlockSize(4), 24);
  // Levels above 4 and negative ones share the largest block. The smallest integer is written as a
  // subtraction because 2147483648 does not fit in an int.
  for (std::int32_t level : {5, 7, 1000, -1, -2147483647 - 1}) {
    EXPECT_EQ(MosaicBlockSize(level), 32) << level;
  }
}

}  // namespace
}  // namespace kelvo::video
