/*
 * Checks the blending of a 1-bit text mask over packed video rows, from a single row up to a whole
 * mask. UpdateColorCache turns text colour, box colour and transparency into the values a row
 * kernel works with; DrawableArea limits a placement to the mask and frame at hand; BlendMaskWith
 * walks the rows of such an area and calls the kernel. The chosen kernel is compared byte for byte
 * with the scalar one on random rows. Small rows worked out by hand then hold both to known
 * values, since agreement alone would not reveal an error they share.
 */
#include "text/text_blend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "support/random_bytes.h"
#include "support/simd_check.h"

namespace kelvo::text {
namespace {

using testing::RandomBytes;

// The colours are drawn in two statements because the order in which function arguments are
// evaluated is unspecified; drawn inside the call, they could swap between compilers.
ColorCache RandomCache(std::mt19937& random, std::uint32_t transparency) {
  const auto colour = static_cast<std::uint32_t>(random() & 0xFFFFFFu);
  const auto background = static_cast<std::uint32_t>(random() & 0xFFFFFFu);
  return UpdateColorCache(colour, background, transparency);
}

// Transparencies 0 and 100 (opaque box, no box), 25, 50 and 1 (weights 64, 128 and 2, the
// shifted box) and others (the multiplied box).
void CheckTextBlendRow(TextBlendRowKernel kernel, TextBlendRowKernel reference) {
  // A fixed seed repeats the same rows on every run, so a failure can be reproduced.
  std::mt19937 random(5);
  constexpr std::size_t kGuard = 29;
  const std::uint32_t transparencies[] = {0, 100, 50, 1, 99, 37, 25};
  constexpr int kTransparencies = sizeof transparencies / sizeof transparencies[0];
  for (int iteration = 0; iteration < 7000; ++iteration) {
    // Widths run from 4 to 280 in steps of four, the unit a kernel draws in. Offsets from 0 to 15
    // move the row through every position relative to a 16-byte boundary.
    const std::int32_t width = 4 * std::uniform_int_distribution<std::int32_t>(1, 70)(random);
    const std::size_t offset = std::uniform_int_distribution<std::size_t>(0, 15)(random);
    const ColorCache cache = RandomCache(random, transparencies[iteration % kTransparencies]);
    const std::size_t frame_size = 2 * kGuard + offset + 2 * static_cast<std::size_t>(width);
    const std::vector<std::uint8_t> original = RandomBytes(random, frame_size);
    // The mask row ends right at its last byte read, offset within its buffer like the frame.
    const auto mask_bytes = static_cast<std::size_t>((width + 7) / 8);
    std::vector<std::uint8_t> mask = RandomBytes(random, mask_bytes + offset);
    // Seven transparencies and a mask pattern repeating every ten rounds have no common factor, so
    // each transparency meets empty, full, sparse and random masks.
    if (iteration % 5 == 0) {
      std::fill(mask.begin(), mask.end(), iteration % 10 == 0 ? 0x00 : 0xFF);
    } else if (iteration % 5 == 1) {
      // Text-like: long runs without glyphs between a few glyph bytes.
      for (auto& byte : mask) {
        byte = (random() % 8 == 0) ? byte : 0;
      }
    }
    std::vector<std::uint8_t> scalar = original;
    std::vector<std::uint8_t> simd = original;
    reference(scalar.data() + kGuard + offset, mask.data() + offset, width, cache);
    kernel(simd.data() + kGuard + offset, mask.data() + offset, width, cache);
    ASSERT_EQ(scalar, simd) << "width " << width << " offset " << offset << " weight "
                            << cache.weight;
    const auto row_begin = static_cast<std::ptrdiff_t>(kGuard + offset);
    const auto row_end = row_begin + 2 * width;
    // The comparison above would miss two kernels writing out of bounds in the same way, so the
    // bytes before and after the row are also held against the original.
    ASSERT_TRUE(std::equal(simd.begin(), simd.begin() + row_begin, original.begin()));
    ASSERT_TRUE(std::equal(simd.begin() + row_end, simd.end(), original.begin() + row_end));
  }
}

KELVO_CHECK_SIMD_KERNEL(TextBlendRow, BestTextBlendRowKernel, &TextBlendRowScalar,
                        CheckTextBlendRow);

// Where the best kernel is the scalar one, the tests simply run it twice.
std::vector<TextBlendRowKernel> Kernels() {
  return {&TextBlendRowScalar, BestTextBlendRowKernel()};
}

// Transparency 50 is weight 128 of 256, and black is Y 0 with U and V 128. So 200 becomes 100, U
// 90 becomes (90 + 128) / 2 = 109 and V 160 becomes 144.
TEST(TextBlendRowKernel, HalfTransparentBoxOverAPixelPair) {
  // 200, 90, 200, 160 under a black box at transparency 50 and no glyph.
  const ColorCache cache = UpdateColorCache(0xFFFFFF, 0, 50);
  for (TextBlendRowKernel kernel : Kernels()) {
    std::uint8_t row[8] = {200, 90, 200, 160, 200, 90, 200, 160};
    const std::uint8_t mask[1] = {0x00};
    kernel(row, mask, 4, cache);
    const std::uint8_t expected[8] = {100, 109, 100, 144, 100, 109, 100, 144};
    EXPECT_EQ(0, std::memcmp(row, expected, sizeof row));
  }
}

// Each pixel decides the two bytes it occupies: the even one Y and U, the odd one Y and V. With a
// glyph on pixel 1 alone, the pair therefore mixes the box's U with the V of the text.
TEST(TextBlendRowKernel, GlyphPixelsTakeTheTextColourAndTheBoxFollowsTransparency) {
  struct Case {
    std::uint32_t transparency;
    // Expected bytes of pixels 0 (no glyph) and 1 (glyph) over Y 200, U 90, Y 200, V 160.
    std::uint8_t expected[4];
  };
  // Red text: Y 76, U 85, V 255. Pixel 1 is a glyph: its Y and its V are the text's.
  const Case cases[] = {
      {0, {0, 128, 76, 255}}, {50, {100, 109, 76, 255}}, {100, {200, 90, 76, 255}}};
  for (const Case& c : cases) {
    const ColorCache cache = UpdateColorCache(0x0000FF, 0, c.transparency);
    for (TextBlendRowKernel kernel : Kernels()) {
      std::uint8_t row[8] = {200, 90, 200, 160, 200, 90, 200, 160};
      const std::uint8_t mask[1] = {0x40};  // pixel 1 of 4
      kernel(row, mask, 4, cache);
      EXPECT_EQ(0, std::memcmp(row, c.expected, 4)) << c.transparency;
      // Pixels 2 and 3: box only.
      EXPECT_EQ(c.expected[0], row[4]) << c.transparency;
      EXPECT_EQ(c.expected[1], row[5]) << c.transparency;
    }
  }
}

TEST(TextBlendRowKernel, FullTransparencyLeavesEveryNonGlyphByte) {
  std::mt19937 random(9);
  for (TextBlendRowKernel kernel : Kernels()) {
    const ColorCache cache = UpdateColorCache(0xFFFFFF, 0, 100);
    // 36 pixels take four and a half mask bytes, so the fifth is used for its high four bits
    // alone.
    const std::vector<std::uint8_t> original = RandomBytes(random, 2 * 36);
    std::vector<std::uint8_t> row = original;
    const std::vector<std::uint8_t> mask = RandomBytes(random, 5);
    kernel(row.data(), mask.data(), 36, cache);
    for (int pixel = 0; pixel < 36; ++pixel) {
      // The highest bit is the leftmost pixel: pixel 10 is bit 5 of byte 1.
      const bool glyph = ((mask[pixel / 8] >> (7 - pixel % 8)) & 1) != 0;
      const std::uint8_t y = glyph ? 255 : original[2 * pixel];
      const std::uint8_t c = glyph ? 128 : original[2 * pixel + 1];
      ASSERT_EQ(y, row[2 * pixel]) << pixel;
      ASSERT_EQ(c, row[2 * pixel + 1]) << pixel;
    }
  }
}

TEST(TextBlendRowKernel, AWidthOfFourDrawsTheHighFourBitsOnly) {
  const ColorCache cache = UpdateColorCache(0xFFFFFF, 0, 0);
  for (TextBlendRowKernel kernel : Kernels()) {
    std::uint8_t row[16];
    std::memset(row, 7, sizeof row);
    // The low four bits are all set, so drawing them by mistake would overwrite the 7s in the
    // second half of the row.
    const std::uint8_t mask[1] = {0xAF};  // 1010 for the four pixels drawn
    kernel(row, mask, 4, cache);
    const std::uint8_t expected[16] = {255, 128, 0, 128, 255, 128, 0, 128, 7, 7, 7, 7, 7, 7, 7, 7};
    EXPECT_EQ(0, std::memcmp(row, expected, sizeof row));
  }
}

TEST(DrawableArea, StaysInsideTheMaskHeldAndTheFrame) {
  std::uint8_t bits[8] = {};
  // 12 pixels need two bytes, but each row takes 4, the last value here being the stride.
  const TextMask mask{bits, 12, 2, 4};
  struct Case {
    const char* name = nullptr;
    Placement placement;
    std::uint32_t frame_width = 0;
    std::uint32_t frame_height = 0;
    BlendArea expected;
  };
  // The placement may be older than the mask or the frame, so both limit it again. A source at 8
  // in a mask 12 wide leaves 4 columns; a frame of 10 with the target at 4 leaves 6, cut to 4. An
  // odd frame width of 11 counts as 12, for its last pair is stored whole.
  const Case cases[] = {
      {"inside", {1, 0, 0, 0, 0, 12, 2}, 640, 480, {0, 0, 12, 2}},
      {"placement of a larger mask", {1, 0, 0, 8, 1, 40, 30}, 640, 480, {8, 1, 4, 1}},
      {"not placed", {0, 0, 0, 0, 0, 12, 2}, 640, 480, {0, 0, 0, 0}},
      {"frame shrunk to nothing", {1, 0, 0, 0, 0, 12, 2}, 64, 0, {0, 0, 0, 0}},
      {"frame narrower than the placement", {1, 4, 0, 0, 0, 12, 2}, 10, 480, {0, 0, 4, 2}},
      {"odd frame width keeps its last pixel pair", {1, 0, 0, 0, 0, 12, 2}, 11, 480, {0, 0, 12, 2}},
      {"source beyond the mask", {1, 0, 0, 16, 0, 12, 2}, 640, 480, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const BlendArea area = DrawableArea(c.placement, mask, c.frame_width, c.frame_height);
    EXPECT_EQ(c.expected.width, area.width) << c.name;
    EXPECT_EQ(c.expected.height, area.height) << c.name;
    // With no width there is nothing to draw, and the source position carries no meaning.
    if (c.expected.width > 0) {
      EXPECT_EQ(c.expected.source_x, area.source_x) << c.name;
      EXPECT_EQ(c.expected.source_y, area.source_y) << c.name;
    }
  }
  // An empty mask gives an empty area even for a placement that is marked as placed.
  EXPECT_EQ(0, DrawableArea({1, 0, 0, 0, 0, 12, 2}, TextMask{}, 640, 480).width);
}

TEST(BlendMaskWith, ReadsImageRowsFromTheBottomUpBuffer) {
  // A 8 x 3 mask: image row 0 (buffer row 2) all glyph, row 1 none, row 2 pixel 0 only.
  const std::uint8_t bits[12] = {0x80, 0, 0, 0, 0x00, 0, 0, 0, 0xFF, 0, 0, 0};
  const TextMask mask{bits, 8, 3, 4};
  const ColorCache cache = UpdateColorCache(0xFFFFFF, 0, 100);
  constexpr std::ptrdiff_t kStride = 20;
  for (TextBlendRowKernel kernel : Kernels()) {
    std::vector<std::uint8_t> frame(kStride * 4, 9);
    // The area starts at image row 1 and is two rows high, and the target pointer is already on
    // frame row 1. Image row 2 is buffer row 3 - 1 - 2 = 0; read from the top down, it would be
    // the full row and colour all eight pixels.
    BlendMaskWith(kernel, frame.data() + kStride, kStride, mask, {0, 1, 8, 2}, cache);
    // Frame row 0 untouched; row 1 = image row 1 (nothing); row 2 = image row 2.
    for (std::ptrdiff_t i = 0; i < kStride * 2; ++i) {
      ASSERT_EQ(9, frame[i]) << i;
    }
    EXPECT_EQ(255, frame[2 * kStride]);
    EXPECT_EQ(128, frame[2 * kStride + 1]);
    // This covers the other seven pixels, the 4 bytes of padding after each row's 16, and frame
    // row 3 below the area.
    for (std::ptrdiff_t i = 2 * kStride + 2; i < 4 * kStride; ++i) {
      ASSERT_EQ(9, frame[i]) << i;
    }
  }
}

}  // namespace
}  // namespace kelvo::text
