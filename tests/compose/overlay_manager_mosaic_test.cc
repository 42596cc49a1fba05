// The manager made by the library's factory, running real mosaics.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "compose/overlay_manager.h"
#include "kelvo/kelvo.h"
#include "support/test_clock.h"
#include "video/mosaic_average.h"

namespace kelvo {
namespace {

using testing::TestClock;

constexpr int kWidth = 64;
constexpr int kHeight = 24;
// A row holds 64 pixels of two bytes each plus 8 bytes of padding, so 136 bytes. The padding keeps
// the stride different from the row's pixel bytes, so code that mixed up the two would shift later
// rows and fail the comparisons.
constexpr int kStride = 2 * kWidth + 8;

// The same seed gives the same bytes on each run, because the standard fixes the output of
// mt19937. The padding is filled with random bytes too, and since the tests compare whole buffers,
// a stray write past a row's pixels also shows.
std::vector<std::uint8_t> RandomFrame(unsigned seed) {
  std::vector<std::uint8_t> frame(static_cast<std::size_t>(kStride) * kHeight);
  std::mt19937 random(seed);
  for (auto& byte : frame) {
    byte = static_cast<std::uint8_t>(random());
  }
  return frame;
}

// The caller owns the processor. The factory takes the type code by address, which is why the
// by-value parameter is passed on as a pointer.
std::unique_ptr<CKelvoBaseVideoProcessor> Create(std::int32_t code) {
  return std::unique_ptr<CKelvoBaseVideoProcessor>(CreateVideoProcessor(&code));
}

// The returned interface belongs to the manager and must not outlive it. EXPECT_EQ does not stop
// the test, so a refused request yields a null pointer here, which most callers dereference at
// once.
IOverlayManager* InterfaceOf(CKelvoBaseVideoProcessor& manager) {
  IOverlayManager* overlays = nullptr;
  EXPECT_EQ(manager.GetParam(PARAM_MANAGER, &overlays), 0);
  return overlays;
}

// The frame as lone mosaics with these regions leave it, in this order.
std::vector<std::uint8_t> Expected(std::vector<std::uint8_t> frame,
                                   const std::vector<MosaicRegion>& regions) {
  // The region is copied because SetParam is given a pointer to a mutable one. Each mosaic works
  // in place on what the one before it left, so the order of the regions matters wherever they
  // overlap.
  for (MosaicRegion region : regions) {
    auto mosaic = Create(TYPE_MOSAIC);
    mosaic->SetFrameSize(kWidth, kHeight);
    mosaic->SetParam(PARAM_CONTENT, &region);
    // An endless duration takes time out of the reference result, so it does not depend on what
    // the clock reads.
    std::int32_t endless = DURATION_ENDLESS;
    mosaic->SetParam(PARAM_DURATION, &endless);
    mosaic->Process(frame.data(), frame.data(), kStride, kStride);
  }
  return frame;
}

TEST(ManagerWithMosaics, TheFactoryMakesAManager) {
  auto manager = Create(TYPE_MANAGER);
  ASSERT_NE(manager, nullptr);
  EXPECT_NE(dynamic_cast<CKelvoOverlayManager*>(manager.get()), nullptr);
  EXPECT_NE(InterfaceOf(*manager), nullptr);
}

// Overlapping regions with different levels show the order: the lower priority draws last.
TEST(ManagerWithMosaics, DrawsListedMosaicsInPriorityOrder) {
  TestClock clock(5000000);
  auto manager = Create(TYPE_MANAGER);
  manager->SetFrameSize(kWidth, kHeight);
  IOverlayManager& overlays = *InterfaceOf(*manager);
  // Regions are given as left, top, right, bottom with both ends included, then the level. These
  // two share columns 9 to 47 and rows 3 to 20, which is where the drawing order becomes visible.
  MosaicRegion coarse{0, 0, 0, 47, 23, 3};
  MosaicRegion fine{0, 9, 3, 63, 20, 1};
  ASSERT_EQ(overlays.AddOverlay(1, TYPE_MOSAIC, &coarse, DURATION_ENDLESS), 0);
  ASSERT_EQ(overlays.AddOverlay(2, TYPE_MOSAIC, &fine, DURATION_ENDLESS), 0);
  // Both mosaics start at priority 0 in order of insertion. Raising the second to 9 puts it ahead
  // of the first, so the fine one draws first and the coarse one works over its result.
  ASSERT_EQ(overlays.SetOverlayPriority(2, TYPE_MOSAIC, 9), 0);

  std::vector<std::uint8_t> frame = RandomFrame(1);
  const auto expected = Expected(frame, {fine, coarse});
  // Guards the test itself: if both orders gave the same pixels, the comparison below would prove
  // nothing.
  ASSERT_NE(expected, Expected(frame, {coarse, fine}));
  EXPECT_EQ(manager->Process(frame.data(), frame.data(), kStride, kStride), 0);
  EXPECT_EQ(frame, expected);
}

// A mosaic whose time runs out hides in its own Process and leaves the list in that walk.
TEST(ManagerWithMosaics, RemovesAMosaicInTheFrameItsTimeRunsOut) {
  // The clock counts milliseconds and display times count whole seconds. A start at 1000400 falls
  // in second 1000, so a duration of 2 ends at second 1002, which is 1.6 seconds later and not 2.
  TestClock clock(1000400);
  auto manager = Create(TYPE_MANAGER);
  manager->SetFrameSize(kWidth, kHeight);
  IOverlayManager& overlays = *InterfaceOf(*manager);
  MosaicRegion region{0, 0, 0, 63, 23, 2};
  ASSERT_EQ(overlays.AddOverlay(1, TYPE_MOSAIC, &region, 2), 0);
  std::uint32_t priority = 1;

  clock.Set(1001900);
  std::vector<std::uint8_t> frame = RandomFrame(2);
  const auto drawn = Expected(frame, {region});
  manager->Process(frame.data(), frame.data(), kStride, kStride);
  EXPECT_EQ(frame, drawn);
  // Reading the priority serves as a test for being listed: it gives 0 for a known id and
  // RESULT_BAD_ARGUMENT once the overlay has gone.
  EXPECT_EQ(overlays.GetOverlayPriority(1, &priority), 0);

  clock.Set(1002000);
  frame = RandomFrame(3);
  const auto untouched = frame;
  manager->Process(frame.data(), frame.data(), kStride, kStride);
  EXPECT_EQ(frame, untouched);
  EXPECT_EQ(overlays.GetOverlayPriority(1, &priority), RESULT_BAD_ARGUMENT);
}

// Reads the tick count through the context pointer on each call, so a test moves time by assigning
// to its own variable.
std::uint64_t HostTicks(void* context) { return *static_cast<std::uint64_t*>(context); }

// The manager's time source runs its mosaics' display times, for overlays made before and
// after it was set, whatever the system clock says.
TEST(ManagerWithMosaics, MosaicsRunOnTheManagersTimeSource) {
  auto manager = Create(TYPE_MANAGER);
  manager->SetFrameSize(kWidth, kHeight);
  IOverlayManager& overlays = *InterfaceOf(*manager);
  std::uint64_t ticks = 50000;
  MosaicRegion region{0, 0, 0, 63, 23, 2};
  // The duration of 1000000 seconds is far longer than the test runs, so the system clock cannot
  // end this overlay before the time source is set.
  ASSERT_EQ(overlays.AddOverlay(1, TYPE_MOSAIC, &region, 1000000), 0);  // on the system clock
  KelvoTimeSource source{&HostTicks, nullptr, &ticks};
  ASSERT_EQ(manager->SetParam(PARAM_TIME_SOURCE, &source), 0);
  // Adding a listed id again restarts its display time on the new source: 50000 ms is second 50,
  // and 50 + 3 gives 53. At 52999 the second is still 52, so the mosaic stays; at 53000 it goes.
  ASSERT_EQ(overlays.AddOverlay(1, TYPE_MOSAIC, &region, 3), 0);  // now until 53 s
  ASSERT_EQ(overlays.AddOverlay(2, TYPE_MOSAIC, &region, 5), 0);  // until 55 s
  std::uint32_t priority = 0;
  std::vector<std::uint8_t> frame = RandomFrame(6);

  ticks = 52999;
  manager->Process(frame.data(), frame.data(), kStride, kStride);
  EXPECT_EQ(overlays.GetOverlayPriority(1, &priority), 0);
  ticks = 53000;
  manager->Process(frame.data(), frame.data(), kStride, kStride);
  EXPECT_EQ(overlays.GetOverlayPriority(1, &priority), RESULT_BAD_ARGUMENT);
  EXPECT_EQ(overlays.GetOverlayPriority(2, &priority), 0);
  ticks = 55000;
  manager->Process(frame.data(), frame.data(), kStride, kStride);
  EXPECT_EQ(overlays.GetOverlayPriority(2, &priority), RESULT_BAD_ARGUMENT);
}

TEST(ManagerWithMosaics, RecordsAddMoveAndRemoveMosaics) {
  TestClock clock(5000000);
  auto manager = Create(TYPE_MANAGER);
  manager->SetFrameSize(kWidth, kHeight);
  MosaicRegion region{0, 2, 2, 30, 20, 1};
  OverlayRecord record{};
  record.type = TYPE_MOSAIC_LONG;
  record.content = &region;
  record.duration = 10;
  record.id = 5;
  record.priority = 3;
  // The layout's position is 0, 0 while the region starts at 2, 2. The expected frame comes from
  // the region alone, so the layout must not move the mosaic.
  record.layout = OverlayLayout{1, 0, 0, 0, 0, 0, ANCHOR_LEFT};
  ASSERT_EQ(manager->SetParam(PARAM_CONTENT, &record), 0);
  std::vector<std::uint8_t> frame = RandomFrame(4);
  const auto expected = Expected(frame, {region});
  manager->Process(frame.data(), frame.data(), kStride, kStride);
  EXPECT_EQ(frame, expected);

  record.layout.show = 0;
  ASSERT_EQ(manager->SetParam(PARAM_CONTENT, &record), 0);
  std::uint32_t priority = 0;
  EXPECT_EQ(InterfaceOf(*manager)->GetOverlayPriority(5, &priority), RESULT_BAD_ARGUMENT);
  frame = RandomFrame(5);
  const auto untouched = frame;
  manager->Process(frame.data(), frame.data(), kStride, kStride);
  EXPECT_EQ(frame, untouched);
}

}  // namespace
}  // namespace kelvo

namespace kelvo {
namespace {

// The mosaic mode set on the manager reaches the mosaics it has and those it makes later; a
// mode no mosaic takes is refused and changes nothing.
TEST(ManagerWithMosaics, TheMosaicModeReachesPresentAndLaterMosaics) {
  auto manager = Create(TYPE_MANAGER);
  manager->SetFrameSize(kWidth, kHeight);
  IOverlayManager& overlays = *InterfaceOf(*manager);
  MosaicRegion first{0, 0, 0, 15, 15, 1};
  MosaicRegion second{0, 32, 4, 63, 19, 1};
  ASSERT_EQ(overlays.AddOverlay(1, TYPE_MOSAIC, &first, DURATION_ENDLESS), 0);
  std::int32_t mode = MOSAIC_MODE_AVERAGE;
  EXPECT_EQ(manager->SetParam(PARAM_MOSAIC_MODE, nullptr), RESULT_E_POINTER);
  ASSERT_EQ(manager->SetParam(PARAM_MOSAIC_MODE, &mode), 0);
  // The refused value comes between the two additions, so the second mosaic would draw differently
  // if the manager had kept it for later overlays.
  std::int32_t unknown = 2;
  EXPECT_EQ(manager->SetParam(PARAM_MOSAIC_MODE, &unknown), RESULT_BAD_ARGUMENT);
  ASSERT_EQ(overlays.AddOverlay(2, TYPE_MOSAIC, &second, DURATION_ENDLESS), 0);

  std::vector<std::uint8_t> frame = RandomFrame(12);
  std::vector<std::uint8_t> expected = frame;
  // The reference takes x, y, width and height, while a region names its last column and row.
  // Columns 0 to 15 therefore become width 16, and 32 to 63 with rows 4 to 19 become {32, 4, 32,
  // 16}.
  video::MosaicAverageReference(expected.data(), kStride, {0, 0, 16, 16}, 4);
  video::MosaicAverageReference(expected.data(), kStride, {32, 4, 32, 16}, 4);
  manager->Process(frame.data(), frame.data(), kStride, kStride);
  EXPECT_EQ(frame, expected);
}

}  // namespace
}  // namespace kelvo
