// Surfaces in plain memory behind the surface interfaces, for Linux hosts that take the
// overlays' pictures from memory instead of a graphics card.
#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "kelvo/surface.h"

namespace {

constexpr std::int32_t kOk = 0;
// As signed values the error codes are negative, so a caller can test for failure with result < 0.
constexpr std::int32_t kInvalidCall = static_cast<std::int32_t>(0x8876086Cu);  // D3DERR_INVALIDCALL
constexpr std::int32_t kOutOfMemory = static_cast<std::int32_t>(0x8007000Eu);  // E_OUTOFMEMORY
constexpr std::uint32_t kLargestSide = 16384;

// A reference-counted block of pixels, 4 bytes each, with no padding between rows. It keeps no
// pointer to the device that made it, so it can outlive that device.
class MemorySurface final : public KelvoSurface {
 public:
  MemorySurface(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> pixels)
      : width_(width), height_(height), pixels_(std::move(pixels)) {}

  std::uint32_t AddRef() override { return references_.fetch_add(1) + 1; }
  std::uint32_t Release() override {
    const std::uint32_t left = references_.fetch_sub(1) - 1;
    if (left == 0) {
      delete this;  // the last reference destroys the surface
    }
    return left;
  }
  // Only one lock can be held at a time: a second call fails until UnlockRect. A null rect locks
  // the whole surface; an empty, inverted or overhanging one is refused before the lock is taken.
  std::int32_t LockRect(KelvoLockedRect* locked, const KelvoSurfaceRect* rect,
                        std::uint32_t /*flags*/) override {
    if (locked == nullptr || locked_) {
      return kInvalidCall;
    }
    std::size_t offset = 0;
    if (rect != nullptr) {
      if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right ||
          rect->top >= rect->bottom || static_cast<std::uint32_t>(rect->right) > width_ ||
          static_cast<std::uint32_t>(rect->bottom) > height_) {
        return kInvalidCall;
      }
      // With a width of 100 the pitch is 400, so left 10 and top 2 give 2 * 400 + 40 = 840.
      offset = static_cast<std::size_t>(rect->top) * pitch() + 4u * rect->left;
    }
    // The pitch is that of the full surface even for a partial rectangle, so stepping by it stays
    // in the same column.
    locked->Pitch = static_cast<std::int32_t>(pitch());
    locked->pBits = pixels_.data() + offset;
    locked_ = true;
    return kOk;
  }
  std::int32_t UnlockRect() override {
    if (!locked_) {
      return kInvalidCall;
    }
    locked_ = false;
    return kOk;
  }

  // The colour is stored low byte first, which is B, G, R, A in memory: 0x80FF0000 becomes 00 00
  // FF 80.
  void Fill(std::uint32_t color) {
    for (std::size_t i = 0; i + 4 <= pixels_.size(); i += 4) {
      pixels_[i] = static_cast<std::uint8_t>(color);
      pixels_[i + 1] = static_cast<std::uint8_t>(color >> 8);
      pixels_[i + 2] = static_cast<std::uint8_t>(color >> 16);
      pixels_[i + 3] = static_cast<std::uint8_t>(color >> 24);
    }
  }

 private:
  // Private, so that a surface can be destroyed only through Release.
  ~MemorySurface() = default;
  [[nodiscard]] std::size_t pitch() const { return 4u * width_; }

  std::uint32_t width_;
  std::uint32_t height_;
  std::vector<std::uint8_t> pixels_;
  // Starts at 1: the creator already holds a reference and gives it back with Release.
  std::atomic<std::uint32_t> references_{1};
  bool locked_ = false;
};

class MemoryHdDevice final : public KelvoHdDevice {
 public:
  std::int32_t CreateVideoSurface(std::uint32_t width, std::uint32_t height, std::int32_t format,
                                  std::int32_t /*pool*/, std::uint32_t /*usage*/,
                                  std::int32_t /*type*/, std::uint32_t count,
                                  KelvoSurface** surfaces, void** sharedHandle) override {
    // The side limit keeps the sizes in range: 16384 * 16384 * 4 is 2^30 bytes, and the largest
    // pitch is 65536.
    if (surfaces == nullptr || count == 0 || sharedHandle != nullptr ||
        format != SURFACE_FORMAT_A8R8G8B8 || width == 0 || height == 0 || width > kLargestSide ||
        height > kLargestSide) {
      return kInvalidCall;
    }
    // Every slot is cleared before the first allocation, so the cleanup below can tell made
    // surfaces from slots not yet reached.
    for (std::uint32_t i = 0; i < count; ++i) {
      surfaces[i] = nullptr;
    }
    try {
      for (std::uint32_t i = 0; i < count; ++i) {
        // The vector zeroes its bytes, so a new surface starts out fully transparent.
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4u);
        surfaces[i] = new MemorySurface(width, height, std::move(pixels));
      }
    } catch (const std::bad_alloc&) {
      // All or nothing: when a later surface fails, the earlier ones are released and the caller
      // gets only nulls.
      for (std::uint32_t i = 0; i < count; ++i) {
        if (surfaces[i] != nullptr) {
          surfaces[i]->Release();
          surfaces[i] = nullptr;
        }
      }
      return kOutOfMemory;
    }
    return kOk;
  }
};

class MemoryD3DDevice final : public KelvoD3DDevice {
 public:
  std::int32_t ColorFill(KelvoSurface* surface, const KelvoSurfaceRect* rect,
                         std::uint32_t color) override {
    // Only this device's own surfaces can be filled, and only whole.
    auto* memory = dynamic_cast<MemorySurface*>(surface);
    // The cast also gives null for a null surface, so that case is refused here too.
    if (memory == nullptr || rect != nullptr) {
      return kInvalidCall;
    }
    memory->Fill(color);
    return kOk;
  }
};

// Holds both devices in one allocation, with the base part carrying the pointers handed to the
// host. Those pointers are valid only until the whole is destroyed.
struct MemoryDevices : KelvoMemorySurfaceDevice {
  MemoryHdDevice hd;
  MemoryD3DDevice d3d;
};

}  // namespace

extern "C" KELVO_API KelvoMemorySurfaceDevice* KelvoCreateMemorySurfaceDevice() {
  auto devices = std::unique_ptr<MemoryDevices>(new (std::nothrow) MemoryDevices());
  if (!devices) {
    return nullptr;
  }
  devices->hdDevice = &devices->hd;
  devices->d3dDevice = &devices->d3d;
  return devices.release();
}

extern "C" KELVO_API void KelvoDestroyMemorySurfaceDevice(KelvoMemorySurfaceDevice* device) {
  // The cast back to the full type lets the deletion destroy both devices; a null device does
  // nothing.
  std::unique_ptr<MemoryDevices>(static_cast<MemoryDevices*>(device)).reset();
}
