// The logo shipped beside the library is the one tools/logo/ draws, and a plain 24-bit BMP.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "logo_picture.h"

namespace {

TEST(Logo, TheShippedFileIsTheDrawnOne) {
  std::ifstream file(KELVO_LOGO_FILE, std::ios::binary);
  ASSERT_TRUE(file.good()) << KELVO_LOGO_FILE;
  const std::vector<std::uint8_t> shipped((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
  EXPECT_EQ(shipped, kelvo_logo::MakeLogoBmp());
}

TEST(Logo, IsABottomUpTwentyFourBitBmp) {
  const std::vector<std::uint8_t> bmp = kelvo_logo::MakeLogoBmp();
  ASSERT_GE(bmp.size(), 54u);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  EXPECT_EQ(bmp[28], 24);  // bits per pixel
  EXPECT_EQ(bmp[30], 0);   // BI_RGB
  const std::uint32_t row = (kelvo_logo::kLogoWidth * 3 + 3) & ~3u;
  EXPECT_EQ(bmp.size(), 54u + row * kelvo_logo::kLogoHeight);
}

}  // namespace
