// The UTF-16 code unit of the strings in records: wchar_t on Windows, char16_t elsewhere.
#ifndef KELVO_WIDE_CHAR_H_
#define KELVO_WIDE_CHAR_H_

#if defined(_WIN32)
using KelvoWideChar = wchar_t;
#else
using KelvoWideChar = char16_t;
#endif

static_assert(sizeof(KelvoWideChar) == 2);

#endif  // KELVO_WIDE_CHAR_H_
