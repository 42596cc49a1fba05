/*
 * Checks the row kernels that turn a YUY2 picture into a mask of one byte per pixel, where pixels
 * matching a colour key get a reduced weight and the others 255. Hand-worked cases run through
 * both the scalar kernel and the best one, which ties the scalar result itself to known numbers.
 * Random pictures then need only compare a kernel with its reference, byte for byte. Both paths go
 * through BuildKeyMask, so its row stepping and its handling of percentages outside 0 to 100 are
 * covered too.
 */
#include "video/key_mask.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "support/random_bytes.h"
#include "support/simd_check.h"

namespace kelvo::video {
namespace {

using testing::RandomBytes;
using testing::RandomInt;
using testing::SameRange;

std::vector<KeyMaskRowKernel> Kernels() { return {&KeyMaskRowScalar, BestKeyMaskRowKernel()}; }

// One tolerance serves Y, U and V here; the random check below draws three separate ones.
ColorKey Key(std::int32_t key_transparency, std::uint8_t y, std::uint8_t u, std::uint8_t v,
             std::uint8_t tolerance) {
  return ColorKey{key_transparency, y, u, v, 0, tolerance, tolerance, tolerance, 0};
}

// Ten macro-pixels (20 pixels: vector steps and a scalar tail), each given as Y0 U Y1 V.
std::vector<std::uint8_t> Image(const std::vector<std::vector<std::uint8_t>>& macro_pixels) {
  std::vector<std::uint8_t> image;
  for (const auto& p : macro_pixels) {
    image.insert(image.end(), p.begin(), p.end());
  }
  return image;
}

TEST(KeyMask, MatchingMacroPixelsTakeTheKeyWeightOthersAreOpaque) {
  // Key 100/50/200 with tolerance 10 in each component.
  const std::vector<std::vector<std::uint8_t>> pixels = {
      {100, 50, 100, 200},  // exact match
      {110, 40, 90, 210},   // every distance at the tolerance
      {111, 50, 100, 200},  // Y0 one too far
      {100, 50, 89, 200},   // Y1 one too far: Y0 alone matching is not enough
      {100, 61, 100, 200},  // U too far
      {100, 50, 100, 189},  // V too far
      {95, 55, 105, 195},   // match
      {0, 0, 0, 0},         // far away
      {100, 50, 100, 200},  // match
      {255, 50, 100, 200},  // Y0 far
  };
  const bool matches[] = {true, true, false, false, false, false, true, false, true, false};
  struct Case {
    std::int32_t key_transparency;
    std::int32_t transparency;
    std::uint8_t matched;
  };
  // A matched pixel gets 255 scaled by what both percentages leave, fraction dropped: 50 and 0
  // give 127.5, stored as 127; 50 and 50 give 63.75, stored as 63. Values outside the range act as
  // the nearest end, so 30 with -1 gives 178, as 30 with 0 would.
  const Case cases[] = {
      {100, 0, 0},  {100, 60, 0}, {0, 0, 255},   {50, 0, 127},
      {50, 50, 63}, {-5, 120, 0}, {30, -1, 178},
  };
  const std::vector<std::uint8_t> image = Image(pixels);
  for (const Case& c : cases) {
    const ColorKey key = Key(c.key_transparency, 100, 50, 200, 10);
    for (KeyMaskRowKernel kernel : Kernels()) {
      // The fill value 7 is no expected result, so a byte the kernel leaves unwritten fails the
      // comparison.
      std::vector<std::uint8_t> mask(20, 7);
      BuildKeyMask(image.data(), 40, 20, 1, key, c.transparency, mask.data(), kernel);
      for (int i = 0; i < 10; ++i) {
        // The transparency does not touch unmatched pixels: they stay 255 even in the case with
        // 60.
        const std::uint8_t expected = matches[i] ? c.matched : 255;
        EXPECT_EQ(mask[2 * i], expected) << "macro-pixel " << i << " kt " << c.key_transparency;
        EXPECT_EQ(mask[2 * i + 1], expected) << "macro-pixel " << i;
      }
    }
  }
}

// Widths up to 80: two AVX2 steps of 32 pixels, then SSE2 steps and the scalar tail.
void CheckKeyMaskRow(KeyMaskRowKernel kernel, KeyMaskRowKernel reference) {
  std::mt19937 random(11);
  constexpr std::size_t kGuard = 24;
  for (int iteration = 0; iteration < 3000; ++iteration) {
    // Always even, as a match is decided for a whole macro-pixel of two pixels.
    const int width = 2 * RandomInt(random, 1, 40);
    const int height = RandomInt(random, 1, 4);
    // Padding lies between rows only; the buffer ends at the last row's last pixel.
    const std::ptrdiff_t pitch = 2 * width + 2 * RandomInt(random, 0, 5);
    const std::size_t offset = RandomInt(random, 0, 15);
    const ColorKey key{RandomInt(random, -10, 110),
                       static_cast<std::uint8_t>(RandomInt(random, 0, 255)),
                       static_cast<std::uint8_t>(RandomInt(random, 0, 255)),
                       static_cast<std::uint8_t>(RandomInt(random, 0, 255)),
                       0,
                       static_cast<std::uint8_t>(RandomInt(random, 0, 40)),
                       static_cast<std::uint8_t>(RandomInt(random, 0, 40)),
                       static_cast<std::uint8_t>(RandomInt(random, 0, 40)),
                       0};
    // Bytes near the key, so that matches and near misses both occur.
    std::vector<std::uint8_t> image(offset + pitch * (height - 1) + 2 * width);
    const std::uint8_t centre[4] = {key.keyY, key.keyU, key.keyY, key.keyV};
    for (std::size_t i = offset; i < image.size(); ++i) {
      // The spread of 45 exceeds the largest tolerance, 40, so any key can be missed. The clamp
      // keeps sums near the ends close to the key: 250 + 45 would otherwise wrap to 39.
      const int value = centre[(i - offset) % 4] + RandomInt(random, -45, 45);
      image[i] = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
    }
    const std::int32_t transparency = RandomInt(random, -10, 110);
    // Mask rows are packed, width bytes apart, whatever the picture's pitch.
    const std::size_t written = static_cast<std::size_t>(width) * height;
    const std::vector<std::uint8_t> original = RandomBytes(random, kGuard + written + kGuard);
    std::vector<std::uint8_t> scalar = original;
    std::vector<std::uint8_t> simd = original;
    BuildKeyMask(image.data() + offset, pitch, width, height, key, transparency,
                 scalar.data() + kGuard, reference);
    BuildKeyMask(image.data() + offset, pitch, width, height, key, transparency,
                 simd.data() + kGuard, kernel);
    ASSERT_EQ(scalar, simd) << width << "x" << height;
    // The two outputs are already known to be equal, so checking one against the original bytes
    // clears the guards of both.
    ASSERT_TRUE(SameRange(simd, original, 0, kGuard));
    ASSERT_TRUE(SameRange(simd, original, kGuard + written, simd.size()));
  }
}

KELVO_CHECK_SIMD_KERNEL(KeyMaskRow, BestKeyMaskRowKernel, &KeyMaskRowScalar, CheckKeyMaskRow);

}  // namespace
}  // namespace kelvo::video
