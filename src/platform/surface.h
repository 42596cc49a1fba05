// The surface calls of the overlays that render for hosts composing on the graphics card:
// A8R8G8B8 surfaces made on the host's DXVA-HD device, locked for writing, cleared with the
// host's Direct3D device. The devices stay the host's; a surface is held by one reference.
#ifndef KELVO_PLATFORM_SURFACE_H_
#define KELVO_PLATFORM_SURFACE_H_

#include <cstdint>

#include "kelvo/surface.h"

namespace kelvo::platform {

enum class SurfaceType : std::int32_t {
  kVideoInput = SURFACE_TYPE_VIDEO_INPUT,
  kVideoOutput = SURFACE_TYPE_VIDEO_OUTPUT,
};

struct LockedSurface {
  std::uint8_t* bits = nullptr;  // the top row
  std::int32_t pitch = 0;        // bytes from one row to the next
};

// One A8R8G8B8 surface of width x height in pool (usage 0, no shared handle), or null when the
// device is null, a size is not positive or the device fails.
KelvoSurface* CreateArgbSurface(KelvoHdDevice* device, std::int32_t width, std::int32_t height,
                                std::int32_t pool, SurfaceType type);
// Locks the whole surface (D3DLOCK_NOSYSLOCK). False when the lock fails.
bool LockSurface(KelvoSurface* surface, LockedSurface* locked);
void UnlockSurface(KelvoSurface* surface);
// LockSurface for writing rows of width 32-bit pixels. A pitch shorter than such a row would
// make the rows overlap and the last one run past the surface: such a surface is unlocked
// again and false returned, as when the lock fails.
inline bool LockSurfaceRows(KelvoSurface* surface, std::int32_t width, LockedSurface* locked) {
  if (!LockSurface(surface, locked)) {
    return false;
  }
  if (locked->pitch < 4 * static_cast<std::int64_t>(width)) {
    UnlockSurface(surface);
    return false;
  }
  return true;
}
// Drops one reference; null is ignored.
void ReleaseSurface(KelvoSurface* surface);
// Fills the whole surface with transparent black. False when either is null or the fill fails.
bool ClearSurface(KelvoD3DDevice* device, KelvoSurface* surface);

// Holds one reference to a surface and drops it when replaced or destroyed.
class SurfaceHandle {
 public:
  SurfaceHandle() = default;
  explicit SurfaceHandle(KelvoSurface* surface) : surface_(surface) {}
  ~SurfaceHandle() { ReleaseSurface(surface_); }
  SurfaceHandle(const SurfaceHandle&) = delete;
  SurfaceHandle& operator=(const SurfaceHandle&) = delete;

  [[nodiscard]] KelvoSurface* get() const { return surface_; }
  explicit operator bool() const { return surface_ != nullptr; }
  // Drops the held surface and takes surface (already referenced) in its place.
  void reset(KelvoSurface* surface = nullptr) {
    if (surface != surface_) {
      ReleaseSurface(surface_);
      surface_ = surface;
    }
  }

 private:
  KelvoSurface* surface_ = nullptr;
};

}  // namespace kelvo::platform

#endif  // KELVO_PLATFORM_SURFACE_H_
