// kelvo-overlay --pip with a video file: the file's pictures, scaled into the rectangle over
// the pattern, and the rest of the frame as it is without them.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "child_process.h"
#include "media_file.h"
#include "temporary_folder.h"

namespace kelvo_overlay {
namespace {

using testing::ChildResult;
using Colour = std::array<std::uint8_t, 3>;  // Y, U, V

constexpr int kFrameWidth = 160;
constexpr int kFrameHeight = 96;
constexpr int kFrames = 3;
constexpr std::size_t kFrameBytes = std::size_t{kFrameWidth} * kFrameHeight * 2;

ChildResult RunTool(const std::vector<std::string>& arguments) {
  return testing::RunChild(KELVO_OVERLAY_PROGRAM, arguments);
}

// Y, U and V of pixel (x, y) of a packed YUY2 frame.
Colour PixelAt(const std::string& frame, int x, int y) {
  const std::size_t pair = static_cast<std::size_t>(y) * kFrameWidth * 2 + (x & ~1) * 2;
  const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(frame[at]); };
  return {byte(pair + (x & 1) * 2), byte(pair + 1), byte(pair + 3)};
}

TEST(KelvoOverlayPipFile, TheFilesPicturesAreScaledIntoTheRectangleAndNothingElseChanges) {
  testing::TemporaryFolder folder;
  ASSERT_TRUE(folder.made());
  // A 64 x 32 video of four flat quadrants, shown at twice its size from (16, 8).
  const std::array<Colour, 4> quadrants = {Colour{200, 90, 170}, Colour{60, 200, 100},
                                           Colour{120, 60, 60}, Colour{170, 150, 210}};
  testing::VideoDescription video;
  video.quadrants.assign(quadrants.begin(), quadrants.end());
  const std::string file = folder.PathOf("guest.mkv");
  testing::WriteMediaFile(file, video);
  constexpr int kLeft = 16;
  constexpr int kTop = 8;
  constexpr int kRight = 143;
  constexpr int kBottom = 71;
  const std::vector<std::string> base = {"--size", "160x96", "--frames", std::to_string(kFrames),
                                         "-o",     "-"};
  std::vector<std::string> with_pip = base;
  with_pip.insert(with_pip.end(), {"--pip", file + ",16,8,143,71"});
  const ChildResult plain = RunTool(base);
  const ChildResult result = RunTool(with_pip);
  ASSERT_EQ(plain.exit_status, 0) << plain.standard_error;
  ASSERT_EQ(result.exit_status, 0) << result.standard_error;
  ASSERT_EQ(plain.standard_output.size(), kFrames * kFrameBytes);
  ASSERT_EQ(result.standard_output.size(), kFrames * kFrameBytes);

  // Each scaled quadrant is 64 x 32; its pixels away from the quadrant's edges (where the
  // chroma conversions and the scaler's filter mix neighbours) hold the quadrant's colour.
  constexpr int kEdge = 8;
  constexpr int kTolerance = 2;
  for (int number = 0; number < kFrames; ++number) {
    SCOPED_TRACE(::testing::Message() << "frame " << number);
    const std::string frame = result.standard_output.substr(number * kFrameBytes, kFrameBytes);
    const std::string pattern = plain.standard_output.substr(number * kFrameBytes, kFrameBytes);
    int off_colour = 0;
    int changed_outside = 0;
    int changed_inside = 0;
    for (int y = 0; y < kFrameHeight; ++y) {
      for (int x = 0; x < kFrameWidth; ++x) {
        const Colour got = PixelAt(frame, x, y);
        const bool inside = x >= kLeft && x <= kRight && y >= kTop && y <= kBottom;
        if (!inside) {
          changed_outside += got != PixelAt(pattern, x, y) ? 1 : 0;
          continue;
        }
        changed_inside += got != PixelAt(pattern, x, y) ? 1 : 0;
        const int qx = (x - kLeft) % 64;
        const int qy = (y - kTop) % 32;
        if (qx < kEdge || qx >= 64 - kEdge || qy < kEdge || qy >= 32 - kEdge) {
          continue;
        }
        const Colour& want = quadrants[((y - kTop) / 32) * 2 + (x - kLeft) / 64];
        for (int c = 0; c < 3; ++c) {
          if (std::abs(got[c] - want[c]) > kTolerance && off_colour++ == 0) {
            ADD_FAILURE() << "pixel " << x << "," << y << " channel " << c << ": " << int{got[c]}
                          << ", expected " << int{want[c]};
          }
        }
      }
    }
    EXPECT_EQ(off_colour, 0);
    EXPECT_EQ(changed_outside, 0);
    // The pattern differs from the quadrants nearly everywhere in the rectangle.
    EXPECT_GT(changed_inside, 128 * 64 * 9 / 10);
  }
}

}  // namespace
}  // namespace kelvo_overlay
