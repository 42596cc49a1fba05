// Calls a manager the way a host built with MSVC does: its processor table (with ProcessEx
// after Process), and its second base IOverlayManager through that base's own table pointer,
// which lies at the base's offset in the object.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "abi/msvc_host.h"
#include "abi/pixelated_frame.h"
#include "kelvo/kelvo.h"

namespace {

using kelvo_test::MsvcProcessor2Table;

// IOverlayManager's slots take the address of that base, not of the whole object.
struct MsvcOverlayManagerTable {
  std::int32_t (*add_overlay)(void* self, std::int32_t id, std::int32_t type, void* content,
                              std::int32_t duration);
  std::int32_t (*set_overlay_priority)(void* self, std::int32_t id, std::int32_t type,
                                       std::uint32_t priority);
  std::int32_t (*get_overlay_priority)(void* self, std::int32_t id, std::uint32_t* priority);
  std::int32_t (*set_overlay_style)(void* self, std::int32_t id, std::int32_t type, void* style);
  std::int32_t (*get_overlay_style)(void* self, std::int32_t id, void* style);
};

// Where MSVC puts the second base: after the first base's table pointer, tag, width and
// height, rounded up to pointer alignment.
constexpr std::ptrdiff_t kOverlayManagerOffset = 24;

class MsvcManagerHost : public kelvo_test::KelvoHost {
 protected:
  static const MsvcProcessor2Table& Table(void* object) {
    return kelvo_test::Processor2Table(object);
  }
  static void* Overlays(void* manager) {
    void* overlays = nullptr;
    EXPECT_EQ(Table(manager).base.get_param(manager, PARAM_MANAGER, &overlays), 0);
    return overlays;
  }
  static const MsvcOverlayManagerTable& List(void* overlays) {
    return **static_cast<MsvcOverlayManagerTable**>(overlays);
  }
};

TEST_F(MsvcManagerHost, EverySlotOfBothTablesAnswers) {
  void* manager = Create(TYPE_MANAGER);
  ASSERT_NE(manager, nullptr);
  const MsvcProcessor2Table& table = Table(manager);
  kelvo_test::CallPlainSlots(table.base, manager, 5, 16, 4);
  std::int32_t value = 0;
  EXPECT_EQ(table.base.get_param(manager, PARAM_DURATION, &value), 1);
  EXPECT_EQ(table.base.set_param(manager, PARAM_DURATION, &value), 1);

  void* overlays = Overlays(manager);
  ASSERT_EQ(static_cast<char*>(overlays) - static_cast<char*>(manager), kOverlayManagerOffset);
  const MsvcOverlayManagerTable& list = List(overlays);
  MosaicRegion region{0, 0, 0, 15, 3, 1};
  EXPECT_EQ(list.add_overlay(overlays, 1, TYPE_MOSAIC, &region, 0), RESULT_BAD_ARGUMENT);
  EXPECT_EQ(list.add_overlay(overlays, 1, 8, &region, 5), RESULT_NOT_SUPPORTED);
  EXPECT_EQ(list.add_overlay(overlays, 1, TYPE_MOSAIC, &region, DURATION_ENDLESS), 0);
  EXPECT_EQ(list.add_overlay(overlays, 2, TYPE_MOSAIC, &region, DURATION_ENDLESS), 0);
  EXPECT_EQ(list.set_overlay_priority(overlays, 2, TYPE_MOSAIC, 0xFFFFFFFFu), 0);
  std::uint32_t priority = 0;
  EXPECT_EQ(list.get_overlay_priority(overlays, 2, &priority), 0);
  EXPECT_EQ(priority, 0xFFFFFFFFu);
  EXPECT_EQ(list.get_overlay_priority(overlays, 3, &priority), RESULT_BAD_ARGUMENT);
  std::int32_t style[2] = {0, 1};
  EXPECT_EQ(list.set_overlay_style(overlays, 1, TYPE_MOSAIC, style), 1);  // a mosaic has none
  EXPECT_EQ(list.get_overlay_style(overlays, 1, style), 1);
  EXPECT_EQ(list.get_overlay_style(overlays, 3, style), RESULT_BAD_ARGUMENT);

  std::vector<std::uint8_t> frame = kelvo_test::CountingFrame();
  EXPECT_EQ(table.base.process(manager, frame.data(), frame.data(), 32, 32), 0);
  kelvo_test::ExpectPixelated(frame);
  frame = kelvo_test::CountingFrame();
  FrameTiming timing{1, 0, 400000, 0};
  EXPECT_EQ(table.process_ex(manager, frame.data(), frame.data(), 32, 32, &timing), 0);
  kelvo_test::ExpectPixelated(frame);

  SurfaceList surfaces{nullptr, -1};
  EXPECT_EQ(table.base.get_param(manager, PARAM_BOUNDS, &surfaces), 0);
  EXPECT_EQ(surfaces.count, 0);  // mosaics report no surface
  EXPECT_EQ(table.base.destructor(manager, 1), manager);
}

// Slot 0 frees the manager with the overlays it owns: about 400 bytes a cycle for the two
// mosaics and their entries, 20 MB over the cycles if they leaked.
TEST_F(MsvcManagerHost, DeletingDestructorFreesTheManagerAndItsOverlays) {
  const auto cycle = [&] {
    void* manager = Create(TYPE_MANAGER);
    ASSERT_NE(manager, nullptr);
    void* overlays = Overlays(manager);
    MosaicRegion region{0, 0, 0, 15, 3, 1};
    ASSERT_EQ(List(overlays).add_overlay(overlays, 1, TYPE_MOSAIC, &region, DURATION_ENDLESS), 0);
    ASSERT_EQ(List(overlays).set_overlay_priority(overlays, 2, TYPE_MOSAIC, 3), 0);
    ASSERT_EQ(Table(manager).base.destructor(manager, 1), manager);
  };
  kelvo_test::ExpectHeapStaysFlat(cycle, 1000, 50000, 4 * 1024 * 1024);
}

}  // namespace
