// The colour spaces with their standards' formulas in real numbers, and a picture of the
// patches the colour tests convert: dark grey, mid grey, light grey, red and blue.
#ifndef KELVO_TESTS_SUPPORT_COLOR_PATCHES_H_
#define KELVO_TESTS_SUPPORT_COLOR_PATCHES_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "kelvo/color_space.h"
#include "support/picture_files.h"

namespace kelvo::testing {

struct SpaceUnderTest {
  KelvoColorSpace record;
  double red;   // Kr
  double blue;  // Kb
  const char* name;
};

inline constexpr std::array<SpaceUnderTest, 6> kColorSpaces = {{
    {{COLOR_MATRIX_BT601, COLOR_RANGE_LIMITED}, 0.299, 0.114, "BT.601 limited"},
    {{COLOR_MATRIX_BT601, COLOR_RANGE_FULL}, 0.299, 0.114, "BT.601 full"},
    {{COLOR_MATRIX_BT709, COLOR_RANGE_LIMITED}, 0.2126, 0.0722, "BT.709 limited"},
    {{COLOR_MATRIX_BT709, COLOR_RANGE_FULL}, 0.2126, 0.0722, "BT.709 full"},
    {{COLOR_MATRIX_BT2020_NCL, COLOR_RANGE_LIMITED}, 0.2627, 0.0593, "BT.2020 limited"},
    {{COLOR_MATRIX_BT2020_NCL, COLOR_RANGE_FULL}, 0.2627, 0.0593, "BT.2020 full"},
}};

struct Rgb {
  int r;
  int g;
  int b;
};

inline constexpr std::array<Rgb, 5> kPatchColors = {
    {{16, 16, 16}, {128, 128, 128}, {235, 235, 235}, {192, 16, 32}, {0, 0, 255}}};

// Y, U and V by the standard's own formula.
struct FormulaYuv {
  double y;
  double u;
  double v;

  static FormulaYuv Of(const SpaceUnderTest& space, Rgb c) {
    const bool limited = space.record.range == COLOR_RANGE_LIMITED;
    const double y = space.red * c.r + (1 - space.red - space.blue) * c.g + space.blue * c.b;
    const double luma_span = limited ? 219.0 / 255.0 : 1.0;
    const double chroma_span = limited ? 224.0 / 255.0 : 1.0;
    return {(limited ? 16.0 : 0.0) + y * luma_span,
            128.0 + (c.b - y) / (2 * (1 - space.blue)) * chroma_span,
            128.0 + (c.r - y) / (2 * (1 - space.red)) * chroma_span};
  }
};

inline constexpr int kPatchWidth = 16;
inline constexpr int kPatchHeight = 8;

// The patches side by side, opaque, each kPatchWidth x kPatchHeight.
inline kelvo_test::TestPicture ColorPatches() {
  kelvo_test::TestPicture picture = kelvo_test::SolidPicture(
      kPatchWidth * static_cast<int>(kPatchColors.size()), kPatchHeight, 0, 0, 0, 255);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const Rgb c = kPatchColors[static_cast<std::size_t>(x / kPatchWidth)];
      std::uint8_t* p = &picture.bgra[static_cast<std::size_t>((y * picture.width + x) * 4)];
      p[0] = static_cast<std::uint8_t>(c.b);
      p[1] = static_cast<std::uint8_t>(c.g);
      p[2] = static_cast<std::uint8_t>(c.r);
    }
  }
  return picture;
}

// An even column and a row inside patch i, away from its edges.
inline std::pair<int, int> PatchCentre(std::size_t i) {
  return {static_cast<int>(i) * kPatchWidth + kPatchWidth / 2, kPatchHeight / 2};
}

}  // namespace kelvo::testing

#endif  // KELVO_TESTS_SUPPORT_COLOR_PATCHES_H_
