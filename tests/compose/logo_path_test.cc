/*
 * Checks that FormLogoPath joins a folder and the logo's file name in a fixed buffer, and that a
 * folder which is too long, empty or malformed yields an empty path along with a false flag.
 */
#include "compose/logo_path.h"

#include <gtest/gtest.h>

#include <string>

#include "support/wide_text.h"

namespace kelvo {
namespace {

using testing::WideString;

// The buffer starts uninitialised and is read back whatever the flag says, so FormLogoPath has to
// terminate it on failure too.
WideString Formed(const platform::PathChar* folder, bool* fits) {
  KelvoWideChar path[kLogoPathCapacity];
  *fits = FormLogoPath(folder, path);
  return WideString(path);
}

#if defined(_WIN32)
#define KELVO_PATH(text) L##text
#else
#define KELVO_PATH(text) text
#endif

TEST(LogoPath, IsTheFolderFollowedByTheLogoName) {
  bool fits = false;
  EXPECT_EQ(Formed(KELVO_PATH("C:\\Host\\Plugins\\"), &fits),
            WideString(KELVO_WIDE("C:\\Host\\Plugins\\QuenloLogo.bmp")));
  EXPECT_TRUE(fits);
}

TEST(LogoPath, AFolderTooLongForTheBufferLeavesTheLogoOut) {
  // 245 characters and the 14 of the name fill 259 units: the longest that fits.
  const std::basic_string<platform::PathChar> longest(245, KELVO_PATH('d'));
  bool fits = false;
  EXPECT_EQ(Formed(longest.c_str(), &fits).size(), 259u);
  EXPECT_TRUE(fits);
  // One character more makes 246 + 14 = 260 units, and the path comes back empty rather than cut
  // short.
  const std::basic_string<platform::PathChar> too_long(246, KELVO_PATH('d'));
  EXPECT_EQ(Formed(too_long.c_str(), &fits), WideString());
  EXPECT_FALSE(fits);
  EXPECT_EQ(Formed(KELVO_PATH(""), &fits), WideString());
  EXPECT_FALSE(fits);
}

#if !defined(_WIN32)
TEST(LogoPath, DecodesTheUtf8FolderToUtf16) {
  bool fits = false;
  // "é" (2 bytes) and U+1F600 (4 bytes, a surrogate pair in UTF-16).
  const WideString formed = Formed("/opt/caf\xC3\xA9/\xF0\x9F\x98\x80/", &fits);
  EXPECT_TRUE(fits);
  EXPECT_EQ(formed, WideString(u"/opt/caf\u00E9/\U0001F600/QuenloLogo.bmp"));
  // In turn: a lead byte without its continuation, an overlong slash, an encoded surrogate, and a
  // byte that UTF-8 never uses.
  for (const char* malformed : {"/opt/\xC3/", "/opt/\xC0\xAF/", "/opt/\xED\xA0\x80/", "/\xFF/"}) {
    EXPECT_EQ(Formed(malformed, &fits), WideString()) << malformed;
    EXPECT_FALSE(fits);
  }
}
#endif

}  // namespace
}  // namespace kelvo
