// UTF-16 string literals of the platform's wide character type (KelvoWideChar).
#ifndef KELVO_TESTS_SUPPORT_WIDE_TEXT_H_
#define KELVO_TESTS_SUPPORT_WIDE_TEXT_H_

#include <string>

#include "kelvo/wide_char.h"

#if defined(_WIN32)
#define KELVO_WIDE(text) L##text
#else
#define KELVO_WIDE(text) u##text
#endif

namespace kelvo::testing {
using WideString = std::basic_string<KelvoWideChar>;
}  // namespace kelvo::testing

#endif  // KELVO_TESTS_SUPPORT_WIDE_TEXT_H_
