#include "text/surface_fill.h"

#include <cstddef>
#include <cstring>

namespace kelvo::text {
namespace {

// A COLORREF (0x00BBGGRR) as the RGB bits of 0xAARRGGBB.
std::uint32_t Rgb(std::uint32_t color) {
  const std::uint32_t red = color & 0xFFu;
  const std::uint32_t green = (color >> 8) & 0xFFu;
  const std::uint32_t blue = (color >> 16) & 0xFFu;
  return red << 16 | green << 8 | blue;
}

}  // namespace

std::uint32_t GlyphArgb(std::uint32_t text_color) { return 0xFF000000u | Rgb(text_color); }

std::uint32_t BoxArgb(std::uint32_t background_color, std::uint32_t transparency) {
  const std::uint32_t clamped = transparency <= 100u ? transparency : 100u;
  return ((100u - clamped) * 255u / 100u) << 24 | Rgb(background_color);
}

void WriteMaskPixels(const TextMask& mask, std::uint32_t glyph, std::uint32_t box,
                     std::uint8_t* bits, std::int32_t pitch) {
  for (std::int32_t row = 0; row < mask.height; ++row) {
    // Image row r lies in buffer row H - 1 - r: the mask is stored bottom-up.
    const std::uint8_t* mask_row =
        mask.bits + static_cast<std::ptrdiff_t>(mask.height - 1 - row) * mask.stride;
    std::uint8_t* out = bits + static_cast<std::ptrdiff_t>(row) * pitch;
    for (std::int32_t column = 0; column < mask.width; ++column) {
      const bool set = ((mask_row[column >> 3] >> (7 - (column & 7))) & 1) != 0;
      const std::uint32_t value = set ? glyph : box;
      std::memcpy(out + static_cast<std::ptrdiff_t>(column) * 4, &value, sizeof value);
    }
  }
}

void FillSurface(const DeviceRecord& device, const TextMask& mask, std::uint32_t text_color,
                 std::uint32_t background_color, std::uint32_t transparency,
                 platform::SurfaceHandle* surface) {
  surface->reset();
  if (device.hdDevice == nullptr || mask.bits == nullptr) {
    return;
  }
  KelvoSurface* const made = platform::CreateArgbSurface(
      device.hdDevice, mask.width, mask.height, device.pool, platform::SurfaceType::kVideoInput);
  if (made == nullptr) {
    return;
  }
  // A surface that cannot be locked, or whose rows are too short for the mask's, is not used.
  platform::LockedSurface locked;
  if (!platform::LockSurfaceRows(made, mask.width, &locked)) {
    platform::ReleaseSurface(made);
    return;
  }
  WriteMaskPixels(mask, GlyphArgb(text_color), BoxArgb(background_color, transparency), locked.bits,
                  locked.pitch);
  platform::UnlockSurface(made);
  surface->reset(made);
}

}  // namespace kelvo::text
