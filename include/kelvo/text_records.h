// Codes and records of the text overlays: static text, clock and countdown.
#ifndef KELVO_TEXT_RECORDS_H_
#define KELVO_TEXT_RECORDS_H_

#include <cstddef>
#include <cstdint>

#include "kelvo/font.h"
#include "kelvo/time_source.h"

// Clock flags: the clock's PARAM_CONTENT and CountdownContent.clockFlags.
inline constexpr std::int32_t TIME_SHOW_DATE = 1;
inline constexpr std::int32_t TIME_12_HOUR = 2;

// One period of a countdown: it begins at the local time start and lasts seconds.
struct CountdownEntry {
  KelvoLocalTime start;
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
