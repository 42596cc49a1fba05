// Codes and records of the text overlays: static text, clock and countdown.
#ifndef KELVO_TEXT_RECORDS_H_
#define KELVO_TEXT_RECORDS_H_

#include <cstddef>
#include <cstdint>

#include "kelvo/font.h"

// Font size selectors of OverlayLayout.fontSize and TextStyle.fontSize.
inline constexpr std::int32_t FONT_SMALL = 0x20000000;
inline constexpr std::int32_t FONT_LARGE = 0x20000001;

// Clock flags: the clock's PARAM_CONTENT and CountdownContent.clockFlags.
inline constexpr std::int32_t TIME_SHOW_DATE = 1;
inline constexpr std::int32_t TIME_12_HOUR = 2;

// Rendering status returned by Process of the clock and the countdown.
inline constexpr std::uint32_t RENDER_OK = 0;
inline constexpr std::uint32_t RENDER_NO_DC = 0xF0000001u;
inline constexpr std::uint32_t RENDER_NO_BITMAP = 0xF0000002u;
inline constexpr std::uint32_t RENDER_NO_MEMORY = 0xF0000003u;
inline constexpr std::uint32_t RENDER_READ_FAILED = 0xF0000004u;
inline constexpr std::uint32_t RENDER_DRAW_FAILED = 0xF0000005u;

// Local date and time, laid out like the Windows SYSTEMTIME.
struct KelvoSystemTime {
  std::uint16_t wYear;
  std::uint16_t wMonth;
  std::uint16_t wDayOfWeek;
  std::uint16_t wDay;
  std::uint16_t wHour;
  std::uint16_t wMinute;
  std::uint16_t wSecond;
  std::uint16_t wMilliseconds;
};

// One period of a countdown: it begins at the local time start and lasts seconds.
struct CountdownEntry {
  KelvoSystemTime start;
  std::uint32_t seconds;
};

// The countdown's PARAM_CONTENT. At most 100 entries are read.
struct CountdownContent {
  std::int32_t reserved;
  std::int32_t clockFlags;
  std::int32_t showClock;
  std::int32_t lineAnchor;
  std::uint32_t count;
  std::int32_t reserved2;
  const CountdownEntry* entries;
};

// PARAM_STYLE of the text overlays: layout values and an optional font. The overlay draws
// with its own copy of a font handed in; read back, font is the font in use.
struct TextStyle {
  std::int32_t reserved;
  std::int32_t show;
  std::int32_t fontSize;
  std::uint32_t color;
  std::uint32_t transparency;
  std::int32_t x;
  std::int32_t y;
  std::int32_t anchor;
  KelvoFontHandle font;
};

inline constexpr std::uint32_t kCountdownMostEntries = 100;

static_assert(sizeof(KelvoSystemTime) == 16);
static_assert(offsetof(KelvoSystemTime, wYear) == 0);
static_assert(offsetof(KelvoSystemTime, wMonth) == 2);
static_assert(offsetof(KelvoSystemTime, wDayOfWeek) == 4);
static_assert(offsetof(KelvoSystemTime, wDay) == 6);
static_assert(offsetof(KelvoSystemTime, wHour) == 8);
static_assert(offsetof(KelvoSystemTime, wMinute) == 10);
static_assert(offsetof(KelvoSystemTime, wSecond) == 12);
static_assert(offsetof(KelvoSystemTime, wMilliseconds) == 14);

static_assert(sizeof(CountdownEntry) == 20);
static_assert(offsetof(CountdownEntry, start) == 0);
static_assert(offsetof(CountdownEntry, seconds) == 16);

static_assert(sizeof(CountdownContent) == 32);
static_assert(offsetof(CountdownContent, reserved) == 0);
static_assert(offsetof(CountdownContent, clockFlags) == 4);
static_assert(offsetof(CountdownContent, showClock) == 8);
static_assert(offsetof(CountdownContent, lineAnchor) == 12);
static_assert(offsetof(CountdownContent, count) == 16);
static_assert(offsetof(CountdownContent, entries) == 24);

static_assert(sizeof(TextStyle) == 40);
static_assert(offsetof(TextStyle, reserved) == 0);
static_assert(offsetof(TextStyle, show) == 4);
static_assert(offsetof(TextStyle, fontSize) == 8);
static_assert(offsetof(TextStyle, color) == 12);
static_assert(offsetof(TextStyle, transparency) == 16);
static_assert(offsetof(TextStyle, x) == 20);
static_assert(offsetof(TextStyle, y) == 24);
static_assert(offsetof(TextStyle, anchor) == 28);
static_assert(offsetof(TextStyle, font) == 32);

#endif  // KELVO_TEXT_RECORDS_H_
