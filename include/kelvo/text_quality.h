// Kelvo's own extensions for text: the record of PARAM_TEXT_SHADOW. PARAM_SMOOTH_TEXT and
// PARAM_SMOOTH_MOTION take one int32 (kelvo/codes.h).
#ifndef KELVO_TEXT_QUALITY_H_
#define KELVO_TEXT_QUALITY_H_

#include <cstddef>
#include <cstdint>

extern "C" {

// A drop shadow: the text's own shape, offsetX pixels to the right and offsetY down (negative
// values go left and up), drawn under the text in color with transparency percent (0 opaque
// to 100, values outside taken as the nearer end). color takes the form of the overlay's own
// colours: a COLORREF (0x00BBGGRR) for the text, clock and countdown, 0x00RRGGBB for the
// marquee. The shadow is drawn inside the text's rectangle. show 0 draws none.
struct KelvoTextShadow {
  std::int32_t show;
  std::int32_t offsetX;
  std::int32_t offsetY;
  std::uint32_t color;
  std::int32_t transparency;
};

}  // extern "C"

static_assert(sizeof(KelvoTextShadow) == 20);
static_assert(offsetof(KelvoTextShadow, show) == 0);
static_assert(offsetof(KelvoTextShadow, offsetX) == 4);
static_assert(offsetof(KelvoTextShadow, offsetY) == 8);
static_assert(offsetof(KelvoTextShadow, color) == 12);
static_assert(offsetof(KelvoTextShadow, transparency) == 16);

#endif  // KELVO_TEXT_QUALITY_H_
