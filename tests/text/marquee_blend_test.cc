#include "text/marquee_blend.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/random_bytes.h"
#include "support/simd_levels.h"

namespace kelvo::text {
namespace {

TEST(MarqueeColor, ConvertsRgbToFullRangeYuv) {
  struct Case {
    std::uint32_t rgb;
    MarqueeYuv yuv;
  };
  for (const Case& c : {Case{0xFF0000, {76, 85, 255}}, Case{0xFFFFFF, {255, 128, 128}},
                        Case{0x000000, {0, 128, 128}}, Case{0x0000FF, {29, 255, 107}}}) {
    const MarqueeYuv yuv = MarqueeColorToYuv(c.rgb);
    EXPECT_EQ(yuv.y, c.yuv.y) << std::hex << c.rgb;
    EXPECT_EQ(yuv.u, c.yuv.u) << std::hex << c.rgb;
    EXPECT_EQ(yuv.v, c.yuv.v) << std::hex << c.rgb;
  }
}

// One row of count pixels, every pixel the same video colour, mask given per pixel.
struct Row {
  std::vector<std::uint8_t> frame;
  std::vector<std::uint8_t> mask;
};

Row MakeRow(int count, std::uint8_t y, std::uint8_t u, std::uint8_t v,
            const std::vector<bool>& text) {
  Row row;
  const int pairs = (count + 1) / 2;
  for (int i = 0; i < pairs; ++i) {
    for (const std::uint8_t b : {y, u, y, v}) {
      row.frame.push_back(b);
    }
  }
  for (int i = 0; i < count; ++i) {
    row.mask.push_back(text[static_cast<std::size_t>(i)] ? 0xFF : 0x00);
  }
  return row;
}

TEST(MarqueeBlend, HalfTransparentRedTruncatesInGroupsAndRoundsInTheTail) {
  // 10 pixels: 8 in a group (truncated weights), the last 2 rounded.
  const MarqueeBlendColors colors = MakeMarqueeBlendColors(0xFF0000, 0, 50, 100);
  Row row = MakeRow(10, 201, 99, 77, std::vector<bool>(10, true));
  for (MarqueeRowKernel kernel : {&MarqueeBlendRowScalar, BestMarqueeRowKernel()}) {
    Row blended = row;
    kernel(blended.frame.data(), blended.mask.data(), 10, 8, colors);
    // ((Y x 128) >> 8) + 38, chroma + 43 and + 128, capped at 255.
    EXPECT_EQ(blended.frame[0], (201 * 128 >> 8) + 38);
    EXPECT_EQ(blended.frame[1], (99 * 128 >> 8) + 43);
    EXPECT_EQ(blended.frame[3], std::min((77 * 128 >> 8) + 128, 255));
    EXPECT_EQ(blended.frame[16], ((201 * 128 + 128) >> 8) + 38);
    EXPECT_EQ(blended.frame[17], ((99 * 128 + 128) >> 8) + 43);
  }
}

TEST(MarqueeBlend, OpaqueTextTakesItsColourAndNoBoxLeavesTheRestAlone) {
  const MarqueeBlendColors colors = MakeMarqueeBlendColors(0xFFFFFF, 0x00FF00, 0, 100);
  std::vector<bool> text(16, false);
  text[0] = text[1] = true;  // one pair of text, the others none
  Row row = MakeRow(16, 40, 60, 80, text);
  const Row original = row;
  BestMarqueeRowKernel()(row.frame.data(), row.mask.data(), 16, 16, colors);
  EXPECT_EQ(row.frame[0], 255);
  EXPECT_EQ(row.frame[1], 128);
  EXPECT_EQ(row.frame[2], 255);
  EXPECT_EQ(row.frame[3], 128);
  EXPECT_TRUE(std::equal(row.frame.begin() + 4, row.frame.end(), original.frame.begin() + 4));
}

TEST(MarqueeBlend, AMixedPairTakesTheRoundedMeanOfItsChroma) {
  const MarqueeBlendColors colors = MakeMarqueeBlendColors(0xFFFFFF, 0, 0, 100);
  Row row = MakeRow(2, 10, 61, 70, {true, false});
  MarqueeBlendRowScalar(row.frame.data(), row.mask.data(), 2, 0, colors);
  EXPECT_EQ(row.frame[0], 255);
  EXPECT_EQ(row.frame[1], (128 + 61 + 1) >> 1);
  EXPECT_EQ(row.frame[2], 10);
  EXPECT_EQ(row.frame[3], (128 + 70 + 1) >> 1);
}

TEST(MarqueeBlend, AnOddRowGivesThePairsSecondPixelTheBox) {
  // Three text pixels: the fourth, past the text, is box; with no box it keeps the video.
  for (const std::int32_t box_transparency : {0, 100}) {
    const MarqueeBlendColors colors =
        MakeMarqueeBlendColors(0xFFFFFF, 0x000000, 0, box_transparency);
    Row row = MakeRow(3, 90, 128, 128, {true, true, true});
    BestMarqueeRowKernel()(row.frame.data(), row.mask.data(), 3, 0, colors);
    EXPECT_EQ(row.frame[4], 255);
    EXPECT_EQ(row.frame[6], box_transparency == 0 ? 0 : 90);
  }
}

TEST(MarqueeBlend, TransparenciesOutsideTheRangeAreLimited) {
  const MarqueeBlendColors over = MakeMarqueeBlendColors(0xFF0000, 0x00FF00, 150, 150);
  const MarqueeBlendColors under = MakeMarqueeBlendColors(0xFF0000, 0x00FF00, -1, -1);
  EXPECT_EQ(over.text_weight, 256u);
  EXPECT_EQ(over.other_weight, 256u);
  EXPECT_EQ(under.text_weight, 0u);
  EXPECT_EQ(under.other_weight, 0u);
}

// The SIMD kernel against the scalar one on random rows: widths 0 to 70, every transparency
// class, unaligned frame and mask rows; bytes past the row stay as they were.
TEST(MarqueeBlend, SimdKernelMatchesTheScalarKernelByteForByte) {
  std::mt19937 random(20261223);
  auto byte = [&] { return static_cast<std::uint8_t>(random()); };
  for (int trial = 0; trial < 4000; ++trial) {
    const int count = static_cast<int>(random() % 71);
    const int grouped_end = count - count % 8;
    const int frame_offset = static_cast<int>(random() % 16);
    const int mask_offset = static_cast<int>(random() % 16);
    const int written = 2 * (count + (count & 1));
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(frame_offset + written + 32));
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(mask_offset + count + 32));
    for (auto& b : frame) {
      b = byte();
    }
    // Rows of no text, all text, or text at a random density; any byte not 0 is text.
    const int density = static_cast<int>(random() % 6);
    for (auto& m : mask) {
      const bool text =
          density == 5 || (density > 0 && random() % 4 < static_cast<unsigned>(density));
      m = text ? static_cast<std::uint8_t>(byte() | 1) : 0;
    }
    const std::int32_t transparencies[] = {0, 50, 100, 33, 99, 1};
    const MarqueeBlendColors colors =
        MakeMarqueeBlendColors(random() & 0xFFFFFF, random() & 0xFFFFFF,
                               transparencies[random() % 6], transparencies[random() % 6]);
    std::vector<std::uint8_t> expected = frame;
    MarqueeBlendRowScalar(expected.data() + frame_offset, mask.data() + mask_offset, count,
                          grouped_end, colors);
    std::vector<std::uint8_t> actual = frame;
    BestMarqueeRowKernel()(actual.data() + frame_offset, mask.data() + mask_offset, count,
                           grouped_end, colors);
    ASSERT_EQ(actual, expected) << "trial " << trial << " count " << count;
    ASSERT_TRUE(std::equal(expected.begin() + frame_offset + written, expected.end(),
                           frame.begin() + frame_offset + written));
  }
}

TEST(MarqueeBlend, ClassifiesTheRenderedMaskByItsFirstByte) {
  // Two rows of 3 pixels, 3 bytes each, rows padded to 12 bytes.
  const std::vector<std::uint8_t> mask = {0xFF, 0xFF, 0xFF, 0x00, 0x80, 0x80, 0x01, 0x00,
                                          0x00, 0x55, 0x55, 0x55, 0x00, 0x00, 0x00, 0x00,
                                          0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00};
  std::vector<std::uint8_t> classes(6, 0x33);
  ClassifyMarqueeMask(mask.data(), 12, 3, 2, classes.data());
  EXPECT_EQ(classes, (std::vector<std::uint8_t>{0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00}));
}

TEST(MarqueeBlend, ReadsTheMaskBottomUpFromTheSourceCorner) {
  // A 4 x 3 mask, bottom-up: memory row 0 is the text's lowest row. Only the text's top row
  // (memory row 2) has text, in its columns 2 and 3.
  const std::int32_t stride = 4;
  std::vector<std::uint8_t> mask(3 * stride, 0);
  mask[2 * stride + 2] = 0xFF;
  mask[2 * stride + 3] = 0xFF;
  const MarqueeMaskView view{mask.data(), 4, 3, stride};
  const std::ptrdiff_t frame_stride = 20;
  std::vector<std::uint8_t> frame(5 * frame_stride, 16);
  // Drawn part: the text's columns 2 and 3 of rows 0 and 1, at frame (4, 1).
  const MarqueeArea area{2, 2, 4, 1, 2, 0};
  BlendMarquee(frame.data(), frame_stride, view, area, MakeMarqueeBlendColors(0xFFFFFF, 0, 0, 100));
  for (std::ptrdiff_t i = 0; i < static_cast<std::ptrdiff_t>(frame.size()); ++i) {
    const bool text_luma = i == 1 * frame_stride + 8 || i == 1 * frame_stride + 10;
    const bool text_chroma = i == 1 * frame_stride + 9 || i == 1 * frame_stride + 11;
    EXPECT_EQ(frame[static_cast<std::size_t>(i)], text_luma ? 255 : text_chroma ? 128 : 16) << i;
  }
}

// The two passes the one sweep stands for: the text mask (class 1) with the text colour and
// the box, then the outline mask (class 2) with the outline colour and no box.
void BlendTwoPasses(std::uint8_t* frame_row, const std::uint8_t* classes, int count,
                    int grouped_end, const MarqueeLayerColors& colors) {
  std::vector<std::uint8_t> text(static_cast<std::size_t>(count));
  std::vector<std::uint8_t> outline(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    text[i] = classes[i] == kMarqueeClassText ? 0xFF : 0x00;
    outline[i] = classes[i] == kMarqueeClassOutline ? 0xFF : 0x00;
  }
  MarqueeBlendRowScalar(frame_row, text.data(), count, grouped_end, colors.text);
  MarqueeBlendRowScalar(frame_row, outline.data(), count, grouped_end, OutlinePassColors(colors));
}

// Class rows: one class throughout, runs of one class, or any class a pixel (with bytes that
// are neither text nor outline among them).
std::vector<std::uint8_t> RandomClasses(std::mt19937& random, std::size_t size) {
  const std::uint8_t odd_bytes[] = {0x03, 0x80, 0xFF};
  auto any_class = [&]() -> std::uint8_t {
    const int pick = testing::RandomInt(random, 0, 9);
    return pick < 3   ? static_cast<std::uint8_t>(pick)
           : pick < 6 ? kMarqueeClassText
           : pick < 9 ? 0
                      : odd_bytes[random() % 3];
  };
  std::vector<std::uint8_t> classes(size);
  const int kind = testing::RandomInt(random, 0, 2);
  if (kind == 0) {
    std::fill(classes.begin(), classes.end(), static_cast<std::uint8_t>(random() % 3));
  } else if (kind == 1) {
    for (std::size_t i = 0; i < size;) {
      const auto run = static_cast<std::size_t>(testing::RandomInt(random, 1, 24));
      const std::uint8_t value = any_class();
      for (std::size_t k = 0; k < run && i < size; ++k, ++i) {
        classes[i] = value;
      }
    }
  } else {
    for (auto& c : classes) {
      c = any_class();
    }
  }
  return classes;
}

class MarqueeLayerKernel : public ::testing::TestWithParam<SimdLevel> {
 protected:
  static MarqueeLayerRowKernel Kernel(SimdLevel level) {
#if defined(__SSE2__)
    if (level == SimdLevel::kAvx2) {
      return &MarqueeLayerRowAvx2;
    }
    if (level == SimdLevel::kSse2) {
      return &MarqueeLayerRowSse2;
    }
#endif
    return &MarqueeLayerRowScalar;
  }
};

// Random rows of widths 0 to 100 (AVX2 steps, a group of eight and the rounded tail), at
// unaligned frame and class offsets, with every mix of classes and colours, boxes and none;
// the bytes around the row stay as they were.
TEST_P(MarqueeLayerKernel, MatchesTheTwoScalarPassesByteForByte) {
  if (testing::SimdLevelMissing(GetParam())) {
    GTEST_SKIP() << testing::kSimdLevelMissing;
  }
  const MarqueeLayerRowKernel kernel = Kernel(GetParam());
  std::mt19937 random(20261224);
  const std::int32_t transparencies[] = {0, 1, 33, 50, 99, 100};
  for (int trial = 0; trial < 6000; ++trial) {
    const int count = testing::RandomInt(random, 0, 100);
    const int grouped_end = count - count % 8;
    const auto frame_offset = static_cast<std::size_t>(testing::RandomInt(random, 0, 31));
    const auto class_offset = static_cast<std::size_t>(testing::RandomInt(random, 0, 31));
    const std::size_t written = 2 * static_cast<std::size_t>(count + (count & 1));
    const std::vector<std::uint8_t> frame =
        testing::RandomBytes(random, frame_offset + written + 40);
    const std::vector<std::uint8_t> classes =
        RandomClasses(random, class_offset + static_cast<std::size_t>(count) + 40);
    const MarqueeLayerColors colors =
        MakeMarqueeLayerColors(random() & 0xFFFFFF, random() & 0xFFFFFF, random() & 0xFFFFFF,
                               transparencies[random() % 6], transparencies[random() % 6]);
    std::vector<std::uint8_t> expected = frame;
    BlendTwoPasses(expected.data() + frame_offset, classes.data() + class_offset, count,
                   grouped_end, colors);
    std::vector<std::uint8_t> actual = frame;
    kernel(actual.data() + frame_offset, classes.data() + class_offset, count, grouped_end, colors);
    ASSERT_EQ(actual, expected) << "trial " << trial << " count " << count;
    ASSERT_TRUE(testing::SameRange(actual, frame, 0, frame_offset));
    ASSERT_TRUE(testing::SameRange(actual, frame, frame_offset + written, frame.size()));
  }
}

std::string LevelName(const ::testing::TestParamInfo<SimdLevel>& info) {
  return info.param == SimdLevel::kScalar ? std::string("Scalar") : testing::SimdLevelName(info);
}

INSTANTIATE_TEST_SUITE_P(Levels, MarqueeLayerKernel,
                         ::testing::Values(SimdLevel::kScalar, SimdLevel::kSse2, SimdLevel::kAvx2),
                         LevelName);

TEST(MarqueeLayers, ClassifiesTextBeforeOutline) {
  // One row of 4 pixels, 3 bytes each, padded to 12 bytes: text, outline, neither, both (a
  // pixel the outline never holds, taken as text).
  const std::vector<std::uint8_t> mask = {0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0};
  const std::vector<std::uint8_t> outline = {0, 0, 0, 0xFF, 0, 0, 0, 0x01, 0x01, 0xFF, 0, 0};
  std::vector<std::uint8_t> classes(4, 0x33);
  ClassifyMarqueeLayers(mask.data(), outline.data(), 12, 4, 1, classes.data());
  EXPECT_EQ(classes, (std::vector<std::uint8_t>{kMarqueeClassText, kMarqueeClassOutline, 0,
                                                kMarqueeClassText}));
  ClassifyMarqueeLayers(mask.data(), nullptr, 12, 4, 1, classes.data());
  EXPECT_EQ(classes, (std::vector<std::uint8_t>{kMarqueeClassText, 0, 0, kMarqueeClassText}));
}

// The whole-frame sweep reads its class rows as the two-pass blend reads its masks: bottom-up,
// from the source corner, into the target rectangle, with an odd width.
TEST(MarqueeLayers, FrameSweepMatchesTheTwoPassBlend) {
  std::mt19937 random(5);
  const std::int32_t width = 23;
  const std::int32_t height = 9;
  std::vector<std::uint8_t> classes =
      RandomClasses(random, static_cast<std::size_t>(width) * height);
  std::vector<std::uint8_t> text(classes.size());
  std::vector<std::uint8_t> outline(classes.size());
  for (std::size_t i = 0; i < classes.size(); ++i) {
    text[i] = classes[i] == kMarqueeClassText ? 0xFF : 0x00;
    outline[i] = classes[i] == kMarqueeClassOutline ? 0xFF : 0x00;
  }
  const MarqueeLayerColors colors = MakeMarqueeLayerColors(0xFFFF00, 0x0000FF, 0x202020, 25, 40);
  const std::ptrdiff_t stride = 80;
  const std::vector<std::uint8_t> frame = testing::RandomBytes(random, 12 * stride);
  const MarqueeArea area{21, 7, 6, 3, 2, 1};
  std::vector<std::uint8_t> expected = frame;
  BlendMarquee(expected.data(), stride, {text.data(), width, height, width}, area, colors.text);
  BlendMarquee(expected.data(), stride, {outline.data(), width, height, width}, area,
               OutlinePassColors(colors));
  std::vector<std::uint8_t> actual = frame;
  BlendMarqueeLayers(actual.data(), stride, {classes.data(), width, height, width}, area, colors);
  EXPECT_EQ(actual, expected);
  EXPECT_NE(actual, frame);
}

}  // namespace
}  // namespace kelvo::text
