// Type codes of CreateVideoProcessor, parameter codes, result codes and anchors.
#ifndef KELVO_CODES_H_
#define KELVO_CODES_H_

#include <cstdint>

// Type codes. Short and long codes name the same class where both exist.
inline constexpr std::int32_t TYPE_TEXT = 0;
inline constexpr std::int32_t TYPE_TIME = 1;
inline constexpr std::int32_t TYPE_IMAGE = 2;
inline constexpr std::int32_t TYPE_SINGLE_VIDEO = 3;
inline constexpr std::int32_t TYPE_DC = 4;
inline constexpr std::int32_t TYPE_COUNTDOWN = 5;
inline constexpr std::int32_t TYPE_MOSAIC = 6;
inline constexpr std::int32_t TYPE_MARQUEE = 7;
inline constexpr std::int32_t TYPE_TEXT_LONG = 0x20000001;
inline constexpr std::int32_t TYPE_TIME_LONG = 0x20000002;
inline constexpr std::int32_t TYPE_IMAGE_LONG = 0x20000003;
inline constexpr std::int32_t TYPE_VIDEO_MIXER = 0x20000004;
inline constexpr std::int32_t TYPE_DC_LONG = 0x20000005;
inline constexpr std::int32_t TYPE_MANAGER = 0x20000006;
inline constexpr std::int32_t TYPE_COUNTDOWN_LONG = 0x20000007;
inline constexpr std::int32_t TYPE_MOSAIC_LONG = 0x20000008;

// Parameter codes of GetParam and SetParam.
inline constexpr std::uint32_t PARAM_CONTENT = 0x20000001;
inline constexpr std::uint32_t PARAM_DURATION = 0x20000002;
inline constexpr std::uint32_t PARAM_LAYOUT = 0x20000003;
inline constexpr std::uint32_t PARAM_DEVICE = 0x20000004;
inline constexpr std::uint32_t PARAM_BOUNDS = 0x20000005;
inline constexpr std::uint32_t PARAM_LOCK = 0x20000006;
inline constexpr std::uint32_t PARAM_STYLE = 0x20000007;
inline constexpr std::uint32_t PARAM_STYLED_OVERLAY = 0x20000008;
inline constexpr std::uint32_t PARAM_FIXED_OVERLAY = 0x20000009;
inline constexpr std::uint32_t PARAM_PRESENT_TIME = 0x2000000a;
inline constexpr std::uint32_t PARAM_MANAGER = 0x2000000b;

// Kelvo's own extensions: SetParam codes from PARAM_EXTENSION_FIRST to PARAM_EXTENSION_LAST.
// Without them every class behaves as it always has. A class that an extension does not
// concern answers its code with RESULT_NOT_HANDLED, as for any code it does not handle; the
// overlay manager keeps the last record set and hands it to every overlay it owns, now and
// later. KelvoMarqueeSetExtension and KelvoMixSetExtension reach them from the plain calls.
inline constexpr std::uint32_t PARAM_EXTENSION_FIRST = 0x20001000;
inline constexpr std::uint32_t PARAM_EXTENSION_LAST = 0x20001FFF;
// The record is a KelvoTimeSource (kelvo/time_source.h). Taken by the classes with a display
// time, the clock and the countdown. The drawing surface, the mixer (it draws timed streams
// by PARAM_PRESENT_TIME) and the marquee (it counts frames) read no clock: RESULT_NOT_HANDLED.
inline constexpr std::uint32_t PARAM_TIME_SOURCE = 0x20001001;
// The record is a KelvoColorSpace (kelvo/color_space.h): the matrix and range every colour
// is converted into. Taken by the text, clock, countdown, marquee, image, drawing-surface and
// single-video classes (the mixer's streams are YUY2: it answers RESULT_NOT_HANDLED).
inline constexpr std::uint32_t PARAM_COLOR_SPACE = 0x20001002;
// The record is one int32, a MOSAIC_MODE value; others are refused with RESULT_BAD_ARGUMENT.
// Taken by the mosaic.
inline constexpr std::uint32_t PARAM_MOSAIC_MODE = 0x20001003;

// Modes of PARAM_MOSAIC_MODE: each block takes its top-left pixel (the default), or the mean
// of its pixels (Y of every pixel, U and V of every pixel pair), rounded to nearest. Blocks
// keep the region's grid either way.
inline constexpr std::int32_t MOSAIC_MODE_SAMPLE = 0;
inline constexpr std::int32_t MOSAIC_MODE_AVERAGE = 1;

// Kelvo's own extensions for text (kelvo/text_quality.h), taken by the text, clock,
// countdown and marquee overlays; others answer RESULT_NOT_HANDLED. The default of each is
// off: text drawn exactly as without it.
// Anti-aliased glyphs: the record is one int32, 1 for glyphs blended by their 8-bit coverage
// (pixel pairs take U and V from both pixels' coverage), 0 for the 1-bit glyphs.
inline constexpr std::uint32_t PARAM_SMOOTH_TEXT = 0x20001010;
// A drop shadow under the text: the record is a KelvoTextShadow.
inline constexpr std::uint32_t PARAM_TEXT_SHADOW = 0x20001011;
// The marquee's smooth motion: the record is one int32, 1 for a position from the frame's
// timestamp as an exact fraction, moving by single pixels; 0 for whole frames and pixel pairs.
inline constexpr std::uint32_t PARAM_SMOOTH_MOTION = 0x20001012;
// Kelvo's own extension: the filter that scales video, a record of one int32 SCALE_FILTER_*
// value. Answered by the scaling object, the single-video overlay and the mixer (which hand it
// on to the scalers of their streams); RESULT_BAD_ARGUMENT for a value outside the three.
inline constexpr std::uint32_t PARAM_SCALE_FILTER = 0x20001020;
// The least work: libswscale's fast bilinear filter within 32 to 1, bilinear interpolation both
// ways beyond; reductions sample the source and alias.
inline constexpr std::int32_t SCALE_FILTER_FAST = 0;
// The default: an area (box) filter where both axes shrink or keep their size, every source
// pixel read once; libswscale's bilinear filter where an axis grows.
inline constexpr std::int32_t SCALE_FILTER_BALANCED = 1;
// Bicubic with accurate rounding (libswscale); reductions beyond 32 to 1 in an axis use the
// area filter of SCALE_FILTER_BALANCED.
inline constexpr std::int32_t SCALE_FILTER_BEST = 2;

// Result codes. E_POINTER and E_FAIL carry the values of their Windows namesakes.
inline constexpr std::int32_t RESULT_OK = 0;
inline constexpr std::int32_t RESULT_NOT_HANDLED = 1;
inline constexpr std::int32_t RESULT_NOT_SUPPORTED = -3;
inline constexpr std::int32_t RESULT_BAD_ARGUMENT = -4;
inline constexpr std::int32_t RESULT_OUT_OF_MEMORY = -6;
inline constexpr std::int32_t RESULT_REJECTED = -7;
inline constexpr std::int32_t RESULT_E_POINTER = static_cast<std::int32_t>(0x80004003u);
inline constexpr std::int32_t RESULT_E_FAIL = static_cast<std::int32_t>(0x80004005u);
#if defined(_WIN32)
// The platform's own definitions, so that <windows.h> before or after this header agrees.
#include <winerror.h>
#ifndef _HRESULT_DEFINED
#define _HRESULT_DEFINED
typedef long HRESULT;  // as winnt.h declares it
#endif
#else
#define E_POINTER RESULT_E_POINTER
#define E_FAIL RESULT_E_FAIL
#endif

// Horizontal anchors of an overlay placed at (x, y); y is always the top row.
inline constexpr std::int32_t ANCHOR_LEFT = 0x20000001;
inline constexpr std::int32_t ANCHOR_CENTER = 0x20000002;
inline constexpr std::int32_t ANCHOR_RIGHT = 0x20000003;

// Font size selectors of the text overlays' layout and style records.
inline constexpr std::int32_t FONT_SMALL = 0x20000000;
inline constexpr std::int32_t FONT_LARGE = 0x20000001;

// Rendering statuses that the clock and the countdown return from Process.
inline constexpr std::uint32_t RENDER_NO_DC = 0xF0000001u;
inline constexpr std::uint32_t RENDER_NO_BITMAP = 0xF0000002u;
inline constexpr std::uint32_t RENDER_NO_MEMORY = 0xF0000003u;
inline constexpr std::uint32_t RENDER_READ_FAILED = 0xF0000004u;
inline constexpr std::uint32_t RENDER_DRAW_FAILED = 0xF0000005u;

// Display time value that keeps an overlay shown for good.
inline constexpr std::int32_t DURATION_ENDLESS = -1;

#endif  // KELVO_CODES_H_
