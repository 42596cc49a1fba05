/*
 * Checks the blending of YUY2 images into frame rows, either by a mask with one byte a pixel or by
 * one transparency for the whole image. Small rows with results that can be worked out by hand go
 * through the scalar kernel and the one chosen as best. Where SSE2 is available, random images are
 * also blended by the scalar and the vector kernels, and the results must agree byte for byte.
 * Rounding is therefore part of what each kernel has to keep, including the difference between
 * groups of four pixels and the tail.
 */
#include "video/video_blend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "support/random_bytes.h"
#include "support/simd_levels.h"

namespace kelvo::video {
namespace {

using testing::RandomBytes;
using testing::RandomInt;
using testing::SameRange;

// The tests run the same expectations on both kernels, so a new kernel may not round differently
// from the scalar one.
std::vector<MaskedBlendRowKernel> MaskedKernels() {
  return {&MaskedBlendRowScalar, BestMaskedBlendRowKernel()};
}
std::vector<ConstantBlendRowKernel> ConstantKernels() {
  return {&ConstantBlendRowScalar, BestConstantBlendRowKernel()};
}

// Every byte of every image value against a frame of a fixed value, for one mask value, in a
// row of width pixels.
struct BlendRow {
  // Two bytes a pixel; the kernels blend into this row in place.
  std::vector<std::uint8_t> frame;
  std::vector<std::uint8_t> image;
  // One byte a pixel, so mask byte x governs bytes 2 * x and 2 * x + 1 of the other two rows.
  std::vector<std::uint8_t> mask;
};

// The image bytes run 1, 38, 75 and so on, wrapping at 256: byte 6 is 223 and byte 7 is 260 - 256
// = 4. As 37 is odd, no value repeats within 256 bytes, so a kernel that mixes up positions gives
// wrong results.
BlendRow RowOf(int width, std::uint8_t frame_value, std::uint8_t mask_value) {
  BlendRow row{std::vector<std::uint8_t>(2 * width, frame_value),
               std::vector<std::uint8_t>(2 * width), std::vector<std::uint8_t>(width, mask_value)};
  for (int k = 0; k < 2 * width; ++k) {
    row.image[k] = static_cast<std::uint8_t>(k * 37 + 1);
  }
  return row;
}

TEST(MaskedBlend, OpaqueMaskIsOneBelowInGroupsAndExactInTheTail) {
  // 22 pixels: two vector steps, one group of four and a two-pixel tail.
  constexpr int kWidth = 22;
  for (MaskedBlendRowKernel kernel : MaskedKernels()) {
    BlendRow row = RowOf(kWidth, 0, 255);
    kernel(row.frame.data(), row.image.data(), row.mask.data(), kWidth);
    for (int k = 0; k < 2 * kWidth; ++k) {
      const int image = row.image[k];
      // The first 20 pixels, 40 bytes, go through the group formula: 200 becomes (200 * 255) >> 8
      // = 199. The last two pixels are copied exactly, so 200 stays 200.
      const int expected = k < 2 * 20 ? (image * 255) >> 8 : image;
      ASSERT_EQ(row.frame[k], expected) << "byte " << k;
      // An image byte of 0 stays 0, so the difference of one holds only from 1 upwards.
      if (k < 40 && image >= 1) {
        ASSERT_EQ(row.frame[k], image - 1);
      }
    }
  }
}

// Mask 0 must give back the frame exactly, without the loss of one that mask 255 causes in groups.
// The widths cover a tail alone (2), groups alone (4 and 16) and groups followed by a tail (6 and
// 18).
TEST(MaskedBlend, TransparentMaskLeavesTheFrame) {
  for (int width : {2, 4, 6, 16, 18}) {
    for (MaskedBlendRowKernel kernel : MaskedKernels()) {
      BlendRow row = RowOf(width, 77, 0);
      kernel(row.frame.data(), row.image.data(), row.mask.data(), width);
      EXPECT_EQ(row.frame, std::vector<std::uint8_t>(2 * width, 77)) << width;
    }
  }
}

TEST(MaskedBlend, EachMacroPixelHalfTakesItsOwnPixelsMaskByte) {
  // Pixel 0 opaque, pixel 1 transparent: Y0 and U from the image, Y1 and V from the frame.
  for (int width : {4, 2}) {  // a group of four, then the tail
    for (MaskedBlendRowKernel kernel : MaskedKernels()) {
      std::vector<std::uint8_t> frame(2 * width, 10);
      const std::vector<std::uint8_t> image(2 * width, 200);
      std::vector<std::uint8_t> mask(width, 0);
      mask[0] = 255;
      kernel(frame.data(), image.data(), mask.data(), width);
      // Each product is shifted on its own before the sum: (10 * 1) >> 8 is 0 and (200 * 255) >> 8
      // is 199, so the group gives 199 where the tail gives 200.
      const int opaque = width == 4 ? ((10 * 1) >> 8) + ((200 * 255) >> 8) : 200;
      EXPECT_EQ(frame[0], opaque);
      EXPECT_EQ(frame[1], opaque);
      EXPECT_EQ(frame[2], 10);
      EXPECT_EQ(frame[3], 10);
    }
  }
}

// Unlike the masked blend, both ends are exact here at each width: 0 gives the image without
// losing one, and 100 gives the unchanged frame. The mask that RowOf builds is not used.
TEST(ConstantBlend, ZeroCopiesTheImageAndHundredLeavesTheFrame) {
  for (int width : {2, 8, 14}) {
    for (ConstantBlendRowKernel kernel : ConstantKernels()) {
      BlendRow copied = RowOf(width, 90, 0);
      BlendConstant(copied.frame.data(), 2 * width, copied.image.data(), 2 * width, width, 1, 0,
                    kernel);
      EXPECT_EQ(copied.frame, copied.image);
      BlendRow kept = RowOf(width, 90, 0);
      BlendConstant(kept.frame.data(), 2 * width, kept.image.data(), 2 * width, width, 1, 100,
                    kernel);
      EXPECT_EQ(kept.frame, std::vector<std::uint8_t>(2 * width, 90));
      // Out-of-range transparencies count as their nearest bound.
      BlendRow beyond = RowOf(width, 90, 0);
      BlendConstant(beyond.frame.data(), 2 * width, beyond.image.data(), 2 * width, width, 1, 400,
                    kernel);
      EXPECT_EQ(beyond.frame, kept.frame);
    }
  }
}

TEST(ConstantBlend, HalfTransparencyWeighsBothByAHalf) {
  for (ConstantBlendRowKernel kernel : ConstantKernels()) {
    BlendRow row = RowOf(10, 100, 0);
    // The frame value 100 halves exactly, so only the image byte rounds, and it rounds down: 223
    // gives 50 + 111 = 161.
    kernel(row.frame.data(), row.image.data(), 10, ConstantBlendFactor(50));
    for (int k = 0; k < 20; ++k) {
      EXPECT_EQ(row.frame[k], 50 + row.image[k] / 2) << k;
    }
  }
}

#if defined(__SSE2__)
// Frames, images and masks of random bytes with padded, unaligned rows; nothing outside the
// drawn bytes of each frame row may change.
class VideoBlendSimd : public ::testing::TestWithParam<SimdLevel> {};

// Each level other than kAvx2 gets the SSE2 kernel, so a new level needs its own branch here.
MaskedBlendRowKernel MaskedKernelAt(SimdLevel level) {
  return level == SimdLevel::kAvx2 ? &MaskedBlendRowAvx2 : &MaskedBlendRowSse2;
}
ConstantBlendRowKernel ConstantKernelAt(SimdLevel level) {
  return level == SimdLevel::kAvx2 ? &ConstantBlendRowAvx2 : &ConstantBlendRowSse2;
}

TEST_P(VideoBlendSimd, MatchesScalarOnRandomImages) {
  // This has to come before any kernel call, since running instructions the processor lacks would
  // end the whole test program.
  if (testing::SimdLevelMissing(GetParam())) {
    GTEST_SKIP() << testing::kSimdLevelMissing;
  }
  std::mt19937 random(21);
  for (int iteration = 0; iteration < 4000; ++iteration) {
    // The width is even because two neighbouring YUY2 pixels share one pair of chroma bytes.
    const int width = 2 * RandomInt(random, 1, 45);  // up to five AVX2 steps and a tail
    const int height = RandomInt(random, 1, 4);
    const std::ptrdiff_t stride = 2 * width + RandomInt(random, 0, 9);
    const std::ptrdiff_t image_pitch = 2 * width + RandomInt(random, 0, 9);
    const std::ptrdiff_t mask_pitch = width + RandomInt(random, 0, 9);
    const std::size_t offset = RandomInt(random, 0, 15);
    const std::vector<std::uint8_t> image = RandomBytes(random, offset + image_pitch * height);
    std::vector<std::uint8_t> mask = RandomBytes(random, offset + mask_pitch * height);
    // Many 0 and 255 bytes, the edges of the formulas: one by one, or in runs as a key or
    // an alpha mask has them (the kernels' shortcuts for steps all 0 or all 255).
    const bool runs = iteration % 4 < 2;
    // A pick of 0 clears the run, 1 fills it with 255, and 2 or 3 keep the random bytes. The inner
    // loop moves i itself, and a run is at least 1 long, so the outer loop always advances.
    for (std::size_t i = 0; i < mask.size();) {
      const int pick = RandomInt(random, 0, 3);
      const std::size_t run = runs ? RandomInt(random, 1, 40) : 1;
      for (std::size_t end = std::min(mask.size(), i + run); i < end; ++i) {
        mask[i] = pick == 0 ? 0 : pick == 1 ? 255 : mask[i];
      }
    }
    const std::vector<std::uint8_t> original = RandomBytes(random, offset + stride * height + 16);
    // The range goes past 0 and 100 on both sides, so the clamping is compared as well.
    const std::int32_t transparency = RandomInt(random, -5, 105);
    // Masked blends take the even iterations. Those divisible by four have masks with runs and the
    // others have single bytes, so both kinds reach the masked kernels equally often.
    const bool masked = iteration % 2 == 0;
    std::vector<std::uint8_t> scalar = original;
    std::vector<std::uint8_t> simd = original;
    if (masked) {
      BlendMasked(scalar.data() + offset, stride, image.data() + offset, image_pitch,
                  mask.data() + offset, mask_pitch, width, height, &MaskedBlendRowScalar);
      BlendMasked(simd.data() + offset, stride, image.data() + offset, image_pitch,
                  mask.data() + offset, mask_pitch, width, height, MaskedKernelAt(GetParam()));
    } else {
      BlendConstant(scalar.data() + offset, stride, image.data() + offset, image_pitch, width,
                    height, transparency, &ConstantBlendRowScalar);
      BlendConstant(simd.data() + offset, stride, image.data() + offset, image_pitch, width, height,
                    transparency, ConstantKernelAt(GetParam()));
    }
    ASSERT_EQ(scalar, simd) << (masked ? "masked " : "constant ") << width << "x" << height;
    // Equal results alone would not show padding that both kernels overwrite in the same way, so
    // the padding is also compared with the original.
    for (int y = 0; y < height; ++y) {
      const std::size_t row = offset + y * stride;
      ASSERT_TRUE(SameRange(simd, original, row + 2 * width, row + stride));
    }
    ASSERT_TRUE(SameRange(simd, original, 0, offset));
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, VideoBlendSimd, testing::SimdLevels(), testing::SimdLevelName);
#endif

}  // namespace
}  // namespace kelvo::video
