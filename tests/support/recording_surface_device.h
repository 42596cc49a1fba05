// Surface devices for tests on both platforms: they record what they were asked, keep each
// surface's pixels in memory, and fail creation, locking or filling on demand.
#ifndef KELVO_TESTS_SUPPORT_RECORDING_SURFACE_DEVICE_H_
#define KELVO_TESTS_SUPPORT_RECORDING_SURFACE_DEVICE_H_

#include <cstdint>
#include <memory>
#include <vector>

#include "kelvo/records.h"
#include "kelvo/surface.h"

namespace kelvo_test {

// What one surface was made with and what was done to it.
struct RecordedSurface {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::int32_t format = 0;
  std::int32_t pool = 0;
  std::uint32_t usage = 0;
  std::int32_t type = 0;
  std::int32_t pitch = 0;  // bytes a row: wider than the pixels, as graphics memory often is
  std::vector<std::uint8_t> pixels;
  int locks = 0;
  int unlocks = 0;
  int fills = 0;
  std::uint32_t last_lock_flags = 0;
  std::uint32_t last_fill_color = 0;
  int references = 0;  // held by the library; the device's own record is not counted
  bool locked = false;

  // The pixel at (x, y) as 0xAARRGGBB.
  [[nodiscard]] std::uint32_t Pixel(std::uint32_t x, std::uint32_t y) const;
};

class RecordingSurfaceDevice {
 public:
  RecordingSurfaceDevice();
  ~RecordingSurfaceDevice();
  RecordingSurfaceDevice(const RecordingSurfaceDevice&) = delete;
  RecordingSurfaceDevice& operator=(const RecordingSurfaceDevice&) = delete;

  [[nodiscard]] KelvoHdDevice* hd_device() const;
  [[nodiscard]] KelvoD3DDevice* d3d_device() const;
  // A DeviceRecord naming both devices, with the given pool.
  [[nodiscard]] DeviceRecord record(std::int32_t pool = 0) const;

  bool fail_create = false;
  bool fail_lock = false;
  bool fail_fill = false;
  // Bytes each new surface's rows hold beyond their pixels; a negative value gives a pitch
  // shorter than a row of pixels, as a faulty device might.
  std::int32_t row_padding = 12;

  // Every surface made so far, oldest first (also those released since).
  [[nodiscard]] const std::vector<std::unique_ptr<RecordedSurface>>& surfaces() const;
  // The RecordedSurface behind a surface pointer the library holds, or null.
  [[nodiscard]] RecordedSurface* Find(const KelvoSurface* surface) const;
  // Surfaces with references left.
  [[nodiscard]] int live_surfaces() const;
  int create_calls = 0;
  int fill_calls = 0;

  struct Devices;

 private:
  std::unique_ptr<Devices> devices_;
};

}  // namespace kelvo_test

#endif  // KELVO_TESTS_SUPPORT_RECORDING_SURFACE_DEVICE_H_
