// The memory surface devices a Linux host can hand to the overlays.
#include <gtest/gtest.h>

#include <cstring>

#include "kelvo/kelvo.h"

namespace {

// One 5 x 3 surface goes through creation, fill, a full lock, a partial lock and release. The
// address kept from the first lock is the base from which the second lock's position is measured.
TEST(MemorySurfaceDevice, SurfacesCanBeLockedFilledAndReleased) {
  KelvoMemorySurfaceDevice* device = KelvoCreateMemorySurfaceDevice();
  ASSERT_NE(device, nullptr);
  KelvoSurface* surface = nullptr;
  ASSERT_EQ(device->hdDevice->CreateVideoSurface(5, 3, SURFACE_FORMAT_A8R8G8B8, 0, 0,
                                                 SURFACE_TYPE_VIDEO_INPUT, 1, &surface, nullptr),
            0);
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(device->d3dDevice->ColorFill(surface, nullptr, 0x80112233u), 0);

  KelvoLockedRect locked{};
  ASSERT_EQ(surface->LockRect(&locked, nullptr, SURFACE_LOCK_NOSYSLOCK), 0);
  // A row is 5 pixels of 4 bytes with no padding.
  EXPECT_EQ(locked.Pitch, 20);
  const auto* bytes = static_cast<const unsigned char*>(locked.pBits);
  const unsigned char last[4] = {0x33, 0x22, 0x11, 0x80};  // B, G, R, A
  // The last pixel is column 4 of row 2, at byte 56 of 60; it shows that the fill reached the end.
  EXPECT_EQ(std::memcmp(bytes + 2 * 20 + 4 * 4, last, 4), 0);
  EXPECT_NE(surface->LockRect(&locked, nullptr, 0), 0);  // already locked
  EXPECT_EQ(surface->UnlockRect(), 0);
  EXPECT_NE(surface->UnlockRect(), 0);

  KelvoSurfaceRect corner{3, 1, 5, 3};
  ASSERT_EQ(surface->LockRect(&locked, &corner, 0), 0);
  // The corner starts one row (20 bytes) and three pixels (12 bytes) in. Its right and bottom, 5
  // and 3, are exclusive, so they may equal the surface's size, while the right edge of 6 below is
  // refused.
  EXPECT_EQ(static_cast<const unsigned char*>(locked.pBits) - bytes, 20 + 12);
  surface->UnlockRect();
  KelvoSurfaceRect outside{3, 1, 6, 3};
  EXPECT_NE(surface->LockRect(&locked, &outside, 0), 0);

  // The surface outlives the devices while referenced.
  EXPECT_EQ(surface->AddRef(), 2u);
  KelvoDestroyMemorySurfaceDevice(device);
  EXPECT_EQ(surface->Release(), 1u);
  EXPECT_EQ(surface->Release(), 0u);
  KelvoDestroyMemorySurfaceDevice(nullptr);
}

TEST(MemorySurfaceDevice, RefusesWhatItCannotMake) {
  KelvoMemorySurfaceDevice* device = KelvoCreateMemorySurfaceDevice();
  ASSERT_NE(device, nullptr);
  KelvoSurface* surface = reinterpret_cast<KelvoSurface*>(&device);
  struct Case {
    std::uint32_t width, height;
    std::int32_t format;
  };
  // Zero width, zero height, another format, and a size whose byte count, about 2^66, overflows
  // even 64 bits.
  for (const Case& c : {Case{0, 4, SURFACE_FORMAT_A8R8G8B8}, Case{4, 0, SURFACE_FORMAT_A8R8G8B8},
                        Case{4, 4, 22}, Case{0xFFFFFFFFu, 0xFFFFFFFFu, SURFACE_FORMAT_A8R8G8B8}}) {
    EXPECT_LT(device->hdDevice->CreateVideoSurface(c.width, c.height, c.format, 0, 0, 0, 1,
                                                   &surface, nullptr),
              0);
  }
  EXPECT_LT(device->d3dDevice->ColorFill(nullptr, nullptr, 0), 0);
  KelvoDestroyMemorySurfaceDevice(device);
}

}  // namespace
