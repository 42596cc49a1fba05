/*
 * Checks the arithmetic that sizes a one-line text mask and places it on a frame, without drawing
 * anything. SingleLineGeometry turns a text extent into a mask width, height and margin, or into
 * no value when the mask would be too large. PlaceMask then takes a position, an anchor and that
 * geometry, and yields the visible part; it may widen the geometry it is given, so the tests hand
 * it a copy and check both results. A placement ends in one of three ways: filled in, cleared to
 * zero when nothing can be shown, or left as it was when the frame has no size.
 */
#include "text/mask_placement.h"

#include <gtest/gtest.h>

#include <climits>

#include "kelvo/codes.h"

namespace kelvo::text {
namespace {

TEST(SingleLineGeometry, WidthIsAMultipleOfFourWithTheTextCentred) {
  const std::int32_t widths[] = {12, 12, 12, 16, 16, 16, 16, 20, 20};
  const std::int32_t margins[] = {6, 5, 5, 6, 6, 5, 5, 6, 6};
  // Nine extents in a row cover two full steps of the rounding. The tabled values fit cx + 10
  // rounded up to a multiple of four, with half of what remains, rounded down, as margin: cx 3
  // gives 16 and (16 - 3) / 2 = 6.
  for (std::int32_t cx = 0; cx <= 8; ++cx) {
    const auto geometry = SingleLineGeometry({cx, 22});
    ASSERT_TRUE(geometry.has_value());
    EXPECT_EQ(widths[cx], geometry->width) << "cx " << cx;
    EXPECT_EQ(margins[cx], geometry->margin) << "cx " << cx;
    EXPECT_EQ(24, geometry->height);
  }
}

TEST(SingleLineGeometry, RefusesExtentsWhoseMaskCannotBeHeld) {
  EXPECT_FALSE(SingleLineGeometry({-1, 10}).has_value());
  EXPECT_FALSE(SingleLineGeometry({10, -1}).has_value());
  // Extents this close to the 32-bit limit would overflow once margins are added, so they have to
  // be refused rather than wrap to a small size.
  EXPECT_FALSE(SingleLineGeometry({INT32_MAX, 10}).has_value());
  EXPECT_FALSE(SingleLineGeometry({10, INT32_MAX}).has_value());
  EXPECT_FALSE(SingleLineGeometry({1 << 20, 1 << 16}).has_value());
  EXPECT_FALSE(SingleLineGeometry({kMaxMaskSide, 10}).has_value());
  // The mask is two rows higher than its text, as 22 gave 24 above, so an extent of the maximum
  // less 2 just fits and one row more does not.
  EXPECT_FALSE(SingleLineGeometry({10, kMaxMaskHeight - 1}).has_value());
  EXPECT_TRUE(SingleLineGeometry({10, kMaxMaskHeight - 2}).has_value());
  // Each side within its bound, but the pixels beyond theirs.
  EXPECT_FALSE(SingleLineGeometry({kMaxMaskSide - 16, 1023}).has_value());
  // An extent of 1022 makes 1024 rows and fits, while 1023 makes 1025 and exceeds the pixel limit.
  // The product below is taken in 64 bits and counts the whole stride, padding included.
  const auto widest = SingleLineGeometry({kMaxMaskSide - 16, 1022});
  ASSERT_TRUE(widest.has_value());
  EXPECT_LE(static_cast<std::int64_t>(platform::MaskStride(widest->width)) * 8 * widest->height,
            kMaxMaskPixels);
}

// One row of the table: what goes into PlaceMask, then what must come out. Geometry stands on both
// sides because a mask cut at the left may have to grow.
struct PlacementCase {
  const char* name = nullptr;
  PlacementInput input;
  MaskGeometry geometry;
  Placement expected;
  MaskGeometry expected_geometry;
};

constexpr std::uint32_t kWidth = 640;
constexpr std::uint32_t kHeight = 480;

// In the second case, the right anchor at 50 puts a mask of 100 at column -50. The 50 hidden
// columns are not a multiple of 8, so 6 are added on the left: source 56, width 106, margin 12,
// and each glyph stays on its frame column. Of the 50 columns left, 48 are shown, the next lower
// multiple of four.
const PlacementCase kPlacementCases[] = {
    {"left at an odd column starts one column left",
     {kWidth, kHeight, 101, 10, ANCHOR_LEFT, 0},
     {100, 20, 6},
     {1, 100, 10, 0, 0, 100, 20},
     {100, 20, 6}},
    {"right anchor cut at the left edge grows the mask to a byte boundary",
     {kWidth, kHeight, 50, 0, ANCHOR_RIGHT, 0},
     {100, 20, 6},
     {1, 0, 0, 56, 0, 48, 20},
     {106, 20, 12}},
    {"centre anchor",
     {kWidth, kHeight, 320, 5, ANCHOR_CENTER, 0},
     {100, 20, 6},
     {1, 270, 5, 0, 0, 100, 20},
     {100, 20, 6}},
    {"cut at the right edge",
     {kWidth, kHeight, 600, 0, ANCHOR_LEFT, 0},
     {100, 20, 6},
     {1, 600, 0, 0, 0, 40, 20},
     {100, 20, 6}},
    {"cut at the right edge to a multiple of four",
     {kWidth, kHeight, 602, 0, ANCHOR_LEFT, 0},
     {100, 20, 6},
     {1, 602, 0, 0, 0, 36, 20},
     {100, 20, 6}},
    {"cut at the bottom edge",
     {kWidth, kHeight, 0, 470, ANCHOR_LEFT, 0},
     {100, 20, 6},
     {1, 0, 470, 0, 0, 100, 10},
     {100, 20, 6}},
    {"cut at the top edge",
     {kWidth, kHeight, 0, -5, ANCHOR_LEFT, 0},
     {100, 20, 6},
     {1, 0, 0, 0, 5, 100, 15},
     {100, 20, 6}},
    {"top row on the last frame row shows one row",
     {kWidth, kHeight, 0, 479, ANCHOR_LEFT, 0},
     {100, 20, 6},
     {1, 0, 479, 0, 0, 100, 1},
     {100, 20, 6}},
    {"bottom row on the first frame row shows one row",
     {kWidth, kHeight, 0, -19, ANCHOR_LEFT, 0},
     {100, 20, 6},
     {1, 0, 0, 0, 19, 100, 1},
     {100, 20, 6}},
    {"two columns hidden on the left: 6 columns more",
     {kWidth, kHeight, -2, 0, ANCHOR_LEFT, 0},
     {100, 20, 6},
     {1, 0, 0, 8, 0, 96, 20},
     {106, 20, 12}},
    {"four columns hidden on the left: 4 columns more",
     {kWidth, kHeight, -4, 0, ANCHOR_LEFT, 0},
     {100, 20, 6},
     {1, 0, 0, 8, 0, 96, 20},
     {104, 20, 10}},
    {"six columns hidden on the left: 2 columns more",
     {kWidth, kHeight, -6, 0, ANCHOR_LEFT, 0},
     {100, 20, 6},
     {1, 0, 0, 8, 0, 92, 20},
     {102, 20, 8}},
    {"odd mask width of the held mask is kept, then cut to a multiple of four",
     {kWidth, kHeight, 0, 0, ANCHOR_LEFT, 13},
     {13, 20, 6},
     {1, 0, 0, 0, 0, 12, 20},
     {13, 20, 6}},
    {"odd frame width cuts the odd column",
     {641, kHeight, 0, 0, ANCHOR_LEFT, 0},
     {700, 20, 6},
     {1, 0, 0, 0, 0, 640, 20},
     {700, 20, 6}},
    {"odd frame width with three columns over a multiple of four adds one",
     {643, kHeight, 0, 0, ANCHOR_LEFT, 643},
     {700, 20, 6},
     {1, 0, 0, 0, 0, 644, 20},
     {701, 20, 6}},
};

TEST(PlaceMask, PlacesClipsAndAlignsAsTabled) {
  for (const PlacementCase& c : kPlacementCases) {
    MaskGeometry geometry = c.geometry;
    // The six values after the first start at 9, which no expected placement holds, so a field
    // that PlaceMask failed to write would show.
    Placement placement{1, 9, 9, 9, 9, 9, 9};
    PlaceMask(c.input, &geometry, &placement);
    const Placement& e = c.expected;
    EXPECT_EQ(e.placed, placement.placed) << c.name;
    EXPECT_EQ(e.target_x, placement.target_x) << c.name;
    EXPECT_EQ(e.target_y, placement.target_y) << c.name;
    EXPECT_EQ(e.source_x, placement.source_x) << c.name;
    EXPECT_EQ(e.source_y, placement.source_y) << c.name;
    EXPECT_EQ(e.visible_width, placement.visible_width) << c.name;
    EXPECT_EQ(e.visible_height, placement.visible_height) << c.name;
    EXPECT_EQ(c.expected_geometry.width, geometry.width) << c.name;
    EXPECT_EQ(c.expected_geometry.height, geometry.height) << c.name;
    EXPECT_EQ(c.expected_geometry.margin, geometry.margin) << c.name;
    // An even target starts on a whole pixel pair, a source divisible by 8 starts on a whole mask
    // byte, and a width divisible by 4 is what the row kernels draw.
    EXPECT_EQ(0, placement.target_x % 2) << c.name;
    EXPECT_EQ(0, placement.source_x % 8) << c.name;
    EXPECT_EQ(0, placement.visible_width % 4) << c.name;
  }
}

TEST(PlaceMask, ClearsThePlacementWhenNothingIsVisible) {
  struct Case {
    const char* name = nullptr;
    PlacementInput input;
    MaskGeometry geometry;
  };
  // Some of these masks do overlap the frame: at -100 a mask of 101 still has one column inside.
  // Anything under four columns rounds down to none, as with 640 - 638 = 2. The extreme positions
  // would overflow if the mask's size were added or subtracted in 32 bits.
  const Case cases[] = {
      {"left edge on the last column", {641, kHeight, 640, 0, ANCHOR_LEFT, 0}, {100, 20, 6}},
      {"right edge on the first column", {kWidth, kHeight, -100, 0, ANCHOR_LEFT, 0}, {101, 20, 6}},
      {"right anchor at column 1", {kWidth, kHeight, 1, 0, ANCHOR_RIGHT, 0}, {100, 20, 6}},
      {"below the frame", {kWidth, kHeight, 0, 480, ANCHOR_LEFT, 0}, {100, 20, 6}},
      {"above the frame", {kWidth, kHeight, 0, -20, ANCHOR_LEFT, 0}, {100, 20, 6}},
      {"unknown anchor", {kWidth, kHeight, 0, 0, 0, 0}, {100, 20, 6}},
      {"two columns left over", {kWidth, kHeight, 638, 0, ANCHOR_LEFT, 0}, {100, 20, 6}},
      {"one odd column left over", {641, kHeight, 638, 0, ANCHOR_LEFT, 0}, {100, 20, 6}},
      {"largest column", {kWidth, kHeight, INT32_MAX, 0, ANCHOR_LEFT, 0}, {100, 20, 6}},
      {"smallest column", {kWidth, kHeight, INT32_MIN, 0, ANCHOR_RIGHT, 0}, {100, 20, 6}},
      {"largest row", {kWidth, kHeight, 0, INT32_MAX, ANCHOR_CENTER, 0}, {100, 20, 6}},
      {"smallest row", {kWidth, kHeight, 0, INT32_MIN, ANCHOR_LEFT, 0}, {100, 20, 6}},
  };
  for (const Case& c : cases) {
    MaskGeometry geometry = c.geometry;
    Placement placement{1, 2, 2, 8, 2, 4, 2};
    PlaceMask(c.input, &geometry, &placement);
    EXPECT_EQ(0, placement.placed) << c.name;
    EXPECT_EQ(0, placement.target_x) << c.name;
    EXPECT_EQ(0, placement.target_y) << c.name;
    EXPECT_EQ(0, placement.source_x) << c.name;
    EXPECT_EQ(0, placement.source_y) << c.name;
    EXPECT_EQ(0, placement.visible_width) << c.name;
    EXPECT_EQ(0, placement.visible_height) << c.name;
    // The mask must not have grown for a placement that came to nothing: 100 hidden columns would
    // otherwise have widened the mask of 101 by 4.
    EXPECT_EQ(c.geometry.width, geometry.width) << c.name;
    EXPECT_EQ(c.geometry.margin, geometry.margin) << c.name;
  }
}

TEST(PlaceMask, ChangesNothingWithoutAFrameSize) {
  // The third input has an unknown anchor too, which by itself would clear the placement. That it
  // stays unchanged means the frame size is tested before the anchor.
  for (const PlacementInput input :
       {PlacementInput{0, 0, 0, 0, ANCHOR_LEFT, 0}, PlacementInput{640, 0, 0, 0, ANCHOR_LEFT, 0},
        PlacementInput{0, 480, 0, 0, 0, 0}}) {
    MaskGeometry geometry{100, 20, 6};
    // Different values in all fields, so that two swapped fields would be noticed as well as a
    // cleared one.
    Placement placement{1, 2, 4, 8, 16, 32, 64};
    PlaceMask(input, &geometry, &placement);
    EXPECT_EQ(1, placement.placed);
    EXPECT_EQ(2, placement.target_x);
    EXPECT_EQ(4, placement.target_y);
    EXPECT_EQ(8, placement.source_x);
    EXPECT_EQ(16, placement.source_y);
    EXPECT_EQ(32, placement.visible_width);
    EXPECT_EQ(64, placement.visible_height);
    EXPECT_EQ(100, geometry.width);
    EXPECT_EQ(6, geometry.margin);
  }
}

}  // namespace
}  // namespace kelvo::text
