// FillSurface: the whole text mask copied into a new A8R8G8B8 surface on the host's DXVA-HD
// device, for hosts that compose on the graphics card.
#ifndef KELVO_TEXT_SURFACE_FILL_H_
#define KELVO_TEXT_SURFACE_FILL_H_

#include <cstdint>

#include "kelvo/records.h"
#include "platform/surface.h"
#include "text/text_blend.h"

namespace kelvo::text {

// The ARGB value of a glyph pixel: the text colour (a COLORREF), opaque.
std::uint32_t GlyphArgb(std::uint32_t text_color);
// The ARGB value of any other pixel: the background colour with alpha
// (100 - transparency) x 255 / 100.
std::uint32_t BoxArgb(std::uint32_t background_color, std::uint32_t transparency);

// Writes the mask's pixels as 32-bit values into rows pitch bytes apart, top row first.
void WriteMaskPixels(const TextMask& mask, std::uint32_t glyph, std::uint32_t box,
                     std::uint8_t* bits, std::int32_t pitch);

// Releases the surface held by *surface, then makes a new one of the mask's size on
// device.hdDevice in device.pool and fills it. When the surface cannot be made or locked,
// *surface ends empty and nothing is written.
void FillSurface(const DeviceRecord& device, const TextMask& mask, std::uint32_t text_color,
                 std::uint32_t background_color, std::uint32_t transparency,
                 platform::SurfaceHandle* surface);

}  // namespace kelvo::text

#endif  // KELVO_TEXT_SURFACE_FILL_H_
