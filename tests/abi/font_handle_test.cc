// Fonts for Linux hosts, through the exported helpers only.
#include <gtest/gtest.h>

#include <cstring>

#include "kelvo/kelvo.h"

namespace {

KelvoLogFont DejaVu(std::int32_t height) {
  KelvoLogFont description{};
  description.lfHeight = height;
  description.lfWeight = 700;
  description.lfCharSet = KELVO_DEFAULT_CHARSET;
  const char16_t face[] = u"DejaVu Sans";
  // The bound counts the terminating zero, so 12 units are copied for the 11 letters; the rest of
  // the name stays zero from the initializer.
  for (std::size_t i = 0; i < sizeof face / sizeof face[0]; ++i) {
    description.lfFaceName[i] = face[i];
  }
  return description;
}

TEST(HostFonts, AreMadeReadBackAndDeleted) {
  const KelvoLogFont description = DejaVu(-12);
  KelvoFontHandle font = KelvoCreateFont(&description);
  ASSERT_NE(nullptr, font);
  KelvoLogFont read{};
  // The call returns the number of bytes written: 28 for the numeric fields plus 32 UTF-16 units
  // of face name, 92 in all.
  EXPECT_EQ(92, KelvoGetFontDescription(font, &read));
  EXPECT_EQ(0, std::memcmp(&description, &read, sizeof read));
  EXPECT_EQ(0, KelvoGetFontDescription(font, nullptr));
  EXPECT_EQ(nullptr, KelvoCreateFont(nullptr));
  KelvoDeleteFont(font);
  KelvoDeleteFont(nullptr);
}

TEST(HostFonts, ADeletedOrForeignHandleIsRefusedNotRead) {
  const KelvoLogFont description = DejaVu(20);
  KelvoFontHandle font = KelvoCreateFont(&description);
  ASSERT_NE(nullptr, font);
  KelvoDeleteFont(font);
  KelvoLogFont read{};
  EXPECT_EQ(0, KelvoGetFontDescription(font, &read));
  KelvoLogFont not_a_font{};
  // The address of an ordinary struct stands in for a handle the library did not create; it must
  // be refused with 0.
  EXPECT_EQ(0, KelvoGetFontDescription(reinterpret_cast<KelvoFontHandle>(&not_a_font), &read));
  KelvoDeleteFont(font);  // deleting again does nothing
}

}  // namespace
