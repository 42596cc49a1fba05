// Colour spaces through the picture paths: PNG patches through the image overlay against each
// standard's formula, in-range colours kept in range, and the same pixels through the picture
// conversion and the BGRA video intake giving the same bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/color_space.h"
#include "kelvo/kelvo.h"
#include "picture/picture_conversion.h"
#include "picture/picture_layer.h"
#include "support/color_patches.h"
#include "support/image_overlay_frame.h"
#include "support/picture_files.h"
#include "video/bgra_intake.h"

namespace kelvo {
namespace {

using kelvo_test::TestPicture;
using testing::ColorPatches;
using testing::FormulaYuv;
using testing::kColorSpaces;
using testing::kPatchColors;
using testing::PatchCentre;

constexpr int kFrameWidth = 96;
constexpr int kFrameHeight = 16;
constexpr std::int32_t kStride = 2 * kFrameWidth;

std::vector<std::uint8_t> DrawPicture(const TestPicture& picture, const KelvoColorSpace* space,
                                      std::uint8_t video_luma = 16) {
  return testing::ImageOverlayFrame(picture, space, kFrameWidth, kFrameHeight, video_luma);
}

// Each patch comes out as the standard's formula gives it, within 1, for every matrix and
// range; set back to the default, the overlay converts as it always has.
TEST(ColorSpacePictures, PatchesGiveTheStandardsFormulaWithinOne) {
  const TestPicture patches = ColorPatches();
  for (const auto& space : kColorSpaces) {
    const std::vector<std::uint8_t> frame = DrawPicture(patches, &space.record);
    for (std::size_t i = 0; i < std::size(kPatchColors); ++i) {
      const auto [x, y] = PatchCentre(i);
      const std::uint8_t* pair = &frame[static_cast<std::size_t>(y * kStride + 2 * x)];
      const FormulaYuv exact = FormulaYuv::Of(space, kPatchColors[i]);
      EXPECT_LE(std::abs(pair[0] - exact.y), 1.0) << space.name << " patch " << i;
      EXPECT_LE(std::abs(pair[2] - exact.y), 1.0) << space.name << " patch " << i;
      EXPECT_LE(std::abs(pair[1] - exact.u), 1.0) << space.name << " patch " << i;
      EXPECT_LE(std::abs(pair[3] - exact.v), 1.0) << space.name << " patch " << i;
    }
  }
  const KelvoColorSpace none{COLOR_MATRIX_DEFAULT, 0};
  EXPECT_EQ(DrawPicture(patches, &none), DrawPicture(patches, nullptr));
}

// A picture of random colours over limited-range video, in each limited space: no luma below
// 16 or above 235 anywhere in the frame, and no chroma outside 16 to 240.
TEST(ColorSpacePictures, LimitedRangeKeepsEveryByteInRange) {
  TestPicture noise = kelvo_test::PatternPicture(80, 12, false);
  std::mt19937 random(3);
  for (std::uint8_t& byte : noise.bgra) {
    byte = static_cast<std::uint8_t>(random());
  }
  for (std::size_t i = 3; i < noise.bgra.size(); i += 4) {
    noise.bgra[i] = 255;
  }
  for (const auto& space : kColorSpaces) {
    if (space.record.range != COLOR_RANGE_LIMITED) {
      continue;
    }
    for (const std::uint8_t video : {std::uint8_t{16}, std::uint8_t{235}}) {
      const std::vector<std::uint8_t> frame = DrawPicture(noise, &space.record, video);
      for (std::size_t i = 0; i < frame.size(); ++i) {
        const bool luma = i % 2 == 0;
        ASSERT_GE(frame[i], 16) << space.name << " byte " << i;
        ASSERT_LE(frame[i], luma ? 235 : 240) << space.name << " byte " << i;
      }
    }
  }
}

// The picture conversion of opaque pixels and the BGRA video intake write the same Y U Y V
// bytes in every colour space, for any width.
TEST(ColorSpacePictures, PicturesAndBgraVideoGiveTheSameBytes) {
  std::mt19937 random(21);
  for (const auto& space : kColorSpaces) {
    const YuvConstants constants = MakeYuvConstants(space.record.matrix, space.record.range);
    for (int width = 2; width <= 40; width += 2) {
      constexpr int kHeight = 3;
      std::vector<std::uint8_t> bgra(static_cast<std::size_t>(4 * width * kHeight));
      for (std::size_t i = 0; i < bgra.size(); ++i) {
        bgra[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>(random());
      }
      picture::PictureLayer layer;
      ASSERT_TRUE(layer.Allocate(width, kHeight));
      picture::ConvertPictureWith(picture::BestPictureRowConverter(), constants,
                                  {bgra.data(), 4 * width, width, kHeight}, 256, layer);
      std::vector<std::uint8_t> video(static_cast<std::size_t>(2 * width * kHeight));
      video::ConvertBgraToYuy2(constants, bgra.data(), 4 * width, width, kHeight, video.data(),
                               2 * width);
      ASSERT_EQ(std::vector<std::uint8_t>(layer.values(), layer.values() + video.size()), video)
          << space.name << " width " << width;
    }
  }
}

}  // namespace
}  // namespace kelvo
