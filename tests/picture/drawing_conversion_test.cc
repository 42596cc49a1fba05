/*
 * Checks the conversion of a drawing with 4-byte pixels into Y U Y V pairs and a key mask, against
 * expected bytes given in the tests. A pixel that equals the key colour gets 0xFF in the mask and
 * another pixel 0. The test drawing keeps its rows bottom-up and padded, so the conversion has to
 * follow the row distance it is given, including its sign.
 */
#include "picture/drawing_conversion.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

namespace kelvo::picture {
namespace {

constexpr std::uint32_t kMagenta = 0x00FF00FF;

// A drawing of 4-byte pixels stored bottom-up with padded rows, so that reading it from its
// top row goes against memory order.
class BottomUpDrawing {
 public:
  BottomUpDrawing(int width, int height)
      : width_(width),
        height_(height),
        row_bytes_(width * 4 + 12),
        bytes_(static_cast<std::size_t>(row_bytes_) * height, 0xAA) {}

  // Sets picture pixel (x, y), y counted from the top, to a COLORREF.
  void Set(int x, int y, std::uint32_t colour) {
    // A COLORREF has red in its low byte, while the pixel is stored as blue, green, red. Picture
    // row y is row height - 1 - y in memory.
    std::uint8_t* p = &bytes_[static_cast<std::size_t>((height_ - 1 - y) * row_bytes_ + 4 * x)];
    p[0] = static_cast<std::uint8_t>(colour >> 16);
    p[1] = static_cast<std::uint8_t>(colour >> 8);
    p[2] = static_cast<std::uint8_t>(colour);
  }
  void Fill(std::uint32_t colour) {
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        Set(x, y, colour);
      }
    }
  }
  [[nodiscard]] DrawingRows pixels() const {
    // Starts at the top row, which is last in memory, and steps backwards. At 102 x 3 a row takes
    // 420 bytes, so the rows begin at bytes 840, 420 and 0.
    return {bytes_.data() + static_cast<std::ptrdiff_t>(height_ - 1) * row_bytes_, -row_bytes_,
            width_, height_};
  }

 private:
  int width_;
  int height_;
  std::ptrdiff_t row_bytes_;
  std::vector<std::uint8_t> bytes_;
};

TEST(KeyColourBytes, ConvertsWithRounding) {
  EXPECT_EQ(KeyColourBytes(kMagenta), (std::array<std::uint8_t, 4>{105, 213, 105, 235}));
  EXPECT_EQ(KeyColourBytes(0x00FFFFFF), (std::array<std::uint8_t, 4>{255, 128, 255, 128}));
  // Red: V = 128 + 128 is clamped to 255; U = floor(-42.3) + 128.
  EXPECT_EQ(KeyColourBytes(0x000000FF), (std::array<std::uint8_t, 4>{76, 85, 76, 255}));
  EXPECT_EQ(KeyColourBytes(0), (std::array<std::uint8_t, 4>{0, 128, 0, 128}));
}

struct PairCase {
  const char* name;
  std::uint32_t first;
  std::uint32_t second;
  std::array<std::uint8_t, 4> values;
  std::array<std::uint8_t, 4> mask;
};

// Without a key pixel the chroma is the mean of both: U (128 + 85) / 2 = 106 and V (128 + 255) / 2
// = 191. With one key pixel the other's chroma is taken whole, so that the key colour does not
// tint the edge of a shape.
TEST(ConvertDrawing, PairsTakeTheirChromaFromTheirNonKeyPixels) {
  // White (U 128, V 128) and red (U 85, V 255); means rounded down.
  const PairCase cases[] = {
      {"no key", 0x00FFFFFF, 0x000000FF, {255, 106, 76, 191}, {0, 0, 0, 0}},
      {"first is key", kMagenta, 0x000000FF, {105, 85, 76, 255}, {0xFF, 0xFF, 0, 0}},
      {"second is key", 0x000000FF, kMagenta, {76, 85, 105, 255}, {0, 0, 0xFF, 0xFF}},
      {"both key", kMagenta, kMagenta, {105, 213, 105, 235}, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"near the key is no key", 0x00FE00FF, kMagenta, {105, 212, 105, 235}, {0, 0, 0xFF, 0xFF}},
  };
  for (const PairCase& c : cases) {
    BottomUpDrawing drawing(4, 1);
    drawing.Set(0, 0, c.first);
    drawing.Set(1, 0, c.second);
    ConvertedDrawing out;
    ASSERT_TRUE(ConvertDrawing(drawing.pixels(), kMagenta, out));
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(out.values[i], c.values[i]) << c.name << " byte " << i;
      EXPECT_EQ(out.mask[i], c.mask[i]) << c.name << " byte " << i;
    }
  }
}

TEST(ConvertDrawing, DropsTheColumnsPastAMultipleOfFourAndReadsRowsTopDown) {
  BottomUpDrawing drawing(102, 3);
  drawing.Fill(0x00FFFFFF);
  for (int x = 0; x < 102; ++x) {
    drawing.Set(x, 0, 0);  // top row black
  }
  ConvertedDrawing out;
  ASSERT_TRUE(ConvertDrawing(drawing.pixels(), kMagenta, out));
  EXPECT_EQ(out.width, 100);
  EXPECT_EQ(out.height, 3);
  EXPECT_EQ(out.key, KeyColourBytes(kMagenta));
  for (int x = 0; x < 100; ++x) {
    EXPECT_EQ(out.values[2 * x], 0) << x;            // row 0 black
    // Output rows are packed at the reduced width: row 1 starts at byte 2 * 100, not 2 * 102.
    EXPECT_EQ(out.values[2 * (100 + x)], 255) << x;  // row 1 white
  }
}

TEST(ConvertDrawing, RefusesSizesThatCannotBeHeld) {
  // The buffer is far smaller than the sizes claim, so the refusal has to come before a pixel is
  // read. 65536 x 65536 is 2^32, which would wrap to 0 in 32-bit arithmetic.
  const std::vector<std::uint8_t> none(16);
  for (const auto& [width, height] :
       {std::pair{-4, 10}, std::pair{8, -1}, std::pair{65536, 65536}, std::pair{2147483647, 2}}) {
    ConvertedDrawing out;
    EXPECT_FALSE(ConvertDrawing({none.data(), 0, width, height}, kMagenta, out))
        << width << "x" << height;
    EXPECT_EQ(out.values, nullptr);
  }
}

}  // namespace
}  // namespace kelvo::picture
