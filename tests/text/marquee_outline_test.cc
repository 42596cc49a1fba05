/*
 * Checks the tracing of an outline around text in a 3-byte-a-pixel mask. Masks are drawn as
 * strings, turned into padded bytes, traced, and turned back into strings, so the expected shapes
 * can be read directly.
 */
#include "text/marquee_outline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::text {
namespace {

// A mask from rows of '#' (text) and '.', 3 bytes a pixel, rows padded to 4 bytes.
struct Mask {
  // Needs at least one row, and rows as long as the first. The members are initialised in the
  // order they are declared, so width and height must stay ahead of stride, and stride ahead of
  // bytes. Five pixels take 15 bytes, padded to 16.
  explicit Mask(const std::vector<std::string>& rows)
      : width(static_cast<std::int32_t>(rows[0].size())),
        height(static_cast<std::int32_t>(rows.size())),
        stride((3 * width + 3) & ~3),
        bytes(static_cast<std::size_t>(stride * height), 0) {
    for (std::int32_t i = 0; i < height; ++i) {
      for (std::int32_t j = 0; j < width; ++j) {
        if (rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] == '#') {
          bytes[static_cast<std::size_t>(i * stride + 3 * j)] = 0xFF;
        }
      }
    }
  }
  std::vector<std::string> Outline(std::int32_t radius) const {
    // The filler is neither 0 nor 0xFF, so a pixel the trace leaves unwritten fails the check
    // below.
    std::vector<std::uint8_t> outline(bytes.size(), 0x5A);
    TraceOutline(bytes.data(), outline.data(), width, height, stride, radius);
    std::vector<std::string> rows;
    for (std::int32_t i = 0; i < height; ++i) {
      std::string row;
      for (std::int32_t j = 0; j < width; ++j) {
        const std::uint8_t* p = &outline[static_cast<std::size_t>(i * stride + 3 * j)];
        EXPECT_TRUE((p[0] == 0 && p[1] == 0 && p[2] == 0) ||
                    (p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF));
        row += p[0] != 0 ? 'o' : '.';
      }
      rows.push_back(row);
    }
    return rows;
  }

  std::int32_t width;
  std::int32_t height;
  std::int32_t stride;
  std::vector<std::uint8_t> bytes;
};

TEST(MarqueeOutline, TracesADiscAroundEachTextPixel) {
  const Mask mask({".....", ".....", "..#..", ".....", "....."});
  // A pixel is outline if its squared distance is at most the squared radius. The diagonal
  // neighbour, at 1 + 1 = 2, is outside radius 1 but inside radius 2; a step of (2, 1), at 5, is
  // outside both.
  EXPECT_EQ(mask.Outline(1),
            (std::vector<std::string>{".....", "..o..", ".o.o.", "..o..", "....."}));
  EXPECT_EQ(mask.Outline(2),
            (std::vector<std::string>{"..o..", ".ooo.", "oo.oo", ".ooo.", "..o.."}));
}

TEST(MarqueeOutline, TextIsNeverOutlineAndNoRadiusOrANegativeOneTracesNothing) {
  const Mask mask({"##..", "##..", "...."});
  EXPECT_EQ(mask.Outline(1), (std::vector<std::string>{"..o.", "..o.", "oo.."}));
  EXPECT_EQ(mask.Outline(0), (std::vector<std::string>{"....", "....", "...."}));
  EXPECT_EQ(mask.Outline(-3), (std::vector<std::string>{"....", "....", "...."}));
}

TEST(MarqueeOutline, AHugeRadiusReachesTheWholeMask) {
  const Mask mask({"#....", ".....", "....."});
  const auto everything = std::vector<std::string>{".oooo", "ooooo", "ooooo"};
  EXPECT_EQ(mask.Outline(8), everything);
  // Squaring this radius, or adding it to a position, would overflow 32 bits; the result must
  // still equal that of radius 8.
  EXPECT_EQ(mask.Outline(2147483647), everything);
}

}  // namespace
}  // namespace kelvo::text
