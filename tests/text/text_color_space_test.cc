// The text overlays in a colour space: text and box colours converted into it, no luma outside
// the range written, and the default conversion back when it is set to the default.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "kelvo/kelvo.h"
#include "support/color_patches.h"
#include "support/fake_text_canvas.h"
#include "text/text_overlay.h"

namespace kelvo::text {
namespace {

using kelvo::testing::FakeTextCanvasFactory;
using kelvo::testing::FormulaYuv;
using kelvo::testing::kColorSpaces;
using kelvo::testing::Rgb;

constexpr int kWidth = 320;
constexpr int kHeight = 64;
constexpr std::int32_t kStride = 2 * kWidth;
constexpr Rgb kRed{192, 16, 32};

// The (Y, U, V) of every macro-pixel the overlay changed in a mid-grey frame, with the text in
// red over an opaque black box.
std::set<std::vector<int>> DrawnColours(const KelvoColorSpace* space) {
  FakeTextCanvasFactory canvases;
  CKelvoOverlayText text;
  text.SetCanvasFactory(&canvases);
  text.SetFrameSize(kWidth, kHeight);
  if (space != nullptr) {
    KelvoColorSpace copy = *space;
    EXPECT_EQ(text.SetParam(PARAM_COLOR_SPACE, &copy), 0);
  }
  const std::int32_t color = kRed.r | kRed.g << 8 | kRed.b << 16;  // COLORREF
  OverlayLayout layout{1, FONT_SMALL, color, 0, 8, 8, ANCHOR_LEFT};
  EXPECT_EQ(text.SetParam(PARAM_LAYOUT, &layout), 0);
  std::int32_t endless = DURATION_ENDLESS;
  EXPECT_EQ(text.SetParam(PARAM_DURATION, &endless), 0);
  std::vector<std::uint8_t> frame(static_cast<std::size_t>(kStride) * kHeight);
  for (std::size_t i = 0; i < frame.size(); ++i) {
    frame[i] = i % 2 == 0 ? 126 : 128;
  }
  const std::vector<std::uint8_t> video = frame;
  EXPECT_EQ(text.Process(frame.data(), frame.data(), kStride, kStride), 0);
  std::set<std::vector<int>> colours;
  for (std::size_t i = 0; i < frame.size(); i += 4) {
    if (!std::equal(frame.begin() + static_cast<std::ptrdiff_t>(i),
                    frame.begin() + static_cast<std::ptrdiff_t>(i) + 4,
                    video.begin() + static_cast<std::ptrdiff_t>(i))) {
      colours.insert({frame[i], frame[i + 1], frame[i + 3]});
      colours.insert({frame[i + 2], frame[i + 1], frame[i + 3]});
    }
  }
  return colours;
}

bool Near(const std::vector<int>& drawn, const FormulaYuv& exact) {
  return std::abs(drawn[0] - exact.y) <= 1.0 && std::abs(drawn[1] - exact.u) <= 1.0 &&
         std::abs(drawn[2] - exact.v) <= 1.0;
}

// Whole pairs of text and whole pairs of box take the formula's colour of red and of black;
// pairs with one of each lie between them, so no luma leaves the limited range.
TEST(TextColorSpace, TextAndBoxTakeTheStandardsColours) {
  for (const auto& space : kColorSpaces) {
    const std::set<std::vector<int>> colours = DrawnColours(&space.record);
    const FormulaYuv red = FormulaYuv::Of(space, kRed);
    const FormulaYuv black = FormulaYuv::Of(space, Rgb{0, 0, 0});
    bool saw_red = false;
    bool saw_black = false;
    for (const std::vector<int>& colour : colours) {
      saw_red = saw_red || Near(colour, red);
      saw_black = saw_black || Near(colour, black);
      if (space.record.range == COLOR_RANGE_LIMITED) {
        EXPECT_GE(colour[0], 16) << space.name;
        EXPECT_LE(colour[0], 235) << space.name;
      }
    }
    EXPECT_TRUE(saw_red) << space.name;
    EXPECT_TRUE(saw_black) << space.name;
  }
  const KelvoColorSpace none{COLOR_MATRIX_DEFAULT, 0};
  EXPECT_EQ(DrawnColours(&none), DrawnColours(nullptr));
  EXPECT_EQ(DrawnColours(nullptr).count({0, 128, 128}), 1u);  // the default's black box
}

TEST(TextColorSpace, UnknownSpacesAreRefused) {
  CKelvoOverlayText text;
  KelvoColorSpace unknown{COLOR_MATRIX_BT709, 9};
  EXPECT_EQ(text.SetParam(PARAM_COLOR_SPACE, &unknown), RESULT_BAD_ARGUMENT);
  EXPECT_EQ(text.SetParam(PARAM_COLOR_SPACE, nullptr), RESULT_E_POINTER);
}

}  // namespace
}  // namespace kelvo::text
