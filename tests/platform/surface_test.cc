/*
 * Checks how ARGB surfaces are created, locked, cleared and released, using a recording device in
 * place of a real one. Each test builds its own device, calls the surface functions through it,
 * then finds the record behind the returned pointer and compares the stored arguments, counters
 * and pixels. Switches such as fail_create make one kind of device call fail. The device is
 * declared before the handles, so it is destroyed after them and still exists when they release
 * their surfaces.
 */
#include "platform/surface.h"

#include <gtest/gtest.h>

#include "support/recording_surface_device.h"

namespace kelvo::platform {
namespace {

using kelvo_test::RecordingSurfaceDevice;

TEST(Surface, MakesOneArgbSurfaceWithTheGivenSizePoolAndType) {
  RecordingSurfaceDevice device;
  for (SurfaceType type : {SurfaceType::kVideoInput, SurfaceType::kVideoOutput}) {
    // The handle ends with each pass, so the two creations leave no live surface after the loop.
    SurfaceHandle surface(CreateArgbSurface(device.hd_device(), 37, 5, 2, type));
    ASSERT_TRUE(surface);
    const auto* made = device.Find(surface.get());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->width, 37u);
    EXPECT_EQ(made->height, 5u);
    EXPECT_EQ(made->format, SURFACE_FORMAT_A8R8G8B8);
    EXPECT_EQ(made->pool, 2);
    EXPECT_EQ(made->usage, 0u);
    EXPECT_EQ(made->type, static_cast<std::int32_t>(type));
  }
  EXPECT_EQ(device.create_calls, 2);
  EXPECT_EQ(device.live_surfaces(), 0);
}

TEST(Surface, NoDeviceNoSizeOrAFailingDeviceGiveNoSurface) {
  RecordingSurfaceDevice device;
  EXPECT_EQ(CreateArgbSurface(nullptr, 8, 8, 0, SurfaceType::kVideoInput), nullptr);
  EXPECT_EQ(CreateArgbSurface(device.hd_device(), 0, 8, 0, SurfaceType::kVideoInput), nullptr);
  EXPECT_EQ(CreateArgbSurface(device.hd_device(), 8, -1, 0, SurfaceType::kVideoInput), nullptr);
  // A null device, a zero width and a negative height are turned away before the device is asked;
  // only the failing creation below reaches it.
  EXPECT_EQ(device.create_calls, 0);
  device.fail_create = true;
  EXPECT_EQ(CreateArgbSurface(device.hd_device(), 8, 8, 0, SurfaceType::kVideoInput), nullptr);
  EXPECT_EQ(device.create_calls, 1);
}

TEST(Surface, LocksTheWholeSurfaceWithoutTheSystemLock) {
  RecordingSurfaceDevice device;
  SurfaceHandle surface(CreateArgbSurface(device.hd_device(), 4, 3, 0, SurfaceType::kVideoInput));
  ASSERT_TRUE(surface);
  LockedSurface locked;
  ASSERT_TRUE(LockSurface(surface.get(), &locked));
  auto* made = device.Find(surface.get());
  EXPECT_EQ(made->last_lock_flags, SURFACE_LOCK_NOSYSLOCK);
  EXPECT_EQ(locked.pitch, made->pitch);
  // The row step is the pitch, not width * 4, because rows may be padded.
  locked.bits[2 * locked.pitch + 4 * 3 + 3] = 0x7F;  // alpha of the last pixel
  UnlockSurface(surface.get());
  EXPECT_EQ(made->unlocks, 1);
  EXPECT_EQ(made->Pixel(3, 2) >> 24, 0x7Fu);

  device.fail_lock = true;
  EXPECT_FALSE(LockSurface(surface.get(), &locked));
  EXPECT_FALSE(LockSurface(nullptr, &locked));
}

TEST(Surface, ClearFillsTransparentBlack) {
  RecordingSurfaceDevice device;
  SurfaceHandle surface(CreateArgbSurface(device.hd_device(), 6, 2, 0, SurfaceType::kVideoOutput));
  ASSERT_TRUE(surface);
  EXPECT_TRUE(ClearSurface(device.d3d_device(), surface.get()));
  const auto* made = device.Find(surface.get());
  EXPECT_EQ(made->fills, 1);
  // Last pixel of the 6 x 2 surface; zero covers its alpha byte too.
  EXPECT_EQ(made->Pixel(5, 1), 0u);
  EXPECT_FALSE(ClearSurface(nullptr, surface.get()));
  EXPECT_FALSE(ClearSurface(device.d3d_device(), nullptr));
  device.fail_fill = true;
  EXPECT_FALSE(ClearSurface(device.d3d_device(), surface.get()));
}

TEST(Surface, TheHandleReleasesWhatItHoldsOnceEach) {
  RecordingSurfaceDevice device;
  {
    SurfaceHandle surface(CreateArgbSurface(device.hd_device(), 2, 2, 0, SurfaceType::kVideoInput));
    // The second surface is created before reset runs, so both exist briefly.
    surface.reset(CreateArgbSurface(device.hd_device(), 2, 2, 0, SurfaceType::kVideoInput));
    EXPECT_EQ(device.surfaces()[0]->references, 0);
    EXPECT_EQ(device.surfaces()[1]->references, 1);
    surface.reset(surface.get());  // the same surface again: still one reference
    EXPECT_EQ(device.surfaces()[1]->references, 1);
  }
  EXPECT_EQ(device.surfaces()[1]->references, 0);
  EXPECT_EQ(device.live_surfaces(), 0);
}

}  // namespace
}  // namespace kelvo::platform
