#include "video/bgra_intake.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "core/color_space.h"
#include "support/color_patches.h"
#include "support/random_bytes.h"
#include "support/simd_check.h"
#include "support/simd_levels.h"

namespace kelvo::video {
namespace {

using testing::RandomBytes;
using testing::RandomInt;
using testing::SameRange;

// Fields follow the byte order of a BGRA pixel, so red is {0, 0, 255}.
struct Colour {
  std::uint8_t b, g, r;
};

// Running both against known values also ties down the scalar kernel, the reference of the random
// tests; comparing kernels only with each other would miss an error they share.
std::vector<BgraToYuy2RowKernel> ConversionKernels() {
  return {&BgraToYuy2RowScalar, BestBgraToYuy2RowKernel()};
}

std::vector<AlphaRowKernel> AlphaKernels() {
  return {&ExtractAlphaRowScalar, BestAlphaRowKernel()};
}

// A row of pixels, each given colour repeated, with alpha 255.
std::vector<std::uint8_t> Row(const std::vector<Colour>& colours) {
  std::vector<std::uint8_t> row;
  for (const Colour& c : colours) {
    row.insert(row.end(), {c.b, c.g, c.r, 255});
  }
  return row;
}

TEST(BgraToYuy2, KnownColoursConvertToStudioRange) {
  struct Case {
    Colour colour;
    std::array<std::uint8_t, 3> yuv;
  };
  const Case cases[] = {
      {{255, 255, 255}, {234, 128, 128}},  // white
      {{0, 0, 0}, {16, 128, 128}},         // black
      {{0, 0, 255}, {81, 90, 239}},        // red
  };
  for (const Case& c : cases) {
    // Sixteen pixels, so the vector steps and the scalar tail both see the colour.
    const std::vector<std::uint8_t> row = Row(std::vector<Colour>(18, c.colour));
    for (BgraToYuy2RowKernel kernel : ConversionKernels()) {
      // 18 pixels make nine macro-pixels of four bytes, hence 36.
      std::vector<std::uint8_t> out(36);
      kernel(row.data(), out.data(), 18);
      for (int pair = 0; pair < 9; ++pair) {
        EXPECT_EQ(out[pair * 4 + 0], c.yuv[0]);
        EXPECT_EQ(out[pair * 4 + 1], c.yuv[1]);
        EXPECT_EQ(out[pair * 4 + 2], c.yuv[0]);
        EXPECT_EQ(out[pair * 4 + 3], c.yuv[2]);
      }
    }
  }
}

TEST(BgraToYuy2, PairsShareTheRoundedMeanOfTheirChroma) {
  // Red (U 90, V 239) beside black (U 128, V 128): U (90 + 128 + 1) / 2, V (239 + 128 + 1) / 2.
  // An odd last pixel (red) is paired with itself.
  std::vector<Colour> colours;
  for (int i = 0; i < 8; ++i) {
    colours.push_back({0, 0, 255});
    colours.push_back({0, 0, 0});
  }
  colours.push_back({0, 0, 255});
  const std::vector<std::uint8_t> row = Row(colours);
  for (BgraToYuy2RowKernel kernel : ConversionKernels()) {
    std::vector<std::uint8_t> out(36, 0xEE);
    kernel(row.data(), out.data(), 17);
    for (int pair = 0; pair < 8; ++pair) {
      EXPECT_EQ(out[pair * 4 + 0], 81);
      EXPECT_EQ(out[pair * 4 + 1], 109);
      EXPECT_EQ(out[pair * 4 + 2], 16);
      EXPECT_EQ(out[pair * 4 + 3], 184);
    }
    EXPECT_EQ(out[32], 81);
    EXPECT_EQ(out[33], 90);
    EXPECT_EQ(out[34], 81);
    EXPECT_EQ(out[35], 239);
  }
}

// Whole images of random pixels: the source ends exactly at its last pixel (a read past it
// is caught by AddressSanitizer), the destination rows lie 2 * width bytes apart as in the
// working plane, and nothing past the last row's last macro-pixel is written.
// Widths up to 70: four AVX2 steps of 16 pixels, SSE2 steps of 8 and the scalar tail.
void CheckBgraToYuy2Row(BgraToYuy2RowKernel kernel, BgraToYuy2RowKernel reference) {
  std::mt19937 random(7);
  constexpr std::size_t kGuard = 40;
  for (int iteration = 0; iteration < 3000; ++iteration) {
    const int width = RandomInt(random, 1, 70);
    const int height = RandomInt(random, 1, 4);
    const int padding = 4 * RandomInt(random, 0, 3) + RandomInt(random, 0, 1);
    const std::ptrdiff_t pitch = 4 * width + padding;
    const std::size_t offset = RandomInt(random, 0, 15);
    const std::vector<std::uint8_t> source =
        RandomBytes(random, offset + pitch * (height - 1) + 4 * width);
    const std::ptrdiff_t destination_pitch = 2 * width;
    const std::size_t written = destination_pitch * (height - 1) + 2 * ((width + 1) & ~1);
    const std::size_t destination_offset = kGuard + RandomInt(random, 0, 15);
    const std::vector<std::uint8_t> original =
        RandomBytes(random, destination_offset + written + kGuard);
    std::vector<std::uint8_t> scalar = original;
    std::vector<std::uint8_t> simd = original;
    ConvertBgraToYuy2(source.data() + offset, pitch, width, height,
                      scalar.data() + destination_offset, destination_pitch, reference);
    ConvertBgraToYuy2(source.data() + offset, pitch, width, height,
                      simd.data() + destination_offset, destination_pitch, kernel);
    ASSERT_EQ(scalar, simd) << width << "x" << height;
    ASSERT_TRUE(SameRange(simd, original, 0, destination_offset));
    ASSERT_TRUE(SameRange(simd, original, destination_offset + written, simd.size()));
  }
}

KELVO_CHECK_SIMD_KERNEL(BgraToYuy2Row, BestBgraToYuy2RowKernel, &BgraToYuy2RowScalar,
                        CheckBgraToYuy2Row);

#if defined(__SSE2__)
class BgraToYuy2Simd : public ::testing::TestWithParam<SimdLevel> {};

// The same in every colour space: the converters against the scalar one, byte for byte.
TEST_P(BgraToYuy2Simd, MatchesScalarInEveryColorSpace) {
  if (testing::SimdLevelMissing(GetParam())) {
    GTEST_SKIP() << testing::kSimdLevelMissing;
  }
  const BgraToYuy2RowConverter converter =
      GetParam() == SimdLevel::kAvx2 ? &BgraRowToYuy2Avx2 : &BgraRowToYuy2Sse2;
  std::mt19937 random(17);
  for (const auto& space : testing::kColorSpaces) {
    const YuvConstants constants = MakeYuvConstants(space.record.matrix, space.record.range);
    for (int iteration = 0; iteration < 500; ++iteration) {
      const int width = RandomInt(random, 1, 70);
      const std::size_t offset = RandomInt(random, 0, 15);
      std::vector<std::uint8_t> source = RandomBytes(random, offset + 4 * width);
      if (iteration % 5 == 0) {  // the corners of the RGB cube
        for (std::size_t i = offset; i < source.size(); ++i) {
          source[i] = (source[i] & 1) != 0 ? 255 : 0;
        }
      }
      std::vector<std::uint8_t> scalar(2 * ((width + 1) & ~1) + 8, 0xEE);
      std::vector<std::uint8_t> simd = scalar;
      const BgraConversion conversion(constants);
      BgraRowToYuy2Scalar(conversion, source.data() + offset, scalar.data(), width);
      converter(conversion, source.data() + offset, simd.data(), width);
      ASSERT_EQ(scalar, simd) << space.name << " width " << width;
    }
  }
}

// Every colour of the RGB cube in every colour space, each as both pixels of a pair, so that
// its macro-pixel holds its own Y, U and V: the converters against the scalar one.
TEST_P(BgraToYuy2Simd, EveryColourOfTheCubeInEveryColorSpace) {
  if (testing::SimdLevelMissing(GetParam())) {
    GTEST_SKIP() << testing::kSimdLevelMissing;
  }
  const BgraToYuy2RowConverter converter =
      GetParam() == SimdLevel::kAvx2 ? &BgraRowToYuy2Avx2 : &BgraRowToYuy2Sse2;
  constexpr int kColoursPerRow = 1 << 12;  // the B and G of 16 values of G
  std::vector<std::uint8_t> source(std::size_t{8} * kColoursPerRow);
  std::vector<std::uint8_t> scalar(std::size_t{4} * kColoursPerRow);
  std::vector<std::uint8_t> simd(scalar.size());
  for (const auto& space : testing::kColorSpaces) {
    const BgraConversion conversion(MakeYuvConstants(space.record.matrix, space.record.range));
    int rows_differing = 0;
    for (int row = 0; row < (1 << 24) / kColoursPerRow; ++row) {
      for (int i = 0; i < kColoursPerRow; ++i) {
        const int colour = row * kColoursPerRow + i;
        for (int copy = 0; copy < 2; ++copy) {
          std::uint8_t* pixel = source.data() + std::size_t{8} * i + std::size_t{4} * copy;
          pixel[0] = static_cast<std::uint8_t>(colour);
          pixel[1] = static_cast<std::uint8_t>(colour >> 8);
          pixel[2] = static_cast<std::uint8_t>(colour >> 16);
          pixel[3] = static_cast<std::uint8_t>(i);
        }
      }
      BgraRowToYuy2Scalar(conversion, source.data(), scalar.data(), 2 * kColoursPerRow);
      converter(conversion, source.data(), simd.data(), 2 * kColoursPerRow);
      rows_differing += scalar == simd ? 0 : 1;
    }
    EXPECT_EQ(rows_differing, 0) << space.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, BgraToYuy2Simd, testing::SimdLevels(), testing::SimdLevelName);
#endif

// Widths up to 70: two AVX2 steps of 32 pixels, an SSE2 step of 16 or 8, and a scalar tail.
void CheckAlphaRow(AlphaRowKernel kernel, AlphaRowKernel reference) {
  std::mt19937 random(8);
  constexpr std::size_t kGuard = 24;
  for (int iteration = 0; iteration < 3000; ++iteration) {
    const int width = RandomInt(random, 1, 70);
    const int height = RandomInt(random, 1, 4);
    const std::ptrdiff_t pitch = 4 * width + 4 * RandomInt(random, 0, 3);
    const std::size_t offset = RandomInt(random, 0, 15);
    const std::vector<std::uint8_t> source =
        RandomBytes(random, offset + pitch * (height - 1) + 4 * width);
    const std::int32_t transparency = RandomInt(random, -20, 120);
    const std::size_t written = static_cast<std::size_t>(width) * height;
    const std::vector<std::uint8_t> original = RandomBytes(random, kGuard + written + kGuard);
    std::vector<std::uint8_t> scalar = original;
    std::vector<std::uint8_t> simd = original;
    ExtractAlpha(source.data() + offset, pitch, width, height, transparency, scalar.data() + kGuard,
                 reference);
    ExtractAlpha(source.data() + offset, pitch, width, height, transparency, simd.data() + kGuard,
                 kernel);
    ASSERT_EQ(scalar, simd) << width << "x" << height << " t " << transparency;
    ASSERT_TRUE(SameRange(simd, original, 0, kGuard));
    ASSERT_TRUE(SameRange(simd, original, kGuard + written, simd.size()));
  }
}

KELVO_CHECK_SIMD_KERNEL(AlphaRow, BestAlphaRowKernel, &ExtractAlphaRowScalar, CheckAlphaRow);

// Constants for the intake checks: the default, every colour space (the kernels' fast form)
// and constants whose outputs need the clamp (their general form).
std::vector<YuvConstants> IntakeCheckConstants() {
  std::vector<YuvConstants> list = {kStudioRangeBt601, kFullRangeBt601, kFullRangeBt601Rounded};
  for (const auto& space : testing::kColorSpaces) {
    list.push_back(MakeYuvConstants(space.record.matrix, space.record.range));
  }
  return list;
}

// The one-pass intake: image and mask of random images, odd widths and unaligned rows, the
// same bytes as its scalar twin, and nothing written past either; the twin itself writes what
// the converter and the alpha routine write.
void CheckBgraIntakeRow(BgraRowIntakeKernel kernel, BgraRowIntakeKernel reference) {
  std::mt19937 random(11);
  constexpr std::size_t kGuard = 40;
  const std::vector<YuvConstants> constants_list = IntakeCheckConstants();
  for (int iteration = 0; iteration < 3000; ++iteration) {
    const int width = RandomInt(random, 1, 70);
    const int height = RandomInt(random, 1, 4);
    const std::int32_t transparency = RandomInt(random, 0, 100);
    const YuvConstants& constants = constants_list[iteration % constants_list.size()];
    const std::ptrdiff_t pitch = 4 * width + 4 * RandomInt(random, 0, 3) + RandomInt(random, 0, 1);
    const std::size_t offset = RandomInt(random, 0, 15);
    std::vector<std::uint8_t> source =
        RandomBytes(random, offset + pitch * (height - 1) + 4 * width);
    if (iteration % 7 == 0) {  // the corners of the RGB cube, where a missing clamp shows
      for (std::uint8_t& byte : source) {
        byte = (byte & 1) != 0 ? 255 : 0;
      }
    }
    const std::ptrdiff_t image_pitch = 2 * width + RandomInt(random, 0, 1) * 4;
    const std::ptrdiff_t mask_pitch = width + RandomInt(random, 0, 3);
    const std::size_t image_written = image_pitch * (height - 1) + 2 * ((width + 1) & ~1);
    const std::size_t mask_written = mask_pitch * (height - 1) + width;
    const std::size_t image_offset = kGuard + RandomInt(random, 0, 15);
    const std::size_t mask_offset = kGuard + RandomInt(random, 0, 15);
    const std::vector<std::uint8_t> image =
        RandomBytes(random, image_offset + image_written + kGuard);
    const std::vector<std::uint8_t> mask = RandomBytes(random, mask_offset + mask_written + kGuard);
    const auto take = [&](BgraRowIntakeKernel row_kernel, std::vector<std::uint8_t>& image_out,
                          std::vector<std::uint8_t>& mask_out) {
      image_out = image;
      mask_out = mask;
      TakeBgraImage(BgraConversion(constants), source.data() + offset, pitch, width, height,
                    transparency, image_out.data() + image_offset, image_pitch,
                    mask_out.data() + mask_offset, mask_pitch, row_kernel);
    };
    std::vector<std::uint8_t> scalar_image;
    std::vector<std::uint8_t> scalar_mask;
    std::vector<std::uint8_t> simd_image;
    std::vector<std::uint8_t> simd_mask;
    take(reference, scalar_image, scalar_mask);
    take(kernel, simd_image, simd_mask);
    ASSERT_EQ(simd_image, scalar_image) << "width " << width << " height " << height;
    ASSERT_EQ(simd_mask, scalar_mask) << "width " << width << " height " << height;
    ASSERT_TRUE(SameRange(scalar_image, image, 0, image_offset));
    ASSERT_TRUE(SameRange(scalar_image, image, image_offset + image_written, image.size()));
    ASSERT_TRUE(SameRange(scalar_mask, mask, 0, mask_offset));
    ASSERT_TRUE(SameRange(scalar_mask, mask, mask_offset + mask_written, mask.size()));
    // The twin against the two routines it stands for.
    std::vector<std::uint8_t> converted = image;
    std::vector<std::uint8_t> alpha = mask;
    for (int y = 0; y < height; ++y) {
      const std::uint8_t* row = source.data() + offset + y * pitch;
      BgraRowToYuy2Scalar(BgraConversion(constants), row,
                          converted.data() + image_offset + y * image_pitch, width);
      ExtractAlphaRowScalar(row, alpha.data() + mask_offset + y * mask_pitch, width,
                            AlphaFactor(transparency));
    }
    ASSERT_EQ(scalar_image, converted);
    ASSERT_EQ(scalar_mask, alpha);
  }
}

KELVO_CHECK_SIMD_KERNEL(BgraRowIntake, BestBgraRowIntakeKernel, &BgraRowIntakeScalar,
                        CheckBgraIntakeRow);

TEST(ExtractAlpha, WeightsAlphaByTheTransparency) {
  struct Case {
    std::int32_t transparency;
    std::uint8_t alpha;
    std::uint8_t mask;
  };
  // The mask is alpha * (100 - t) / 100, cut to a whole number, with t held to 0..100: 255 * 50 /
  // 100 = 127, 200 * 75 / 100 = 150, and t = -7 acts as 0.
  const Case cases[] = {
      {0, 255, 255},  {50, 255, 127}, {0, 0, 0},     {100, 255, 0},
      {-7, 255, 255}, {250, 255, 0},  {50, 100, 50}, {25, 200, 150},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> row;
    for (int i = 0; i < 11; ++i) {
      // The colour bytes are not 0, so reading one of them instead of an alpha of 0 shows as a
      // nonzero mask at transparency 0.
      row.insert(row.end(), {1, 2, 3, c.alpha});
    }
    for (AlphaRowKernel kernel : AlphaKernels()) {
      std::vector<std::uint8_t> mask(11);
      ExtractAlpha(row.data(), 44, 11, 1, c.transparency, mask.data(), kernel);
      EXPECT_EQ(mask, std::vector<std::uint8_t>(11, c.mask))
          << "t " << c.transparency << " alpha " << int{c.alpha};
    }
  }
}

TEST(ExtractAlpha, NoRowsWriteNothing) {
  const std::vector<std::uint8_t> row(32, 255);
  for (int height : {0, -3}) {
    // Eight bytes hold the mask but only half a converted row, so ConvertBgraToYuy2 must return
    // before its first write.
    std::vector<std::uint8_t> mask(8, 9);
    ExtractAlpha(row.data(), 32, 8, height, 0, mask.data());
    ConvertBgraToYuy2(row.data(), 32, 8, height, mask.data(), 16);
    EXPECT_EQ(mask, std::vector<std::uint8_t>(8, 9));
  }
}

}  // namespace
}  // namespace kelvo::video
