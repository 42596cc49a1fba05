// A Windows host may include the library's header before <windows.h>: the result codes it
// shares with the platform must not be defined twice (this file builds with -Werror).
#include "kelvo/kelvo.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

TEST(HeaderOrder, PlatformResultCodesKeepTheirValues) {
  EXPECT_EQ(E_POINTER, RESULT_E_POINTER);
  EXPECT_EQ(E_FAIL, RESULT_E_FAIL);
  EXPECT_EQ(static_cast<unsigned long>(E_POINTER), 0x80004003ul);
}

}  // namespace
