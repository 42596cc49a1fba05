/*
 * Wraps the surface interfaces in helpers that accept null surfaces and devices and turn negative
 * result codes into null or false. A surface is created, locked for access to its pixels,
 * unlocked, and finally released by whoever received it.
 */
#include "platform/surface.h"

namespace kelvo::platform {

KelvoSurface* CreateArgbSurface(KelvoHdDevice* device, std::int32_t width, std::int32_t height,
                                std::int32_t pool, SurfaceType type) {
  if (device == nullptr || width <= 0 || height <= 0) {
    return nullptr;
  }
  KelvoSurface* surface = nullptr;
  // Asks for a single surface, so the address of one pointer serves as the array.
  const std::int32_t result = device->CreateVideoSurface(
      static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
      SURFACE_FORMAT_A8R8G8B8, pool, 0, static_cast<std::int32_t>(type), 1, &surface, nullptr);
  if (result < 0) {
    return nullptr;
  }
  return surface;
}

bool LockSurface(KelvoSurface* surface, LockedSurface* locked) {
  KelvoLockedRect rect{0, nullptr};
  if (surface == nullptr || surface->LockRect(&rect, nullptr, SURFACE_LOCK_NOSYSLOCK) < 0 ||
      rect.pBits == nullptr) {
    return false;
  }
  // The output is filled only on success; the caller then owes an UnlockSurface.
  locked->bits = static_cast<std::uint8_t*>(rect.pBits);
  locked->pitch = rect.Pitch;
  return true;
}

void UnlockSurface(KelvoSurface* surface) {
  if (surface != nullptr) {
    surface->UnlockRect();
  }
}

void ReleaseSurface(KelvoSurface* surface) {
  if (surface != nullptr) {
    surface->Release();
  }
}

bool ClearSurface(KelvoD3DDevice* device, KelvoSurface* surface) {
  // Colour 0 has zero alpha, so the surface becomes fully transparent.
  return device != nullptr && surface != nullptr && device->ColorFill(surface, nullptr, 0) >= 0;
}

}  // namespace kelvo::platform
