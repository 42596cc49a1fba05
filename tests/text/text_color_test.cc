/*
 * Pins the colour arithmetic behind the overlays with fixed numbers: the first test checks the
 * conversion of single colours, the second the weight and the words built from one colour at
 * several transparencies.
 */
#include "text/text_color.h"

#include <gtest/gtest.h>

namespace kelvo::text {
namespace {

TEST(ColorToYuv, ConvertsFullRangeBt601) {
  struct Case {
    std::uint32_t color = 0;
    Yuv yuv;
  };
  // Red sits in the lowest byte, so 0x0000FF is red and 0xFF0000 blue. Green's luma, 0.587 x 255 =
  // 149.7, is expected as 149, not 150.
  const Case cases[] = {{0xFFFFFF, {255, 128, 128}},
                        {0x000000, {0, 128, 128}},
                        {0x0000FF, {76, 85, 255}},
                        {0x00FF00, {149, 43, 21}},
                        {0xFF0000, {29, 255, 107}}};
  for (const Case& c : cases) {
    const Yuv yuv = ColorToYuv(static_cast<std::uint32_t>(c.color));
    EXPECT_EQ(c.yuv.y, yuv.y) << std::hex << c.color;
    EXPECT_EQ(c.yuv.u, yuv.u) << std::hex << c.color;
    EXPECT_EQ(c.yuv.v, yuv.v) << std::hex << c.color;
  }
}

TEST(UpdateColorCache, WeighsTheBlackBoxByTransparency) {
  struct Case {
    std::uint32_t transparency;
    std::int32_t weight;
    std::uint8_t luma;
    std::uint8_t chroma;
  };
  // The weight is transparency x 256 / 100 with the fraction dropped, so 1 gives 2. The box's
  // chroma is 128 x (256 - weight) / 256: 64 at weight 128, 127 at weight 2.
  const Case cases[] = {{0, 0, 0, 128}, {50, 128, 0, 64}, {100, 256, 0, 0}, {1, 2, 0, 127}};
  for (const Case& c : cases) {
    const ColorCache cache = UpdateColorCache(0x0000FF, 0, c.transparency);
    EXPECT_EQ(c.weight, cache.weight) << c.transparency;
    const std::uint8_t background[8] = {c.luma, c.chroma, c.luma, c.chroma,
                                        c.luma, c.chroma, c.luma, c.chroma};
    const std::uint8_t text[8] = {76, 85, 76, 255, 76, 85, 76, 255};
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(background[i], cache.background_word[i]) << c.transparency << " byte " << i;
      EXPECT_EQ(text[i], cache.text_word[i]) << c.transparency << " byte " << i;
    }
    for (const std::uint16_t lane : cache.weight_word) {
      EXPECT_EQ(c.weight, lane);
    }
  }
}

}  // namespace
}  // namespace kelvo::text
