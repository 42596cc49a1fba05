// Records of the marquee overlay (TYPE_MARQUEE): a text that scrolls across the frame inside a
// clipping rectangle, moved by the frame timestamps given to ProcessEx.
#ifndef KELVO_MARQUEE_H_
#define KELVO_MARQUEE_H_

#include <cstddef>
#include <cstdint>

#include "kelvo/font.h"
#include "kelvo/wide_char.h"

// Directions of MarqueeContent.
inline constexpr std::uint32_t SCROLL_LEFT = 0;
inline constexpr std::uint32_t SCROLL_RIGHT = 1;
inline constexpr std::uint32_t SCROLL_UP = 2;
inline constexpr std::uint32_t SCROLL_DOWN = 3;

// The record of PARAM_CONTENT. Colours are 0x00RRGGBB; transparencies are percents of the video
// that shows through. Members from textTransparency on are read when version is 2 or more.
struct MarqueeContent {
  std::uint32_t version;
  std::uint32_t reserved0;
  const KelvoWideChar* text;  // NUL-terminated; required
  std::int32_t x;             // start column (the text's left column for SCROLL_LEFT)
  std::int32_t y;             // start row (the text's top row for SCROLL_UP)
  std::uint32_t direction;    // SCROLL_LEFT to SCROLL_DOWN
  std::uint32_t reserved1;
  KelvoFontHandle font;  // required; the caller keeps it
  std::uint32_t textColor;
  std::uint32_t outlineColor;
  std::uint32_t backColor;     // the box behind the text
  std::int32_t outlineWidth;   // outline radius in pixels; 0: none
  std::int32_t backTransparency;  // 100: no box
  std::uint32_t delay;         // milliseconds before the text moves and shows
  std::uint32_t scrollTime;    // milliseconds for the whole way; 0: by speed, no time-out
  std::int32_t speed;          // hundredths of a pixel per frame
  std::int32_t textTransparency;
  std::int32_t clipLeft;  // clipping rectangle, inclusive
  std::int32_t clipTop;
  std::int32_t clipRight;
  std::int32_t clipBottom;
  std::int32_t slope;  // thousandths of a pixel sideways per pixel; INT32_MAX / INT32_MIN: across
};

// The part of the text drawn in the current frame.
struct MarqueeRegion {
  std::int32_t visible;
  std::int32_t width;
  std::int32_t height;
  std::int32_t targetX;  // frame column, even
  std::int32_t targetY;
  std::int32_t sourceX;  // column in the text
  std::int32_t sourceY;  // row in the text, from its top
};

// The record of PARAM_STYLE: show; read back with version 4 or more, also the region.
struct MarqueeStyle {
  std::uint32_t version;
  std::int32_t show;
  std::uint8_t reserved0[56];
  MarqueeRegion region;
  std::uint8_t reserved1[4];
};

static_assert(sizeof(MarqueeContent) == 96);
static_assert(offsetof(MarqueeContent, version) == 0);
static_assert(offsetof(MarqueeContent, text) == 8);
static_assert(offsetof(MarqueeContent, x) == 16);
static_assert(offsetof(MarqueeContent, y) == 20);
static_assert(offsetof(MarqueeContent, direction) == 24);
static_assert(offsetof(MarqueeContent, font) == 32);
static_assert(offsetof(MarqueeContent, textColor) == 40);
static_assert(offsetof(MarqueeContent, outlineColor) == 44);
static_assert(offsetof(MarqueeContent, backColor) == 48);
static_assert(offsetof(MarqueeContent, outlineWidth) == 52);
static_assert(offsetof(MarqueeContent, backTransparency) == 56);
static_assert(offsetof(MarqueeContent, delay) == 60);
static_assert(offsetof(MarqueeContent, scrollTime) == 64);
static_assert(offsetof(MarqueeContent, speed) == 68);
static_assert(offsetof(MarqueeContent, textTransparency) == 72);
static_assert(offsetof(MarqueeContent, clipLeft) == 76);
static_assert(offsetof(MarqueeContent, clipTop) == 80);
static_assert(offsetof(MarqueeContent, clipRight) == 84);
static_assert(offsetof(MarqueeContent, clipBottom) == 88);
static_assert(offsetof(MarqueeContent, slope) == 92);

static_assert(sizeof(MarqueeRegion) == 28);
static_assert(offsetof(MarqueeRegion, visible) == 0);
static_assert(offsetof(MarqueeRegion, width) == 4);
static_assert(offsetof(MarqueeRegion, height) == 8);
static_assert(offsetof(MarqueeRegion, targetX) == 12);
static_assert(offsetof(MarqueeRegion, targetY) == 16);
static_assert(offsetof(MarqueeRegion, sourceX) == 20);
static_assert(offsetof(MarqueeRegion, sourceY) == 24);

static_assert(sizeof(MarqueeStyle) == 96);
static_assert(offsetof(MarqueeStyle, version) == 0);
static_assert(offsetof(MarqueeStyle, show) == 4);
static_assert(offsetof(MarqueeStyle, region) == 64);

#endif  // KELVO_MARQUEE_H_
