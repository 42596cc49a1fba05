#include "text/coverage_blend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "support/random_bytes.h"
#include "support/simd_check.h"

namespace kelvo::text {
namespace {

using testing::RandomBytes;

CoverageColors RandomColors(std::mt19937& random, std::uint32_t transparency) {
  const auto colour = static_cast<std::uint32_t>(random() & 0xFFFFFFu);
  const auto background = static_cast<std::uint32_t>(random() & 0xFFFFFFu);
  return CoverageColorsOf(UpdateColorCache(colour, background, transparency));
}

// Transparencies 0 and 100 (opaque box, no box), 50 and 25 (the video weighed by a power of
// two) and others (the weighted box), each with every kind of row: any coverage, the ends of
// the range, and runs without coverage or fully covered.
void CheckCoverageBlendRow(CoverageBlendRowKernel kernel, CoverageBlendRowKernel reference) {
  std::mt19937 random(14);
  constexpr std::size_t kGuard = 29;
  const std::uint32_t transparencies[] = {0, 100, 50, 1, 99, 37, 25};
  for (int iteration = 0; iteration < 6000; ++iteration) {
    const std::int32_t width = 2 * std::uniform_int_distribution<std::int32_t>(1, 90)(random);
    const std::size_t offset = std::uniform_int_distribution<std::size_t>(0, 15)(random);
    const CoverageColors colors = RandomColors(random, transparencies[(iteration / 4) % 7]);
    const std::size_t frame_size = 2 * kGuard + offset + 2 * static_cast<std::size_t>(width);
    const std::vector<std::uint8_t> original = RandomBytes(random, frame_size);
    std::vector<std::uint8_t> coverage =
        RandomBytes(random, offset + static_cast<std::size_t>(width));
    if (iteration % 4 == 0) {
      // The ends of the range, where the weight's rounding matters.
      for (auto& value : coverage) {
        value = static_cast<std::uint8_t>(value < 86 ? 0 : value < 172 ? 255 : value & 0x81);
      }
    } else if (iteration % 4 == 1) {
      // Text-like: runs of 16 without coverage or fully covered between edges.
      for (std::size_t k = 0; k < coverage.size(); ++k) {
        const int run = static_cast<int>((k / 16) % 3);
        coverage[k] = run == 0 ? 0 : run == 1 ? 255 : coverage[k];
      }
    } else if (iteration % 4 == 2) {
      // Runs of 16, 32 or 48 from the row's first pixel, each without coverage, fully covered
      // or of any coverage, so that whole steps and groups of steps meet every kind, with a
      // partial value now and then at a run's first or last pixel.
      std::size_t k = offset;
      while (k < coverage.size()) {
        const std::size_t run = 16 * std::uniform_int_distribution<std::size_t>(1, 3)(random);
        const auto kind = random() % 3;
        for (std::size_t i = k; i < std::min(coverage.size(), k + run); ++i) {
          coverage[i] = kind == 0 ? 0 : kind == 1 ? 255 : coverage[i];
        }
        if (kind != 2 && random() % 4 == 0) {
          const std::size_t edge = random() % 2 == 0 ? k : std::min(coverage.size(), k + run) - 1;
          coverage[edge] = static_cast<std::uint8_t>(1 + random() % 254);
        }
        k += run;
      }
    }
    std::vector<std::uint8_t> scalar = original;
    std::vector<std::uint8_t> simd = original;
    reference(scalar.data() + kGuard + offset, coverage.data() + offset, width, colors);
    kernel(simd.data() + kGuard + offset, coverage.data() + offset, width, colors);
    ASSERT_EQ(scalar, simd) << "width " << width << " offset " << offset << " weight "
                            << colors.weight;
  }
}

KELVO_CHECK_SIMD_KERNEL(CoverageBlendRow, BestCoverageBlendRowKernel, &CoverageBlendRowScalar,
                        CheckCoverageBlendRow);

// Floating-point reference: the colour over the box (as the exact blend forms it) by the
// coverage's share; U and V by the pair's mean coverage.
double Reference(int video, int weight, int box_part, double colour, double coverage) {
  const double box = ((video * weight) >> 8) + box_part;
  return box + (colour - box) * coverage;
}

TEST(CoverageBlend, StaysWithinOneOfTheFloatingPointBlend) {
  std::mt19937 random(3);
  for (int iteration = 0; iteration < 400; ++iteration) {
    const auto text = static_cast<std::uint32_t>(random() & 0xFFFFFFu);
    const auto back = static_cast<std::uint32_t>(random() & 0xFFFFFFu);
    const auto transparency = static_cast<std::uint32_t>(random() % 101);
    const ColorCache cache = UpdateColorCache(text, back, transparency);
    const Yuv text_yuv = ColorToYuv(text);
    constexpr std::int32_t kWidth = 64;
    const std::vector<std::uint8_t> video = RandomBytes(random, 2 * kWidth);
    const std::vector<std::uint8_t> coverage = RandomBytes(random, kWidth);
    std::vector<std::uint8_t> frame = video;
    BestCoverageBlendRowKernel()(frame.data(), coverage.data(), kWidth, CoverageColorsOf(cache));
    const int weight = cache.weight;
    for (std::int32_t pixel = 0; pixel < kWidth; ++pixel) {
      const double own = coverage[pixel] / 255.0;
      const double pair = (coverage[pixel & ~1] + coverage[pixel | 1]) / 510.0;
      const bool second = (pixel & 1) != 0;
      const double y =
          Reference(video[2 * pixel], weight, cache.background_word[0], text_yuv.y, own);
      const double c =
          Reference(video[2 * pixel + 1], weight, cache.background_word[second ? 3 : 1],
                    second ? text_yuv.v : text_yuv.u, pair);
      ASSERT_NEAR(y, frame[2 * pixel], 1.0) << pixel;
      // The pair's mean weight rounds once more.
      ASSERT_NEAR(c, frame[2 * pixel + 1], 1.5) << pixel;
    }
  }
}

TEST(CoverageBlend, FullAndNoCoverageAreTheExactBlendsGlyphAndBox) {
  std::mt19937 random(8);
  for (const std::uint32_t transparency : {0u, 40u, 100u}) {
    const ColorCache cache =
        UpdateColorCache(static_cast<std::uint32_t>(random() & 0xFFFFFFu),
                         static_cast<std::uint32_t>(random() & 0xFFFFFFu), transparency);
    constexpr std::int32_t kWidth = 32;
    const std::vector<std::uint8_t> video = RandomBytes(random, 2 * kWidth);
    // Pixels 0-7 covered, 8-15 not, then alternate whole pairs.
    std::vector<std::uint8_t> coverage(kWidth, 0);
    std::vector<std::uint8_t> bits(kWidth / 8, 0);
    for (std::int32_t pixel = 0; pixel < kWidth; ++pixel) {
      const bool glyph = pixel < 8 || (pixel >= 16 && (pixel / 2) % 2 == 0);
      coverage[pixel] = glyph ? 255 : 0;
      bits[pixel / 8] |= glyph ? static_cast<std::uint8_t>(0x80u >> (pixel % 8)) : 0;
    }
    std::vector<std::uint8_t> exact = video;
    std::vector<std::uint8_t> smooth = video;
    TextBlendRowScalar(exact.data(), bits.data(), kWidth, cache);
    CoverageBlendRowScalar(smooth.data(), coverage.data(), kWidth, CoverageColorsOf(cache));
    EXPECT_EQ(exact, smooth) << transparency;
  }
}

TEST(CoverageBlend, APairTakesItsChromaFromBothPixelsCoverage) {
  // Red text over an opaque black box: a pair with one covered pixel keeps red's U and V
  // halfway to the box's, never U of one colour and V of the other.
  const ColorCache cache = UpdateColorCache(0x0000FF, 0x000000, 0);
  const Yuv red = ColorToYuv(0x0000FF);
  const Yuv black = ColorToYuv(0);
  std::vector<std::uint8_t> frame(8, 77);
  const std::uint8_t coverage[4] = {255, 0, 0, 255};
  CoverageBlendRowScalar(frame.data(), coverage, 4, CoverageColorsOf(cache));
  for (const int pair : {0, 1}) {
    const int u = frame[4 * pair + 1];
    const int v = frame[4 * pair + 3];
    EXPECT_NEAR((red.u + black.u) / 2.0, u, 1.0);
    EXPECT_NEAR((red.v + black.v) / 2.0, v, 1.0);
  }
  EXPECT_EQ(red.y, frame[0]);
  EXPECT_EQ(black.y, frame[2]);
  EXPECT_EQ(black.y, frame[4]);
  EXPECT_EQ(red.y, frame[6]);
}

TEST(BlendCoverageWith, ReadsTopDownRowsFromTheAreasFirstColumn) {
  // A 8 x 3 coverage whose middle row is covered from column 4 on; the area starts at (4, 1).
  std::vector<std::uint8_t> values(24, 0);
  std::fill(values.begin() + 12, values.begin() + 16, std::uint8_t{255});
  const CoverageMask mask{values.data(), 8, 3, 8};
  const CoverageColors colors = CoverageColorsOf(UpdateColorCache(0xFFFFFF, 0, 100));
  std::vector<std::uint8_t> frame(2 * 4 * 2, 16);
  BlendCoverageWith(&CoverageBlendRowScalar, frame.data(), 8, mask, BlendArea{4, 1, 4, 2}, colors);
  for (int i = 0; i < 8; i += 2) {
    EXPECT_EQ(255, frame[i]);  // row 1: covered, white
  }
  for (int i = 8; i < 16; ++i) {
    EXPECT_EQ(16, frame[i]);  // row 2: no box, nothing covered
  }
}

}  // namespace
}  // namespace kelvo::text
