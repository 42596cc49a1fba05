/*
 * Checks the drawn test pattern byte by byte, then the source that hands it out as numbered
 * frames. PaddedFrame draws one frame into a guarded buffer; the tests run at several sizes read
 * that raw buffer, while the others compare the packed pixels from Picture(). The source test
 * takes the same drawing as its expected result, so it shows agreement with RenderTestPattern, and
 * the pattern's own properties rest on the earlier tests.
 */
#include "test_pattern.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "test_pattern_source.h"
#include "yuyv_frame.h"

namespace kelvo_overlay {
namespace {

constexpr std::uint8_t kGuardByte = 0xA5;
// Makes the stride differ from the row's own length: a 64-pixel row has 128 picture bytes and a
// stride of 134, so drawing that ignored the stride would run into the guard bytes.
constexpr std::ptrdiff_t kRowPadding = 6;

// A frame of the pattern drawn into rows with padding after each, filled with guard bytes.
struct PaddedFrame {
  FrameSize size;
  // Must stay declared before bytes, because members are initialised in declaration order and the
  // buffer's length is computed from stride.
  std::ptrdiff_t stride;
  std::vector<std::uint8_t> bytes;

  PaddedFrame(FrameSize frame_size, std::int64_t frame_index)
      : size(frame_size),
        stride(std::ptrdiff_t{2} * frame_size.width + kRowPadding),
        bytes(static_cast<std::size_t>(stride) * static_cast<std::size_t>(frame_size.height),
              kGuardByte) {
    RenderTestPattern(frame_index, size, bytes.data(), stride);
  }

  // The picture alone, without the padding.
  [[nodiscard]] std::vector<std::uint8_t> Picture() const {
    std::vector<std::uint8_t> picture;
    for (int y = 0; y < size.height; ++y) {
      // Rows start a stride apart but only two bytes per pixel are copied, so the result can be
      // compared with a tightly packed frame.
      const auto row = bytes.begin() + std::ptrdiff_t{y} * stride;
      picture.insert(picture.end(), row, row + std::ptrdiff_t{2} * size.width);
    }
    return picture;
  }
};

class TestPatternAtSize : public ::testing::TestWithParam<FrameSize> {};

TEST_P(TestPatternAtSize, FillsEveryRowWithLegalValuesAndNothingElse) {
  const FrameSize size = GetParam();
  for (const std::int64_t frame_index : {0, 1, 77, 123456789}) {
    const PaddedFrame frame(size, frame_index);
    for (int y = 0; y < size.height; ++y) {
      const std::uint8_t* const row = frame.bytes.data() + std::ptrdiff_t{y} * frame.stride;
      // Two pixels share four bytes, luma at 0 and 2 and chroma at 1 and 3, so x moves by two and
      // the widths tested must be even.
      for (int x = 0; x < size.width; x += 2) {
        const std::uint8_t* const pair = row + std::ptrdiff_t{2} * x;
        ASSERT_GE(pair[0], 16);
        ASSERT_LE(pair[0], 235);
        ASSERT_GE(pair[2], 16);
        ASSERT_LE(pair[2], 235);
        ASSERT_GE(pair[1], 16);
        ASSERT_LE(pair[1], 240);
        ASSERT_GE(pair[3], 16);
        ASSERT_LE(pair[3], 240);
      }
      // The last row is checked too, since the buffer holds full strides for the whole height.
      for (std::ptrdiff_t pad = 0; pad < kRowPadding; ++pad) {
        ASSERT_EQ(row[std::ptrdiff_t{2} * size.width + pad], kGuardByte) << "row " << y;
      }
    }
  }
}

TEST_P(TestPatternAtSize, IsTheSameFrameWhenDrawnAgain) {
  const FrameSize size = GetParam();
  EXPECT_EQ(PaddedFrame(size, 42).bytes, PaddedFrame(size, 42).bytes);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TestPatternAtSize,
                         ::testing::Values(FrameSize{2, 1}, FrameSize{6, 4}, FrameSize{64, 32},
                                           FrameSize{720, 576}, FrameSize{1280, 720},
                                           FrameSize{1920, 1080}),
                         [](const ::testing::TestParamInfo<FrameSize>& param_info) {
                           // Gives names such as 64x32; GoogleTest needs them unique and free of
                           // punctuation.
                           return std::to_string(param_info.param.width) + "x" +
                                  std::to_string(param_info.param.height);
                         });

TEST(TestPattern, ChangesFromFrameToFrame) {
  for (const FrameSize size : {FrameSize{64, 32}, FrameSize{1280, 720}}) {
    std::vector<std::uint8_t> previous = PaddedFrame(size, 0).Picture();
    for (std::int64_t frame_index = 1; frame_index < 30; ++frame_index) {
      std::vector<std::uint8_t> current = PaddedFrame(size, frame_index).Picture();
      EXPECT_NE(current, previous) << size.width << "x" << size.height << " frame " << frame_index;
      previous = std::move(current);
    }
  }
}

TEST(TestPattern, HasBarsAndDetailToPixelate) {
  const FrameSize size{1280, 720};
  const std::vector<std::uint8_t> picture = PaddedFrame(size, 0).Picture();
  // Seven bars: the top row of the bars area, away from the counter and the circle, holds
  // seven different colours.
  std::set<std::uint32_t> bar_colours;
  const std::size_t bar_row = 2 * static_cast<std::size_t>(size.width) * 100;
  for (int x = 0; x < size.width; x += 2) {
    const std::uint8_t* const pair = picture.data() + bar_row + std::size_t{2} * x;
    // The key leaves out pair[2], the second pixel's luma. Pairs that straddle two bars can add
    // extra colours, hence at least seven.
    bar_colours.insert(static_cast<std::uint32_t>(pair[0]) << 16 |
                       static_cast<std::uint32_t>(pair[1]) << 8 | pair[3]);
  }
  EXPECT_GE(bar_colours.size(), 7u);
  // Neighbouring pixels differ in many places, so a mosaic over them shows.
  std::size_t luma_edges = 0;
  // Steps from luma to luma. A row's last pixel is also compared with the next row's first, which
  // adds at most 719 to a count that must exceed 12800.
  for (std::size_t index = 0; index + 2 < picture.size(); index += 2) {
    luma_edges += picture[index] != picture[index + 2] ? 1 : 0;
  }
  EXPECT_GT(luma_edges, static_cast<std::size_t>(size.width) * 10);
}

TEST(TestPatternSource, GivesItsFramesThenStops) {
  TestPatternSource source(FrameSize{64, 32}, AVRational{30, 1}, 3);
  EXPECT_EQ(source.format().size, (FrameSize{64, 32}));
  EXPECT_EQ(source.format().frame_rate.num, 30);
  EXPECT_EQ(source.format().frame_rate.den, 1);
  EXPECT_EQ(source.frame_count(), 3);
  // Timestamps count frames: the time base is one frame.
  EXPECT_EQ(source.format().time_base.num, 1);
  EXPECT_EQ(source.format().time_base.den, 30);
  YuyvFramePool pool(FrameSize{64, 32});
  for (std::int64_t index = 0; index < 3; ++index) {
    PipelineItem item;
    ASSERT_TRUE(source.Next(item, pool));
    const auto& frame = std::get<VideoFrameItem>(item);
    EXPECT_EQ(frame.number, index);
    EXPECT_EQ(frame.timestamp, index);
    ASSERT_NE(frame.picture, nullptr);
    const std::vector<std::uint8_t> read(frame.picture->data(),
                                         frame.picture->data() + frame.picture->byte_count());
    // Vector equality includes length, so the pooled frame must be exactly 64 * 32 * 2 = 4096
    // bytes, with no padding.
    EXPECT_EQ(read, PaddedFrame(FrameSize{64, 32}, index).Picture());
  }
  PipelineItem item;
  // The fourth call, after frames 0 to 2, must report the end.
  EXPECT_FALSE(source.Next(item, pool));
}

}  // namespace
}  // namespace kelvo_overlay
