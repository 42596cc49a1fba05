// The surfaces that overlays render into for hosts that compose on the graphics card.
// Windows: the host's Direct3D 9 and DXVA-HD objects (IDirect3DDevice9, IDXVAHD_Device,
// IDirect3DSurface9), declared here and defined by <d3d9.h> and <dxvahd.h>.
// Linux: the same calls as small abstract interfaces that a host implements on its own
// graphics stack, or takes from the memory implementation below.
#ifndef KELVO_SURFACE_H_
#define KELVO_SURFACE_H_

#include <cstdint>

#include "kelvo/export.h"

#if defined(_WIN32)

struct IDirect3DDevice9;
struct IDXVAHD_Device;
struct IDirect3DSurface9;
using KelvoD3DDevice = IDirect3DDevice9;
using KelvoHdDevice = IDXVAHD_Device;
using KelvoSurface = IDirect3DSurface9;

#else

// A locked surface: pitch in bytes between rows, bits the top-left pixel (D3DLOCKED_RECT).
struct KelvoLockedRect {
  std::int32_t Pitch;
  void* pBits;
};

// A rectangle of a surface with exclusive right and bottom (RECT).
struct KelvoSurfaceRect {
  std::int32_t left;
  std::int32_t top;
  std::int32_t right;
  std::int32_t bottom;
};

// A 32-bit ARGB surface (IDirect3DSurface9): pixels are the values 0xAARRGGBB, stored as the
// bytes B, G, R, A. Reference counted; results are 0 for success and negative for failure.
struct KelvoSurface {
  virtual std::uint32_t AddRef() = 0;
  virtual std::uint32_t Release() = 0;
  // Locks the whole surface when rect is null.
  virtual std::int32_t LockRect(KelvoLockedRect* locked, const KelvoSurfaceRect* rect,
                                std::uint32_t flags) = 0;
  virtual std::int32_t UnlockRect() = 0;

 protected:
  KelvoSurface() = default;
  ~KelvoSurface() = default;
};

// Makes surfaces (IDXVAHD_Device::CreateVideoSurface): format 21 is A8R8G8B8, type 0 a video
// input and 2 a video output surface. Writes count new references to surfaces.
struct KelvoHdDevice {
  virtual std::int32_t CreateVideoSurface(std::uint32_t width, std::uint32_t height,
                                          std::int32_t format, std::int32_t pool,
                                          std::uint32_t usage, std::int32_t type,
                                          std::uint32_t count, KelvoSurface** surfaces,
                                          void** sharedHandle) = 0;

 protected:
  KelvoHdDevice() = default;
  ~KelvoHdDevice() = default;
};

// Fills a rectangle of a surface with one colour, the whole surface when rect is null
// (IDirect3DDevice9::ColorFill).
struct KelvoD3DDevice {
  virtual std::int32_t ColorFill(KelvoSurface* surface, const KelvoSurfaceRect* rect,
                                 std::uint32_t color) = 0;

 protected:
  KelvoD3DDevice() = default;
  ~KelvoD3DDevice() = default;
};

// Devices whose surfaces are plain memory, for hosts that read the overlays' pictures
// themselves. A surface outlives the device while a reference to it is held.
struct KelvoMemorySurfaceDevice {
  KelvoHdDevice* hdDevice;
  KelvoD3DDevice* d3dDevice;
};

extern "C" {
// Returns new memory devices, or null when memory runs out.
KELVO_API KelvoMemorySurfaceDevice* KelvoCreateMemorySurfaceDevice();
// Destroys devices made by KelvoCreateMemorySurfaceDevice; null is ignored.
KELVO_API void KelvoDestroyMemorySurfaceDevice(KelvoMemorySurfaceDevice* device);
}

#endif

// Values of DeviceRecord and the surface calls.
inline constexpr std::int32_t SURFACE_FORMAT_A8R8G8B8 = 21;
inline constexpr std::int32_t SURFACE_TYPE_VIDEO_INPUT = 0;
inline constexpr std::int32_t SURFACE_TYPE_VIDEO_OUTPUT = 2;
inline constexpr std::uint32_t SURFACE_LOCK_NOSYSLOCK = 0x800;

#endif  // KELVO_SURFACE_H_
