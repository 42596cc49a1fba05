/*
 * Checks PlaceLayer, which works out from a frame size, a picture size, a position and an anchor
 * which part of the picture shows and where it goes. A table of requests is compared with whole
 * results, and a second test covers a frame side of 0, where the earlier placement must stay.
 * Columns are handled in pairs, so horizontal results come out even, while rows may be odd.
 */
#include "picture/layer_placement.h"

#include <gtest/gtest.h>

#include <utility>

#include "kelvo/codes.h"

namespace kelvo::picture {
namespace {

struct PlacementCase {
  const char* name = "";
  // Frame width and height, picture width and height, x, y, anchor. An x of -51 goes down to -52,
  // so 52 columns are cut and 148 of 200 stay.
  PlacementRequest request{};
  LayerPlacement expected;
};

// The anchor tells which picture column x stands for: at width 100, centre turns 320 into 270 and
// right turns 400 into 300. Width 102 also gives 270, as if its half were 50, not 51.
constexpr std::int32_t kLeft = ANCHOR_LEFT;
constexpr std::int32_t kCentre = ANCHOR_CENTER;
constexpr std::int32_t kRight = ANCHOR_RIGHT;

// Frame 640 x 480 unless stated; members: placed, target x, y, source x, y, visible w, h.
const PlacementCase kCases[] = {
    {"inside, odd x rounded down",
     {640, 480, 200, 100, 101, 50, kLeft},
     {1, 100, 50, 0, 0, 200, 100}},
    {"cut at the left", {640, 480, 200, 100, -51, 50, kLeft}, {1, 0, 50, 52, 0, 148, 100}},
    {"cut at the right", {640, 480, 200, 100, 600, 50, kLeft}, {1, 600, 50, 0, 0, 40, 100}},
    {"four columns left", {640, 480, 200, 100, 637, 50, kLeft}, {1, 636, 50, 0, 0, 4, 100}},
    {"two columns are too few", {640, 480, 200, 100, 638, 50, kLeft}, {}},
    {"one row at the top", {640, 480, 200, 100, 0, -99, kLeft}, {1, 0, 0, 0, 99, 200, 1}},
    {"above the frame", {640, 480, 200, 100, 0, -100, kLeft}, {}},
    {"one row at the bottom", {640, 480, 200, 100, 0, 479, kLeft}, {1, 0, 479, 0, 0, 200, 1}},
    {"below the frame", {640, 480, 200, 100, 0, 480, kLeft}, {}},
    {"centre, w 100", {640, 480, 100, 10, 320, 0, kCentre}, {1, 270, 0, 0, 0, 100, 10}},
    {"centre, w 102", {640, 480, 102, 10, 320, 0, kCentre}, {1, 270, 0, 0, 0, 102, 10}},
    {"right: x one past the edge", {640, 480, 100, 10, 400, 0, kRight}, {1, 300, 0, 0, 0, 100, 10}},
    {"unknown anchor", {640, 480, 100, 10, 400, 0, 0x20000004}, {}},
    {"anchor 0 is not an anchor", {640, 480, 100, 10, 400, 0, 0}, {}},
    {"wider than the frame", {64, 48, 200, 100, -10, -10, kLeft}, {1, 0, 0, 10, 10, 64, 48}},
    {"odd frame width ends on a pair", {65, 48, 200, 10, 0, 0, kLeft}, {1, 0, 0, 0, 0, 64, 10}},
    {"narrow picture kept whole", {640, 480, 2, 2, 10, 10, kLeft}, {1, 10, 10, 0, 0, 2, 2}},
    {"narrow picture at the last pair", {640, 480, 2, 2, 638, 10, kLeft}, {1, 638, 10, 0, 0, 2, 2}},
    {"two of four columns", {640, 480, 4, 2, 638, 10, kLeft}, {}},
    {"far coordinates do not wrap", {640, 480, 200, 100, 2147483647, -2147483647 - 1, kLeft}, {}},
    {"far left", {640, 480, 200, 100, -2147483647 - 1, 0, kRight}, {}},
    {"negative frame", {-640, 480, 200, 100, 0, 0, kLeft}, {}},
    {"empty picture", {640, 480, 0, 100, 10, 10, kLeft}, {}},
};

TEST(PlaceLayer, PlacesEveryCaseOfTheTable) {
  for (const PlacementCase& c : kCases) {
    // Starts out placed and full of nines, so a row expecting {} passes only if the old result is
    // cleared.
    LayerPlacement placement{1, 9, 9, 9, 9, 9, 9};
    PlaceLayer(c.request, placement);
    EXPECT_EQ(placement, c.expected) << c.name;
  }
}

TEST(PlaceLayer, FrameOfNoSizeKeepsThePreviousPlacement) {
  const LayerPlacement before{1, 100, 50, 0, 0, 200, 100};
  for (const auto& [width, height] : {std::pair{0, 0}, std::pair{640, 0}, std::pair{0, 480}}) {
    LayerPlacement placement = before;
    PlaceLayer({width, height, 200, 100, 400, 300, ANCHOR_LEFT}, placement);
    EXPECT_EQ(placement, before) << width << "x" << height;
  }
}

}  // namespace
}  // namespace kelvo::picture
