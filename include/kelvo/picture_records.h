// Records of the picture overlays: the image overlay's file name and style, the
// drawing-surface overlay's drawing.
#ifndef KELVO_PICTURE_RECORDS_H_
#define KELVO_PICTURE_RECORDS_H_

#include <cstddef>
#include <cstdint>

#include "kelvo/drawing_context.h"
#include "kelvo/records.h"
#include "kelvo/wide_char.h"

// The image overlay's PARAM_CONTENT: a NUL-terminated UTF-16 file name of at most 259
// characters, or null to hide the overlay.
struct ImageContent {
  const KelvoWideChar* path;
};

// ImageStyle.version from which the crop and the requested size are applied and read back.
inline constexpr std::uint32_t IMAGE_STYLE_VERSION_CROP = 3;

// The image overlay's PARAM_STYLE. Of layout, show, transparency, x and y are read; read
// back, anchor is always ANCHOR_LEFT and fontSize and color are left as they were.
struct ImageStyle {
  std::uint32_t version;
  OverlayLayout layout;
  std::uint8_t reserved[8];
  // Crop rectangle in the picture file, right and bottom inclusive; all four 0: no crop.
  std::int32_t cropLeft;
  std::int32_t cropTop;
  std::int32_t cropRight;
  std::int32_t cropBottom;
  // Size to scale to; used only when both are non-zero.
  std::int32_t width;
  std::int32_t height;
  std::uint8_t reserved2[32];
};

// The drawing-surface overlay's PARAM_CONTENT: a drawing of width x height pixels at the
// origin of the host's context, placed with its anchor at (x, y).
struct DrawingContent {
  // Non-zero: the drawing starts an empty layer (with a null hdc: clears the overlay);
  // 0: it goes on top of what the overlay holds.
  std::int32_t replace;
  std::int32_t reserved;
  KelvoDrawingContext hdc;
  std::int32_t width;
  std::int32_t height;
  // Pixels of exactly this COLORREF (0x00BBGGRR) are the transparent colour.
  std::uint32_t keyColor;
  // Percent of the video that shows through key-coloured pixels, 0 to 100; 0: no keying.
  std::int32_t keyTransparency;
  std::int32_t x;
  std::int32_t y;
  // 0, 1, 2 stand for ANCHOR_LEFT, ANCHOR_CENTER, ANCHOR_RIGHT; the anchors themselves too.
  std::uint32_t anchor;
};

static_assert(sizeof(ImageContent) == 8);
static_assert(offsetof(ImageContent, path) == 0);

static_assert(sizeof(ImageStyle) == 96);
static_assert(offsetof(ImageStyle, version) == 0);
static_assert(offsetof(ImageStyle, layout) == 4);
static_assert(offsetof(ImageStyle, reserved) == 32);
static_assert(offsetof(ImageStyle, cropLeft) == 40);
static_assert(offsetof(ImageStyle, cropTop) == 44);
static_assert(offsetof(ImageStyle, cropRight) == 48);
static_assert(offsetof(ImageStyle, cropBottom) == 52);
static_assert(offsetof(ImageStyle, width) == 56);
static_assert(offsetof(ImageStyle, height) == 60);
static_assert(offsetof(ImageStyle, reserved2) == 64);

static_assert(sizeof(DrawingContent) == 48);
static_assert(offsetof(DrawingContent, replace) == 0);
static_assert(offsetof(DrawingContent, reserved) == 4);
static_assert(offsetof(DrawingContent, hdc) == 8);
static_assert(offsetof(DrawingContent, width) == 16);
static_assert(offsetof(DrawingContent, height) == 20);
static_assert(offsetof(DrawingContent, keyColor) == 24);
static_assert(offsetof(DrawingContent, keyTransparency) == 28);
static_assert(offsetof(DrawingContent, x) == 32);
static_assert(offsetof(DrawingContent, y) == 36);
static_assert(offsetof(DrawingContent, anchor) == 40);

#endif  // KELVO_PICTURE_RECORDS_H_
