#include "picture/drawing_composition.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "kelvo/codes.h"

namespace kelvo::picture {
namespace {

constexpr std::uint32_t kMagenta = 0x00FF00FF;
constexpr std::uint32_t kRed = 0x000000FF;

// A top-down drawing of 4-byte pixels in which every pixel of an even row is the key colour
// and every other row is red.
struct Stripes {
  Stripes(int columns, int rows) : width(columns), height(rows), bytes(4 * columns * rows, 0xAA) {
    for (int y = 0; y < rows; ++y) {
      const std::uint32_t colour = y % 2 == 0 ? kMagenta : kRed;
      for (int x = 0; x < columns; ++x) {
        std::uint8_t* p = &bytes[4 * (y * width + x)];
        p[0] = static_cast<std::uint8_t>(colour >> 16);
        p[1] = static_cast<std::uint8_t>(colour >> 8);
        p[2] = static_cast<std::uint8_t>(colour);
      }
    }
  }
  [[nodiscard]] DrawingRows pixels() const { return {bytes.data(), 4 * width, width, height}; }

  int width;
  int height;
  std::vector<std::uint8_t> bytes;
};

struct Composed {
  PictureLayer layer;
  std::vector<std::uint8_t> mirror;
};

constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 6;

// Composes drawing at (x, y) onto layer and mirror of a 16 x 6 frame.
void Compose(const Stripes& stripes, std::int32_t x, std::int32_t y, std::int32_t kt,
             Composed& composed) {
  ConvertedDrawing converted;
  ASSERT_TRUE(ConvertDrawing(stripes.pixels(), kMagenta, converted));
  LayerPlacement placement;
  PlaceLayer({kFrameWidth, kFrameHeight, converted.width, converted.height, x, y, ANCHOR_LEFT},
             placement);
  ComposeDrawing(converted, placement, kt, composed.layer);
  MirrorPixels mirror{composed.mirror.data(), kFrameWidth, kFrameHeight};
  ComposeDrawingMirror(stripes.pixels(), converted, placement, kt, mirror);
}

Composed Empty() {
  Composed composed;
  EXPECT_TRUE(composed.layer.Allocate(kFrameWidth, kFrameHeight));
  composed.mirror.assign(4 * kFrameWidth * kFrameHeight, 0);
  return composed;
}

struct KeyCase {
  std::int32_t kt;
  std::array<std::uint8_t, 4> key_values;  // Y U Y V at a key pixel pair
  std::uint16_t key_weight;
  std::array<std::uint8_t, 4> key_mirror;  // B G R A
};

// A drawing on an empty layer: red pixels replace the frame; magenta pixels at key
// transparency 100 leave it, at 50 are magenta halved with weight 128, at 0 are opaque.
TEST(ComposeDrawing, KeyPixelsOnAnEmptyLayer) {
  const KeyCase cases[] = {
      {100, {0, 0, 0, 0}, 256, {0, 0, 0, 0}},
      {50, {52, 106, 52, 117}, 128, {254, 0, 254, 128}},
      {0, {105, 213, 105, 235}, 0, {255, 0, 255, 255}},
  };
  const Stripes stripes(8, 2);
  for (const KeyCase& c : cases) {
    Composed composed = Empty();
    Compose(stripes, 4, 1, c.kt, composed);
    const PictureLayer& layer = composed.layer;
    for (int y = 0; y < kFrameHeight; ++y) {
      for (int x = 0; x < kFrameWidth; ++x) {
        const int pixel = y * kFrameWidth + x;
        const std::uint8_t* values = layer.values() + 2 * pixel;
        const std::uint8_t* mirror = &composed.mirror[4 * pixel];
        const bool inside = x >= 4 && x < 12 && y >= 1 && y < 3;
        if (!inside) {
          ASSERT_EQ(layer.weights()[pixel], 256) << x << "," << y;
          ASSERT_EQ(values[0] | values[1] | mirror[0] | mirror[3], 0) << x << "," << y;
        } else if (y == 1) {  // key row
          ASSERT_EQ(values[0], c.key_values[2 * (x % 2)]) << "kt " << c.kt << " x " << x;
          ASSERT_EQ(values[1], c.key_values[2 * (x % 2) + 1]) << "kt " << c.kt << " x " << x;
          ASSERT_EQ(layer.weights()[pixel], c.key_weight) << "kt " << c.kt;
          for (int b = 0; b < 4; ++b) {
            ASSERT_EQ(mirror[b], c.key_mirror[b]) << "kt " << c.kt << " byte " << b;
          }
        } else {  // red row
          ASSERT_EQ(values[0], 76);
          ASSERT_EQ(values[1], x % 2 == 0 ? 85 : 255);
          ASSERT_EQ(layer.weights()[pixel], 0);
          ASSERT_EQ(mirror[2], 255);
          ASSERT_EQ(mirror[3], 255);
        }
      }
    }
  }
}

// A second drawing over the first: its red rows win; its key rows at key transparency 50 keep
// half of what lay there (weight halved once: 0 stays 0, 256 becomes 128) and add half of the
// key colour; at 100 they leave the earlier drawing exactly as it was.
TEST(ComposeDrawing, StackedDrawingsLetTheEarlierShowThroughTheirKeyPixels) {
  const Stripes first(8, 2);   // key row 1, red row 2 at y = 1
  const Stripes second(8, 2);  // at y = 2: key row 2 (over red), red row 3
  for (std::int32_t kt : {50, 100}) {
    Composed composed = Empty();
    Compose(first, 0, 1, 0, composed);  // opaque magenta row 1, red row 2
    Compose(second, 0, 2, kt, composed);
    const PictureLayer& layer = composed.layer;
    for (int x = 0; x < 8; ++x) {
      const int over_red = 2 * kFrameWidth + x;
      const std::uint8_t red_chroma = x % 2 == 0 ? 85 : 255;
      const std::uint8_t key_chroma = x % 2 == 0 ? 213 : 235;
      if (kt == 100) {
        EXPECT_EQ(layer.values()[2 * over_red], 76);
        EXPECT_EQ(layer.values()[2 * over_red + 1], red_chroma);
      } else {
        EXPECT_EQ(layer.values()[2 * over_red], (76 * 128 >> 8) + (128 * 105 >> 8));
        EXPECT_EQ(layer.values()[2 * over_red + 1],
                  (red_chroma * 128 >> 8) + (128 * key_chroma >> 8));
      }
      EXPECT_EQ(layer.weights()[over_red], 0);
      // The mirror under the key row: red under magenta at 50 is their mean, at 100 red.
      const std::uint8_t* mirror = &composed.mirror[4 * over_red];
      EXPECT_EQ(mirror[0], kt == 100 ? 0 : 127);
      EXPECT_EQ(mirror[2], 255);
      EXPECT_EQ(mirror[3], 255);
      const int red_row = 3 * kFrameWidth + x;
      EXPECT_EQ(layer.values()[2 * red_row], 76);
      EXPECT_EQ(layer.weights()[red_row], 0);
    }
  }
}

// On an empty layer (weight 256) one key pixel at key transparency 50 gets weight 128: the
// weight is scaled once per pixel, not for each of its two bytes (which would give 64).
TEST(ComposeDrawing, KeyWeightIsScaledOncePerPixel) {
  for (const auto& [kt, weight] : {std::pair{50, 128}, std::pair{25, 64}, std::pair{1, 2}}) {
    Composed composed = Empty();
    Compose(Stripes(4, 1), 0, 0, kt, composed);
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(composed.layer.weights()[x], weight) << "kt " << kt;
    }
  }
}

// A drawing that starts one row above the frame: the frame's first row gets the drawing's
// second row.
TEST(ComposeDrawing, ADrawingAboveTheFrameGivesItsLowerRows) {
  Composed composed = Empty();
  Compose(Stripes(4, 3), 2, -1, 100, composed);  // rows: key, red, key
  for (int x = 2; x < 6; ++x) {
    EXPECT_EQ(composed.layer.weights()[x], 0) << x;  // drawing row 1 (red) on frame row 0
    EXPECT_EQ(composed.layer.weights()[kFrameWidth + x], 256) << x;  // row 2 (key)
    EXPECT_EQ(composed.mirror[4 * x + 2], 255);
  }
}

#if defined(__SSE2__)
// The SIMD row against the scalar one: random layer values and weights, random drawings with
// key pixels in pairs and alone, every key transparency from 1 to 100, widths with and without
// a final pair or single pixel, rows at any byte offset.
TEST(ComposeRowKernel, Sse2MatchesScalarOnRandomRows) {
  std::mt19937 random(31337);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> weight(0, 256);
  for (int iteration = 0; iteration < 3000; ++iteration) {
    const int width = iteration % 37;
    const std::size_t offset = static_cast<std::size_t>(iteration) % 7;
    const std::int32_t share = KeyShare(1 + iteration % 100);
    const std::array<std::uint8_t, 4> key = {
        static_cast<std::uint8_t>(byte(random)), static_cast<std::uint8_t>(byte(random)),
        static_cast<std::uint8_t>(byte(random)), static_cast<std::uint8_t>(byte(random))};
    std::vector<std::uint8_t> values(offset + 2 * width + 8);
    std::vector<std::uint16_t> weights(offset + width + 4);
    std::vector<std::uint8_t> source(offset + 2 * width);
    std::vector<std::uint8_t> mask(offset + 2 * width);
    for (auto& v : values) {
      v = static_cast<std::uint8_t>(byte(random));
    }
    for (auto& w : weights) {
      w = static_cast<std::uint16_t>(weight(random));
    }
    for (auto& d : source) {
      d = static_cast<std::uint8_t>(byte(random));
    }
    for (int x = 0; x < width; ++x) {
      const std::uint8_t m = (byte(random) & 1) != 0 ? 0xFF : 0;
      mask[offset + 2 * x] = m;
      mask[offset + 2 * x + 1] = m;
    }
    std::vector<std::uint8_t> scalar_values = values;
    std::vector<std::uint16_t> scalar_weights = weights;
    ComposeKeyedRowScalar(scalar_values.data() + offset, scalar_weights.data() + offset,
                          source.data() + offset, mask.data() + offset, width, share, key);
    ComposeKeyedRowSse2(values.data() + offset, weights.data() + offset, source.data() + offset,
                        mask.data() + offset, width, share, key);
    ASSERT_EQ(scalar_values, values) << "width " << width << " share " << share;
    ASSERT_EQ(scalar_weights, weights) << "width " << width << " share " << share;
  }
}
#endif

}  // namespace
}  // namespace kelvo::picture
