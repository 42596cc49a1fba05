// A 16 x 4 YUY2 frame whose bytes count up, and the check of a level-1 mosaic over all of it:
// each 4 x 4 block takes the colour of its top-left pixel pair.
#ifndef KELVO_TESTS_ABI_PIXELATED_FRAME_H_
#define KELVO_TESTS_ABI_PIXELATED_FRAME_H_

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelvo_test {

inline std::vector<std::uint8_t> CountingFrame() {
  std::vector<std::uint8_t> frame(16 * 2 * 4);
  for (std::size_t i = 0; i < frame.size(); ++i) {
    frame[i] = static_cast<std::uint8_t>(i);
  }
  return frame;
}

inline void ExpectPixelated(const std::vector<std::uint8_t>& frame) {
  for (int y = 0; y < 4; ++y) {
    for (int block = 0; block < 4; ++block) {
      for (int pair = 0; pair < 2; ++pair) {
        const std::uint8_t* p = &frame[y * 32 + block * 8 + pair * 4];
        EXPECT_EQ(p[0], block * 8);
        EXPECT_EQ(p[1], block * 8 + 1);
        EXPECT_EQ(p[2], block * 8);
        EXPECT_EQ(p[3], block * 8 + 3);
      }
    }
  }
}

}  // namespace kelvo_test

#endif  // KELVO_TESTS_ABI_PIXELATED_FRAME_H_
