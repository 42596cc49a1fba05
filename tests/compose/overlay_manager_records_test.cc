// The manager's record operations, fixed slots, parameters and surface list, on fake
// processors.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "compose/manager_fixture.h"

namespace kelvo::testing {
namespace {

using Names = std::vector<std::string>;

// Addresses that stand for the host's devices; nothing is called through them.
alignas(16) unsigned char device_tags[3][16];
// The two fake devices have distinct addresses, so a manager that swapped them or passed one on
// twice would fail the pointer comparisons.
KelvoD3DDevice* FakeD3D() { return reinterpret_cast<KelvoD3DDevice*>(device_tags[0]); }
KelvoHdDevice* FakeHd() { return reinterpret_cast<KelvoHdDevice*>(device_tags[1]); }

TEST_F(ManagerTest, ContentRecordCreatesAConfiguredOverlay) {
  DeviceRecord device{FakeD3D(), FakeHd(), 3};
  ASSERT_EQ(manager_->SetParam(PARAM_DEVICE, &device), 0);
  manager_->SetFrameSize(80, 60);
  // Reading the call log also empties it. This call throws away what the setup logged, so the next
  // reading holds just the calls the record causes.
  Calls();
  OverlayRecord record = LayoutRecord(4, 12, TYPE_IMAGE, 1, 9);
  EXPECT_EQ(manager_->SetParam(PARAM_CONTENT, &record), 0);
  // The order is part of the contract: devices, frame size and layout come before the content, and
  // the duration comes last. A fake goes by its serial number, #0, until content labels it, hence
  // the change to 4 partway through.
  EXPECT_EQ(Calls(), (Names{"#0 new type 2", "#0 set DEVICE", "#0 size 80x60",
                            "#0 set LAYOUT show 1", "4 set CONTENT", "4 set DURATION 9"}));
  const FakeProcessor& overlay = *fakes_.Find("4");
  EXPECT_EQ(overlay.device.d3dDevice, FakeD3D());
  EXPECT_EQ(overlay.device.hdDevice, FakeHd());
  EXPECT_EQ(overlay.device.pool, 3);
  EXPECT_EQ(Priority(4), 12);
  // GetParam with the same code does the same.
  OverlayRecord second = LayoutRecord(5, 13, TYPE_IMAGE, 1, 9);
  // Reading with this code is an operation with the same side effects as setting: it creates
  // overlay 5. Priority 13 puts that ahead of overlay 4 at 12.
  EXPECT_EQ(manager_->GetParam(PARAM_CONTENT, &second), 0);
  EXPECT_EQ(DrawOrder(), (Names{"5", "4"}));
}

// An unknown id can only be created from a record that has content and asks to be shown. Each case
// breaks one condition, and all of them must end with the same error and no listed overlay.
TEST_F(ManagerTest, ContentRecordForANewIdNeedsContentAndShow) {
  struct Case {
    const char* what;
    bool content;
    std::int32_t show;
    bool creatable;
    std::int32_t result;
  };
  const Case cases[] = {
      {"no content", false, 1, true, RESULT_E_FAIL},
      {"show 0", true, 0, true, RESULT_E_FAIL},
      {"no processor", true, 1, false, RESULT_E_FAIL},
  };
  for (const Case& c : cases) {
    OverlayRecord record = LayoutRecord(1, 0, TYPE_TEXT, c.show);
    if (!c.content) {
      record.content = nullptr;
    }
    // Assigned in each round, not just for the last case, so that no case inherits the failing
    // types of another.
    fakes_.failing_types = c.creatable ? std::set<std::int32_t>{} : std::set{TYPE_TEXT};
    EXPECT_EQ(manager_->SetParam(PARAM_CONTENT, &record), c.result) << c.what;
    EXPECT_EQ(Priority(1), RESULT_BAD_ARGUMENT) << c.what;
  }
  EXPECT_EQ(manager_->SetParam(PARAM_CONTENT, nullptr), RESULT_E_POINTER);
  EXPECT_EQ(manager_->GetParam(PARAM_CONTENT, nullptr), RESULT_E_POINTER);
  // No fake may be left alive, which shows that the refused records did not leave an overlay
  // behind that the list no longer knows.
  EXPECT_TRUE(fakes_.live.empty());
}

TEST_F(ManagerTest, ContentRecordRefusedAtAnyStepLeavesNothing) {
  for (std::uint32_t code : {PARAM_LAYOUT, PARAM_CONTENT, PARAM_DURATION}) {
    // The fake answers this one code with 1 and the others as usual, so each round breaks off the
    // creation one step later than the last. The manager must pass the 1 back unchanged and
    // destroy the half-configured overlay.
    fakes_.set_results = {{code, 1}};
    EXPECT_EQ(AddRecord(1, 0), 1) << code;
    EXPECT_TRUE(fakes_.live.empty()) << code;
    EXPECT_EQ(Priority(1), RESULT_BAD_ARGUMENT);
  }
}

TEST_F(ManagerTest, ContentRecordUpdatesMovesReplacesOrRemoves) {
  ASSERT_EQ(AddRecord(1, 5, TYPE_TEXT), 0);
  ASSERT_EQ(AddRecord(2, 5, TYPE_TEXT), 0);
  Calls();

  // Same type and priority: the layout goes through and its result comes back.
  fakes_.set_results = {{PARAM_LAYOUT, 1}};
  OverlayRecord same = LayoutRecord(1, 5, TYPE_TEXT);
  EXPECT_EQ(manager_->SetParam(PARAM_CONTENT, &same), 1);
  // An update sends the layout alone. Content and duration are not sent again, although the record
  // carries them.
  EXPECT_EQ(Calls(), Names{"1 set LAYOUT show 1"});
  EXPECT_EQ(DrawOrder(), (Names{"1", "2"}));

  // Another priority: the layout's result is ignored and the overlay moves.
  OverlayRecord moved = LayoutRecord(1, 4, TYPE_TEXT);
  // The fake still refuses the layout with 1, yet the result is 0, because on a change of priority
  // the move decides the outcome. Dropping from 5 to 4 puts overlay 1 behind overlay 2.
  EXPECT_EQ(manager_->SetParam(PARAM_CONTENT, &moved), 0);
  EXPECT_EQ(Calls(), Names{"1 set LAYOUT show 1"});
  EXPECT_EQ(DrawOrder(), (Names{"2", "1"}));
  fakes_.set_results.clear();

  // Another type: the overlay is replaced by a new one at the record's priority.
  OverlayRecord other = LayoutRecord(2, 1, TYPE_MOSAIC);
  EXPECT_EQ(manager_->SetParam(PARAM_CONTENT, &other), 0);
  // The old overlay is destroyed before its replacement is configured, so the two never draw side
  // by side. The first log line proves it; the rest is the usual creation sequence.
  const Names replaced = Calls();
  ASSERT_FALSE(replaced.empty());
  EXPECT_EQ(replaced.front(), "2 destroy");
  EXPECT_EQ(fakes_.Find("2")->type(), TYPE_MOSAIC);
  EXPECT_EQ(DrawOrder(), (Names{"1", "2"}));

  // Show 0 removes the overlay, whatever the type.
  OverlayRecord hide = LayoutRecord(1, 4, TYPE_IMAGE, 0);
  EXPECT_EQ(manager_->SetParam(PARAM_CONTENT, &hide), 0);
  EXPECT_EQ(Calls(), Names{"1 destroy"});
  // The id is unknown by now, and a record with show 0 cannot create an overlay, so repeating the
  // removal is an error and not a silent success.
  EXPECT_EQ(manager_->SetParam(PARAM_CONTENT, &hide), RESULT_E_FAIL);
  EXPECT_EQ(DrawOrder(), Names{"2"});
}

TEST_F(ManagerTest, StyledRecordCreatesWithStyleFirst) {
  DeviceRecord device{FakeD3D(), FakeHd(), 1};
  ASSERT_EQ(manager_->SetParam(PARAM_DEVICE, &device), 0);
  // The second word is the show flag that the fake logs, so {0, 1} is a visible style and {0, 0},
  // used further down, a hidden one.
  std::int32_t style[2] = {0, 1};
  OverlayRecord record = StyledRecord(3, 8, TYPE_TIME, style);
  EXPECT_EQ(manager_->SetParam(PARAM_STYLED_OVERLAY, &record), 0);
  // The sequence matches that of a content record, except that the style takes the place of the
  // layout. The size is 0x0 because no frame size was set before; the manager passes its current
  // size on all the same.
  EXPECT_EQ(Calls(), (Names{"#0 new type 1", "#0 set DEVICE", "#0 size 0x0", "#0 set STYLE show 1",
                            "3 set CONTENT", "3 set DURATION -1"}));
  EXPECT_EQ(fakes_.Find("3")->device.hdDevice, FakeHd());
  EXPECT_EQ(Priority(3), 8);
}

TEST_F(ManagerTest, StyledRecordIgnoresTheLayoutBytes) {
  std::int32_t style[2] = {0, 1};
  OverlayRecord record = StyledRecord(3, 8, TYPE_TIME, style);
  // Bytes 28 to 31 and 40 to 55 are not read: fill them so that a layout would read show 0.
  auto* bytes = reinterpret_cast<unsigned char*>(&record);
  std::memset(bytes + 28, 0, 4);
  std::memset(bytes + 40, 0, 16);
  // If the manager read the layout, it would find show 0 for an unknown id and refuse the record,
  // so a result of 0 proves that those bytes play no part.
  EXPECT_EQ(manager_->SetParam(PARAM_STYLED_OVERLAY, &record), 0);
  EXPECT_EQ(Priority(3), 8);
}

TEST_F(ManagerTest, StyledRecordRefusalsAndUpdates) {
  std::int32_t style[2] = {0, 1};
  EXPECT_EQ(manager_->SetParam(PARAM_STYLED_OVERLAY, nullptr), RESULT_E_POINTER);
  OverlayRecord empty = StyledRecord(1, 0, TYPE_TEXT, style);
  empty.content = nullptr;
  EXPECT_EQ(manager_->SetParam(PARAM_STYLED_OVERLAY, &empty), RESULT_E_FAIL);
  fakes_.failing_types = {TYPE_TEXT};
  OverlayRecord record = StyledRecord(1, 6, TYPE_TEXT, style);
  EXPECT_EQ(manager_->SetParam(PARAM_STYLED_OVERLAY, &record), RESULT_E_FAIL);
  fakes_.failing_types.clear();
  for (std::uint32_t code : {PARAM_STYLE, PARAM_CONTENT, PARAM_DURATION}) {
    // The value -3 is none of the results the manager gives by itself here, so getting it back
    // shows that the overlay's answer is passed through and not translated.
    fakes_.set_results = {{code, -3}};
    EXPECT_EQ(manager_->SetParam(PARAM_STYLED_OVERLAY, &record), -3) << code;
    EXPECT_TRUE(fakes_.live.empty()) << code;
  }
  // A null style reaches the new overlay, which refuses it.
  fakes_.set_results.clear();
  // The manager does not check the style pointer before it creates the overlay. The error comes
  // from the overlay, after which the manager must discard it as in the loop above.
  OverlayRecord unstyled = StyledRecord(1, 6, TYPE_TEXT, nullptr);
  EXPECT_EQ(manager_->SetParam(PARAM_STYLED_OVERLAY, &unstyled), RESULT_E_POINTER);
  EXPECT_EQ(Priority(1), RESULT_BAD_ARGUMENT);

  ASSERT_EQ(manager_->SetParam(PARAM_STYLED_OVERLAY, &record), 0);
  ASSERT_EQ(AddRecord(2, 6), 0);
  Calls();
  // Another type is refused and changes nothing.
  OverlayRecord retyped = StyledRecord(1, 9, TYPE_IMAGE, style);
  // Here styled records differ from content records: a content record with another type replaces
  // the overlay, while a styled one is refused. The empty log and the unchanged priority of 6 show
  // that nothing was touched before the refusal.
  EXPECT_EQ(manager_->SetParam(PARAM_STYLED_OVERLAY, &retyped), RESULT_E_FAIL);
  EXPECT_EQ(Calls(), Names{});
  EXPECT_EQ(Priority(1), 6);
  // Same type and priority: the overlay's result; another priority: moved, 0.
  fakes_.set_results = {{PARAM_STYLE, 1}};
  EXPECT_EQ(manager_->SetParam(PARAM_STYLED_OVERLAY, &record), 1);
  OverlayRecord moved = StyledRecord(1, 2, TYPE_TEXT, style);
  EXPECT_EQ(manager_->SetParam(PARAM_STYLED_OVERLAY, &moved), 0);
  // Both updates reached the overlay, and both were answered with 1. Only the first result came
  // back; the second was dropped in favour of the move from 6 to 2, which puts overlay 1 behind
  // overlay 2.
  EXPECT_EQ(Calls(), (Names{"1 set STYLE show 1", "1 set STYLE show 1"}));
  EXPECT_EQ(DrawOrder(), (Names{"2", "1"}));
  // A style whose show is 0 removes the overlay, whatever the type.
  std::int32_t hidden[2] = {0, 0};
  // The removal is decided before the type is compared: the listed overlay is a text and the
  // record says mosaic, which would otherwise be refused.
  OverlayRecord hide = StyledRecord(1, 2, TYPE_MOSAIC, hidden);
  EXPECT_EQ(manager_->SetParam(PARAM_STYLED_OVERLAY, &hide), 0);
  EXPECT_EQ(Calls(), Names{"1 destroy"});
}

TEST_F(ManagerTest, FixedSlotRecordsAreChecked) {
  FakeContent content = Label(1);
  // A slot is chosen by its long type code. Zero, the value just below the text code and the
  // manager's own code are refused, and so is the long mosaic code, since mosaics have no slot.
  for (std::int32_t type : {0, TYPE_TEXT_LONG - 1, TYPE_MANAGER, TYPE_MOSAIC_LONG}) {
    FixedOverlayRecord fixed{0, type, &content, 5, nullptr};
    EXPECT_EQ(manager_->SetParam(PARAM_FIXED_OVERLAY, &fixed), RESULT_BAD_ARGUMENT) << type;
    EXPECT_EQ(manager_->GetParam(PARAM_FIXED_OVERLAY, &fixed), RESULT_BAD_ARGUMENT) << type;
  }
  // A null record gives RESULT_BAD_ARGUMENT here, unlike the content, styled and device codes,
  // which answer RESULT_E_POINTER.
  EXPECT_EQ(manager_->SetParam(PARAM_FIXED_OVERLAY, nullptr), RESULT_BAD_ARGUMENT);
  EXPECT_EQ(manager_->GetParam(PARAM_FIXED_OVERLAY, nullptr), RESULT_BAD_ARGUMENT);
  fakes_.failing_types = {TYPE_DC_LONG};
  FixedOverlayRecord drawing{0, TYPE_DC_LONG, &content, 5, nullptr};
  // A slot whose processor cannot be made reports RESULT_OUT_OF_MEMORY, where a listed overlay
  // reports RESULT_E_FAIL. Reading creates the slot too, so it fails in the same way.
  EXPECT_EQ(manager_->SetParam(PARAM_FIXED_OVERLAY, &drawing), RESULT_OUT_OF_MEMORY);
  EXPECT_EQ(manager_->GetParam(PARAM_FIXED_OVERLAY, &drawing), RESULT_OUT_OF_MEMORY);
  EXPECT_TRUE(fakes_.live.empty());
}

TEST_F(ManagerTest, SettingAFixedSlotSizesItEveryTimeAndIgnoresItsResults) {
  manager_->SetFrameSize(32, 16);
  DeviceRecord device{FakeD3D(), FakeHd(), 1};
  ASSERT_EQ(manager_->SetParam(PARAM_DEVICE, &device), 0);
  // Content and style are both answered with 1, yet each call below must return 0: a caller cannot
  // learn from the result whether the slot took what it was given.
  fakes_.set_results = {{PARAM_CONTENT, 1}, {PARAM_STYLE, 1}};
  FakeContent content = Label(7);
  std::int32_t style[2] = {0, 1};
  FixedOverlayRecord fixed{0, TYPE_TIME_LONG, &content, 5, style};
  EXPECT_EQ(manager_->SetParam(PARAM_FIXED_OVERLAY, &fixed), 0);
  // The record carries both a content and a style, but the style is not sent: content wins, and
  // the duration goes with it.
  EXPECT_EQ(Calls(),
            (Names{"#0 new type 536870914", "#0 size 32x16", "7 set CONTENT", "7 set DURATION 5"}));
  fixed.content = nullptr;
  EXPECT_EQ(manager_->SetParam(PARAM_FIXED_OVERLAY, &fixed), 0);
  // Without content the style is sent and the duration of 5 is left out. The frame size goes first
  // even though the slot already had it.
  EXPECT_EQ(Calls(), (Names{"7 size 32x16", "7 set STYLE show 1"}));
  fixed.style = nullptr;
  EXPECT_EQ(manager_->SetParam(PARAM_FIXED_OVERLAY, &fixed), 0);
  EXPECT_EQ(Calls(), Names{"7 size 32x16"});
  EXPECT_FALSE(fakes_.Find("7")->has_device);  // slots are not given the devices
}

TEST_F(ManagerTest, ReadingAFixedSlotCreatesItAndReadsItsDisplayTime) {
  manager_->SetFrameSize(32, 16);
  Calls();
  // The 1234 is a marker. It must be overwritten by the new overlay's display time, which is 0, so
  // that a reading never returns the caller's own value by accident.
  FixedOverlayRecord fixed{0, TYPE_IMAGE_LONG, nullptr, 1234, nullptr};
  EXPECT_EQ(manager_->GetParam(PARAM_FIXED_OVERLAY, &fixed), 0);
  EXPECT_EQ(Calls(), Names{"#0 new type 536870915"});  // not sized
  EXPECT_EQ(fixed.duration, 0);
  fakes_.Find("#0")->remaining = 17;
  std::int32_t style[2] = {0, 0};
  fixed.style = style;
  // When a style is asked for, the overlay's answer to that request becomes the result. The
  // duration is still filled in, as the 17 below shows.
  fakes_.get_style_result = 1;
  EXPECT_EQ(manager_->GetParam(PARAM_FIXED_OVERLAY, &fixed), 1);
  EXPECT_EQ(fixed.duration, 17);
  EXPECT_EQ(Calls(), Names{"#0 get STYLE"});
  // An overlay that does not answer PARAM_DURATION leaves the member as it was.
  fakes_.Find("#0")->answers_duration = false;
  fixed.duration = 555;
  fixed.style = nullptr;
  EXPECT_EQ(manager_->GetParam(PARAM_FIXED_OVERLAY, &fixed), 0);
  EXPECT_EQ(fixed.duration, 555);
  // The three readings share one overlay: the first creates it and the later ones find it in its
  // slot.
  EXPECT_EQ(fakes_.made, 1);
}

TEST_F(ManagerTest, ParametersAnsweredByTheManager) {
  DeviceRecord device{FakeD3D(), FakeHd(), 3};
  EXPECT_EQ(manager_->SetParam(PARAM_DEVICE, nullptr), RESULT_E_POINTER);
  EXPECT_EQ(manager_->SetParam(PARAM_DEVICE, &device), 0);
  // PARAM_DEVICE reads back only hdDevice, at offset 8.
  auto* const untouched = reinterpret_cast<KelvoD3DDevice*>(device_tags[2]);
  // The third tag and the 77 are markers that no device record set on the manager contains, so any
  // write to the first or last member would show.
  DeviceRecord out{untouched, nullptr, 77};
  EXPECT_EQ(manager_->GetParam(PARAM_DEVICE, &out), 0);
  EXPECT_EQ(out.d3dDevice, untouched);
  EXPECT_EQ(out.hdDevice, FakeHd());
  EXPECT_EQ(out.pool, 77);

  KelvoLockObject* first = nullptr;
  KelvoLockObject* second = nullptr;
  EXPECT_EQ(manager_->GetParam(PARAM_LOCK, &first), 0);
  EXPECT_EQ(manager_->GetParam(PARAM_LOCK, &second), 0);
  EXPECT_NE(first, nullptr);
  // The lock belongs to the manager and is the same object on each reading, which callers that
  // lock around several calls depend on.
  EXPECT_EQ(first, second);

  for (std::uint32_t code : {PARAM_DEVICE, PARAM_BOUNDS, PARAM_LOCK, PARAM_MANAGER}) {
    EXPECT_EQ(manager_->GetParam(code, nullptr), RESULT_E_POINTER) << code;
  }
  // Codes the manager does not answer must leave the caller's memory alone. The value is passed to
  // all of them and must still be 99 at the end.
  std::int32_t value = 99;
  // PARAM_STYLED_OVERLAY can be set but not read, in contrast to PARAM_CONTENT, which does the
  // same work in both directions.
  for (std::uint32_t code : {PARAM_DURATION, PARAM_LAYOUT, PARAM_STYLE, PARAM_STYLED_OVERLAY,
                             PARAM_PRESENT_TIME, 0u, 0x2000000cu}) {
    EXPECT_EQ(manager_->GetParam(code, &value), RESULT_NOT_HANDLED) << code;
  }
  for (std::uint32_t code : {PARAM_DURATION, PARAM_LAYOUT, PARAM_STYLE, PARAM_BOUNDS, PARAM_LOCK,
                             PARAM_MANAGER, PARAM_PRESENT_TIME, 0u}) {
    EXPECT_EQ(manager_->SetParam(code, &value), RESULT_NOT_HANDLED) << code;
  }
  EXPECT_EQ(value, 99);
  EXPECT_EQ(manager_->ReservedA(), 0);
  EXPECT_EQ(manager_->ReservedB(), 0);
  EXPECT_EQ(manager_->ReservedC(), 0);
  EXPECT_EQ(manager_->ReservedD(), 0);
}

TEST_F(ManagerTest, DevicesReachOnlyOverlaysMadeFromRecordsAfterwards) {
  ASSERT_EQ(AddRecord(1, 0), 0);
  DeviceRecord device{FakeD3D(), FakeHd(), 3};
  ASSERT_EQ(manager_->SetParam(PARAM_DEVICE, &device), 0);
  ASSERT_EQ(AddRecord(2, 0), 0);
  ASSERT_EQ(Add(3), 0);
  // Overlay 1 did receive a device record when it was made, but an empty one, and the later
  // devices are not sent to it. Overlay 3, added through the interface, received no record at all.
  EXPECT_EQ(fakes_.Find("1")->device.hdDevice, nullptr);  // given the devices of its time
  EXPECT_EQ(fakes_.Find("2")->device.hdDevice, FakeHd());
  EXPECT_FALSE(fakes_.Find("3")->has_device);
}

std::uint64_t HostTicks(void* context) { return *static_cast<std::uint64_t*>(context); }

// The time source reaches every overlay the manager owns, and every one it makes later, right
// after it is made.
TEST_F(ManagerTest, TheTimeSourceReachesEveryOwnedOverlay) {
  std::uint64_t ticks = 0;
  KelvoTimeSource source{&HostTicks, nullptr, &ticks};
  EXPECT_EQ(manager_->SetParam(PARAM_TIME_SOURCE, nullptr), RESULT_E_POINTER);
  ASSERT_EQ(AddRecord(1, 0), 0);
  FakeContent content = Label(10);
  FixedOverlayRecord fixed{0, TYPE_TIME_LONG, &content, DURATION_ENDLESS, nullptr};
  ASSERT_EQ(manager_->SetParam(PARAM_FIXED_OVERLAY, &fixed), 0);
  Calls();
  EXPECT_EQ(manager_->SetParam(PARAM_TIME_SOURCE, &source), 0);
  // Listed overlays come first and the slots after them. The slot's fake is called 10 after its
  // content.
  EXPECT_EQ(Calls(), (Names{"1 set TIME_SOURCE", "10 set TIME_SOURCE"}));

  std::int32_t style[2] = {0, 1};
  OverlayRecord styled = StyledRecord(2, 0, TYPE_TEXT, style);
  ASSERT_EQ(manager_->SetParam(PARAM_STYLED_OVERLAY, &styled), 0);
  ASSERT_EQ(Add(3), 0);
  // Setting a priority or a style for an unknown id creates the overlay. These calls, the styled
  // record, Add and the slot reading are five different ways to make one, and each must hand over
  // the time source.
  ASSERT_EQ(manager_->SetOverlayPriority(4, TYPE_TEXT, 0), 0);
  ASSERT_EQ(manager_->SetOverlayStyle(5, TYPE_TEXT, style), 0);
  FixedOverlayRecord image{0, TYPE_IMAGE_LONG, nullptr, 0, nullptr};
  ASSERT_EQ(manager_->GetParam(PARAM_FIXED_OVERLAY, &image), 0);
  Names made;
  // Other setup calls differ between the five ways, so they are filtered out. What remains shows
  // that the time source directly follows each creation in this filtered log.
  for (const std::string& line : Calls()) {
    if (line.find("new type") != std::string::npos ||
        line.find("TIME_SOURCE") != std::string::npos) {
      made.push_back(line);
    }
  }
  EXPECT_EQ(made,
            (Names{"#2 new type 0", "#2 set TIME_SOURCE", "#3 new type 0", "#3 set TIME_SOURCE",
                   "#4 new type 0", "#4 set TIME_SOURCE", "#5 new type 0", "#5 set TIME_SOURCE",
                   "#6 new type 536870915", "#6 set TIME_SOURCE"}));
  // Two overlays existed before, the listed one and the slot, and five were made since. The loop
  // then checks that each holds the same function and context.
  EXPECT_EQ(fakes_.live.size(), 7u);
  for (const FakeProcessor* overlay : fakes_.live) {
    EXPECT_EQ(overlay->time_source.tickMilliseconds, &HostTicks) << overlay->name();
    EXPECT_EQ(overlay->time_source.context, &ticks) << overlay->name();
  }
}

// Every extension setting the manager hands on reaches the overlays it has and every one it
// makes later, the last record of each code; records the overlays would refuse are refused
// by the manager and handed to none.
TEST_F(ManagerTest, ExtensionSettingsReachEveryOwnedOverlay) {
  ASSERT_EQ(AddRecord(1, 0), 0);
  Calls();
  KelvoColorSpace bad{COLOR_MATRIX_BT709, 0};
  EXPECT_EQ(manager_->SetParam(PARAM_COLOR_SPACE, &bad), RESULT_BAD_ARGUMENT);
  std::int32_t bad_mode = -1;
  EXPECT_EQ(manager_->SetParam(PARAM_MOSAIC_MODE, &bad_mode), RESULT_BAD_ARGUMENT);
  EXPECT_EQ(manager_->SetParam(PARAM_COLOR_SPACE, nullptr), RESULT_E_POINTER);
  EXPECT_EQ(Calls(), Names{});
  KelvoColorSpace space{COLOR_MATRIX_BT601, COLOR_RANGE_FULL};
  ASSERT_EQ(manager_->SetParam(PARAM_COLOR_SPACE, &space), 0);
  // The second record replaces the first. Overlay 1 sees both, but an overlay made later should be
  // handed just this one.
  space = {COLOR_MATRIX_BT709, COLOR_RANGE_LIMITED};
  ASSERT_EQ(manager_->SetParam(PARAM_COLOR_SPACE, &space), 0);
  std::int32_t mode = MOSAIC_MODE_AVERAGE;
  ASSERT_EQ(manager_->SetParam(PARAM_MOSAIC_MODE, &mode), 0);
  const std::string color = std::to_string(PARAM_COLOR_SPACE);
  const std::string mosaic = std::to_string(PARAM_MOSAIC_MODE);
  EXPECT_EQ(Calls(), (Names{"1 set " + color, "1 set " + color, "1 set " + mosaic}));
  ASSERT_EQ(Add(2), 0);
  // The new overlay is named by its serial number until it has content.
  Names handed;
  for (const std::string& line : Calls()) {
    const std::size_t set = line.find(" set ");
    // The offset of 5 skips the five characters of " set ", and comparing to the end of the line
    // demands an exact match, so a longer code that starts with the same digits is not counted.
    if (set != std::string::npos && line.compare(set + 5, std::string::npos, color) == 0) {
      handed.push_back("set " + color);
    }
    if (set != std::string::npos && line.compare(set + 5, std::string::npos, mosaic) == 0) {
      handed.push_back("set " + mosaic);
    }
  }
  // The colour space was set twice but appears once: the manager replays the last record of each
  // code, not the history.
  EXPECT_EQ(handed, (Names{"set " + color, "set " + mosaic}));
  EXPECT_EQ(std::memcmp(&fakes_.Find("2")->color_space, &space, sizeof space), 0);
}

// Each extension code is handed on: to the overlay there is, then to one made later.
TEST_F(ManagerTest, EveryExtensionCodeIsHandedOn) {
  ASSERT_EQ(AddRecord(1, 0), 0);
  // Large enough and valid for every record: zeros, a colour space of BT.601 limited.
  std::uint32_t record[8] = {COLOR_MATRIX_BT601, COLOR_RANGE_LIMITED};
  for (const std::uint32_t code :
       {PARAM_TIME_SOURCE, PARAM_COLOR_SPACE, PARAM_MOSAIC_MODE, PARAM_SMOOTH_TEXT,
        PARAM_TEXT_SHADOW, PARAM_SMOOTH_MOTION, PARAM_SCALE_FILTER}) {
    // The fake logs the time source by name and the other extension codes as plain numbers.
    const std::string name = code == PARAM_TIME_SOURCE ? "TIME_SOURCE" : std::to_string(code);
    Calls();
    std::uint32_t copy[8];
    std::memcpy(copy, record, sizeof copy);
    // Most codes accept the shared bytes as they are. These two read the first word as a choice
    // from a small range, so it is set to 1, which both accept.
    if (code == PARAM_MOSAIC_MODE || code == PARAM_SCALE_FILTER) {
      copy[0] = 1;
    }
    ASSERT_EQ(manager_->SetParam(code, copy), 0) << name;
    EXPECT_EQ(Calls(), (Names{"1 set " + name})) << name;
  }
  std::int32_t filter = SCALE_FILTER_BEST + 1;
  EXPECT_EQ(manager_->SetParam(PARAM_SCALE_FILTER, &filter), RESULT_BAD_ARGUMENT);
  ASSERT_EQ(Add(2), 0);
  int handed = 0;
  for (const std::string& line : Calls()) {
    handed +=
        line.find(" set ") != std::string::npos && line.find("CONTENT") == std::string::npos &&
                line.find("DURATION") == std::string::npos &&
                line.find("LAYOUT") == std::string::npos && line.find("DEVICE") == std::string::npos
            ? 1
            : 0;
  }
  // Everything but the ordinary creation calls is counted, and the loop above set seven codes. The
  // refused filter adds nothing, as the manager replays one record per code.
  EXPECT_EQ(handed, 7);
}

TEST_F(ManagerTest, BoundsOfAnEmptyListWriteOnlyTheCount) {
  SurfaceInfo sentinel{};
  // The pointer and the count of 5 are markers: the count must become 0 while the pointer stays,
  // so a caller has to go by the count before touching the surfaces.
  SurfaceList list{&sentinel, 5};
  EXPECT_EQ(manager_->GetParam(PARAM_BOUNDS, &list), 0);
  EXPECT_EQ(list.surfaces, &sentinel);
  EXPECT_EQ(list.count, 0);
}

TEST_F(ManagerTest, BoundsCollectVisibleListedOverlaysInListOrder) {
  FakeContent content = Label(100);
  FixedOverlayRecord fixed{0, TYPE_TEXT_LONG, &content, DURATION_ENDLESS, nullptr};
  ASSERT_EQ(manager_->SetParam(PARAM_FIXED_OVERLAY, &fixed), 0);
  fakes_.Find("100")->visible = 1;  // slots are not collected
  for (std::int32_t id = 1; id <= 4; ++id) {
    // The priority equals the id, so the list runs 4, 3, 2, 1. With overlay 2 invisible, the
    // surfaces come out as 4, 3, 1.
    ASSERT_EQ(AddRecord(id, static_cast<std::uint32_t>(id)), 0);
    FakeProcessor& overlay = *fakes_.Find(std::to_string(id));
    overlay.visible = id == 2 ? 0 : 1;
    overlay.surface_info.format = SURFACE_FORMAT_A8R8G8B8;
    overlay.surface_info.target = KelvoRect{id, id, id + 10, id + 20};
  }
  fakes_.Find("3")->remaining = 0;  // collected, then removed
  SurfaceList list{nullptr, -1};
  EXPECT_EQ(manager_->GetParam(PARAM_BOUNDS, &list), 0);
  ASSERT_EQ(list.count, 3);
  ASSERT_NE(list.surfaces, nullptr);
  EXPECT_EQ(list.surfaces[0].target.left, 4);
  EXPECT_EQ(list.surfaces[1].target.left, 3);
  EXPECT_EQ(list.surfaces[2].target.left, 1);
  // The last entry is overlay 1, whose bottom edge was set to 1 + 20.
  EXPECT_EQ(list.surfaces[2].target.bottom, 21);
  EXPECT_EQ(Priority(3), RESULT_BAD_ARGUMENT);
  // The copies stay where they are until the next reading.
  SurfaceList again{nullptr, -1};
  EXPECT_EQ(manager_->GetParam(PARAM_BOUNDS, &again), 0);
  // The manager reuses one buffer, so this reading has overwritten what the first list points to.
  // With overlay 3 gone, 4 and 1 remain.
  EXPECT_EQ(again.surfaces, list.surfaces);
  EXPECT_EQ(again.count, 2);
}

TEST_F(ManagerTest, BoundsKeepTheFirstHundredVisibleOverlays) {
  fakes_.log_frames = false;
  constexpr std::int32_t kOverlays = MANAGER_SURFACE_CAPACITY + 20;
  for (std::int32_t id = 0; id < kOverlays; ++id) {
    // Priorities count down from kOverlays as the ids count up, so list order equals id order. The
    // id stored in source.left then tells which overlay each surface came from.
    ASSERT_EQ(AddRecord(id, static_cast<std::uint32_t>(kOverlays - id)), 0);
    FakeProcessor& overlay = *fakes_.Find(std::to_string(id));
    overlay.visible = 1;
    overlay.surface_info.source.left = id;
  }
  // Overlays past the hundredth are still walked: this one goes.
  fakes_.Find(std::to_string(kOverlays - 1))->remaining = 0;
  SurfaceList list{nullptr, 0};
  EXPECT_EQ(manager_->GetParam(PARAM_BOUNDS, &list), 0);
  ASSERT_EQ(list.count, MANAGER_SURFACE_CAPACITY);
  for (std::int32_t i = 0; i < MANAGER_SURFACE_CAPACITY; ++i) {
    EXPECT_EQ(list.surfaces[i].source.left, i);
  }
  EXPECT_EQ(Priority(kOverlays - 1), RESULT_BAD_ARGUMENT);
  // Just the expired overlay was destroyed. The others beyond the capacity are missing from the
  // surface list but stay in the manager.
  EXPECT_EQ(fakes_.live.size(), static_cast<std::size_t>(kOverlays - 1));
}

}  // namespace
}  // namespace kelvo::testing
