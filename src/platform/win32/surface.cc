/*
 * Makes 32-bit surfaces on a DXVA-HD device and passes locking, filling and releasing on to
 * Direct3D 9. A new surface carries one reference, which ReleaseSurface gives back. A lock that
 * succeeded has to be ended with UnlockSurface. Failures come back as null or false, without the
 * HRESULT.
 */
#include "platform/surface.h"

#include <d3d9.h>
#include <dxvahd.h>

namespace kelvo::platform {

KelvoSurface* CreateArgbSurface(KelvoHdDevice* device, std::int32_t width, std::int32_t height,
                                std::int32_t pool, SurfaceType type) {
  if (device == nullptr || width <= 0 || height <= 0) {
    return nullptr;
  }
  IDirect3DSurface9* surface = nullptr;
  // The 0 is the usage and the 1 the number of surfaces, so a single pointer is enough to receive
  // the result.
  const HRESULT result = device->CreateVideoSurface(
      static_cast<UINT>(width), static_cast<UINT>(height), D3DFMT_A8R8G8B8,
      static_cast<D3DPOOL>(pool), 0, static_cast<DXVAHD_SURFACE_TYPE>(type), 1, &surface, nullptr);
  if (FAILED(result)) {
    return nullptr;
  }
  return surface;
}

bool LockSurface(KelvoSurface* surface, LockedSurface* locked) {
  D3DLOCKED_RECT rect{};
  if (surface == nullptr || FAILED(surface->LockRect(&rect, nullptr, D3DLOCK_NOSYSLOCK)) ||
      rect.pBits == nullptr) {
    return false;
  }
  // Written after all checks, so a failed lock leaves the caller's struct unchanged.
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
  return device != nullptr && surface != nullptr &&
         SUCCEEDED(device->ColorFill(surface, nullptr, D3DCOLOR_ARGB(0, 0, 0, 0)));
}

}  // namespace kelvo::platform
