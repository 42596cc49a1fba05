// The mask copied into an A8R8G8B8 surface for hosts that compose on the graphics card.
#include <algorithm>
#include <cstring>

#include "text/text_raster.h"

namespace kelvo::text {
namespace {

// 0xRRGGBB of a COLORREF (0xBBGGRR).
std::uint32_t Rgb(std::uint32_t color) {
  return ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
}

}  // namespace

bool TextRaster::FillSurface() {
  surface_.reset();
  if (surface_device_ == nullptr || !mask_) {
    return false;
  }
  surface_.reset(platform::CreateArgbSurface(surface_device_, mask_width_, mask_height_,
                                             surface_pool_, platform::SurfaceType::kVideoInput));
  platform::LockedSurface locked;
  if (!surface_) {
    return false;
  }
  if (!platform::LockSurface(surface_.get(), &locked)) {
    surface_.reset();
    return false;
  }
  // Rows must hold the whole width; a surface that does not is not written.
  if (locked.pitch < static_cast<std::int64_t>(mask_width_) * 4) {
    platform::UnlockSurface(surface_.get());
    surface_.reset();
    return false;
  }
  const std::uint32_t transparency = std::min<std::uint32_t>(settings.transparency, 100);
  const std::uint32_t glyph = 0xFF000000u | Rgb(settings.text_color);
  const std::uint32_t box =
      (((100 - transparency) * 255 / 100) << 24) | Rgb(settings.background_color);
  for (std::int32_t row = 0; row < mask_height_; ++row) {
    const std::uint8_t* mask_row = mask_.get() + static_cast<std::size_t>(mask_height_ - 1 - row) *
                                                     static_cast<std::size_t>(mask_stride_);
    std::uint8_t* surface_row = locked.bits + static_cast<std::ptrdiff_t>(row) * locked.pitch;
    for (std::int32_t column = 0; column < mask_width_; ++column) {
      const bool set = ((mask_row[column / 8] >> (7 - column % 8)) & 1) != 0;
      const std::uint32_t pixel = set ? glyph : box;
      std::memcpy(surface_row + static_cast<std::ptrdiff_t>(column) * 4, &pixel, sizeof pixel);
    }
  }
  platform::UnlockSurface(surface_.get());
  return true;
}

}  // namespace kelvo::text
