#include "overlay_chain.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "tool_error.h"
#include "yuyv_blocks.h"
#include "yuyv_frame.h"

namespace kelvo_overlay {
namespace {

using testing::FirstUnevenBlock;
using testing::PixelArea;

OverlayRequest Mosaic(MosaicRequest mosaic) { return OverlayRequest{"--mosaic", mosaic}; }

YuyvFrame RandomFrame(FrameSize size) {
  YuyvFrame frame(size);
  std::mt19937 random(1234);
  for (std::size_t index = 0; index < frame.byte_count(); ++index) {
    frame.data()[index] = static_cast<std::uint8_t>(random());
  }
  return frame;
}

TEST(OverlayChain, DrawsEachMosaicInItsOwnRegionOnly) {
  const FrameSize size{48, 24};
  OverlayChain chain({Mosaic({0, 0, 15, 7, 1, -1}), Mosaic({24, 8, 47, 23, 2, 30})}, size);
  EXPECT_EQ(chain.size(), 2u);
  YuyvFrame frame = RandomFrame(size);
  const YuyvFrame original = frame;
  chain.Process(frame);
  EXPECT_EQ(FirstUnevenBlock(frame.data(), size.width, PixelArea{0, 0, 16, 8}, 4), "");
  EXPECT_EQ(FirstUnevenBlock(frame.data(), size.width, PixelArea{24, 8, 24, 16}, 8), "");
  EXPECT_NE(FirstUnevenBlock(original.data(), size.width, PixelArea{0, 0, 16, 8}, 4), "");
  // Outside both regions the frame is as it was.
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      const bool in_first = x < 16 && y < 8;
      const bool in_second = x >= 24 && y >= 8;
      if (in_first || in_second) {
        continue;
      }
      const auto index = static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.stride()) +
                         2 * static_cast<std::size_t>(x);
      ASSERT_EQ(frame.data()[index], original.data()[index]) << x << ", " << y;
      ASSERT_EQ(frame.data()[index + 1], original.data()[index + 1]) << x << ", " << y;
    }
  }
}

TEST(OverlayChain, RefusesARegionOutsideTheFrame) {
  for (const MosaicRequest mosaic :
       {MosaicRequest{64, 0, 70, 10, 1, -1}, MosaicRequest{0, 32, 10, 40, 1, -1}}) {
    try {
      OverlayChain chain({Mosaic(mosaic)}, FrameSize{64, 32});
      ADD_FAILURE() << "accepted a region at " << mosaic.left << ", " << mosaic.top;
    } catch (const ToolError& error) {
      EXPECT_EQ(error.exit_status(), kExitBadArgument);
      EXPECT_NE(std::string(error.what()).find("outside the 64x32 frame"), std::string::npos)
          << error.what();
    }
  }
}

TEST(OverlayChain, AcceptsARegionReachingPastTheFrame) {
  const FrameSize size{16, 8};
  OverlayChain chain({Mosaic({8, 4, 1000, 1000, 1, -1})}, size);
  YuyvFrame frame = RandomFrame(size);
  chain.Process(frame);
  EXPECT_EQ(FirstUnevenBlock(frame.data(), size.width, PixelArea{8, 4, 8, 4}, 4), "");
}

}  // namespace
}  // namespace kelvo_overlay
