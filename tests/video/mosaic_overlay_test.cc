/*
 * Drives the mosaic overlay through its parameter records and compares the processed YUY2 frames
 * byte for byte with a reference pixelation. Drawing needs a frame size, a region and a running
 * duration, and the tests vary their values and order to see what is clipped, remembered or left
 * undrawn. Frames are processed in place, so an expected picture has to be computed before the
 * call that draws. Time comes from a settable test clock or a host callback, which lets a test
 * stand on the exact millisecond at which the overlay hides.
 */
#include "video/mosaic_overlay.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "kelvo/kelvo.h"
#include "support/test_clock.h"
#include "video/mosaic_average.h"
#include "video/mosaic_fill.h"

namespace kelvo {
namespace {

using testing::TestClock;

// A random YUY2 frame with guard bytes before the first row, between rows and after the last.
class Frame {
 public:
  // The guard bytes belong to bytes(), so the whole-buffer comparisons also catch a write just
  // before the first row or after the last.
  static constexpr std::ptrdiff_t kGuard = 64;

  Frame(int width, int height, int padding = 6) : stride_(2 * width + padding) {
    bytes_.resize(static_cast<std::size_t>(2 * kGuard + stride_ * height));
    // The seed depends on the size alone, so two frames of equal size and padding start with the
    // same bytes. Several tests rely on this to get an undrawn copy back.
    std::mt19937 random(static_cast<unsigned>(width * 7919 + height));
    for (auto& b : bytes_) {
      b = static_cast<std::uint8_t>(random());
    }
  }
  std::uint8_t* data() { return bytes_.data() + kGuard; }
  std::int32_t stride() const { return static_cast<std::int32_t>(stride_); }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

  // The frame as the reference pixelation leaves it for the given effective area.
  std::vector<std::uint8_t> Pixelated(const video::MosaicArea& area, int block) const {
    Frame copy = *this;
    video::MosaicFillReference(copy.data(), stride_, area, block);
    return copy.bytes_;
  }

 private:
  std::ptrdiff_t stride_;
  std::vector<std::uint8_t> bytes_;
};

// The factory takes the type code by address, hence the local variable. The caller owns the
// result, which unique_ptr deletes through the base class.
std::unique_ptr<CKelvoBaseVideoProcessor> MakeMosaic() {
  std::int32_t code = TYPE_MOSAIC;
  return std::unique_ptr<CKelvoBaseVideoProcessor>(CreateVideoProcessor(&code));
}

// The right and bottom edges are inclusive: left 4 and right 9 cover six pixels.
std::int32_t SetRegion(CKelvoBaseVideoProcessor& mosaic, std::int32_t left, std::int32_t top,
                       std::int32_t right, std::int32_t bottom, std::int32_t level) {
  MosaicRegion region{0, left, top, right, bottom, level};
  return mosaic.SetParam(PARAM_CONTENT, &region);
}

std::int32_t SetDuration(CKelvoBaseVideoProcessor& mosaic, std::int32_t seconds) {
  return mosaic.SetParam(PARAM_DURATION, &seconds);
}

std::int32_t ReadDuration(CKelvoBaseVideoProcessor& mosaic) {
  // A value no test expects, so a read that succeeds without writing the record is noticed.
  std::int32_t seconds = 12345;
  EXPECT_EQ(mosaic.GetParam(PARAM_DURATION, &seconds), 0);
  return seconds;
}

// Passes one buffer as both pictures with the same stride, which makes the overlay draw in place.
std::int32_t Process(CKelvoBaseVideoProcessor& mosaic, Frame& frame) {
  return mosaic.Process(frame.data(), frame.data(), frame.stride(), frame.stride());
}

TEST(MosaicOverlay, StartsHiddenWithNothingToDraw) {
  // Locals are destroyed in reverse order, so a clock declared first outlives the mosaic that
  // takes its time from it.
  TestClock clock(1000000);
  auto mosaic = MakeMosaic();
  ASSERT_NE(mosaic, nullptr);
  EXPECT_EQ(ReadDuration(*mosaic), 0);
  std::int32_t shown = 99;
  EXPECT_EQ(mosaic->GetParam(PARAM_LAYOUT, &shown), 0);
  EXPECT_EQ(shown, 0);
  mosaic->SetFrameSize(64, 32);
  Frame frame(64, 32);
  const auto before = frame.bytes();
  EXPECT_EQ(Process(*mosaic, frame), 0);
  EXPECT_EQ(frame.bytes(), before);
}

TEST(MosaicOverlay, ReservedOperationsReturnZero) {
  auto mosaic = MakeMosaic();
  EXPECT_EQ(mosaic->ReservedA(), 0);
  EXPECT_EQ(mosaic->ReservedB(), 0);
  EXPECT_EQ(mosaic->ReservedC(), 0);
  EXPECT_EQ(mosaic->ReservedD(), 0);
}

TEST(MosaicOverlay, NullRecordsGiveEPointerWhateverTheCode) {
  auto mosaic = MakeMosaic();
  // The list mixes handled codes with unknown ones such as 0 and 0xffffffff, so the null check has
  // to come before the code is looked at; otherwise those would return 1.
  for (std::uint32_t code :
       {PARAM_CONTENT, PARAM_DURATION, PARAM_LAYOUT, PARAM_DEVICE, PARAM_BOUNDS, PARAM_LOCK,
        PARAM_STYLE, PARAM_TIME_SOURCE, 0u, 0xffffffffu}) {
    EXPECT_EQ(mosaic->SetParam(code, nullptr), E_POINTER) << code;
    EXPECT_EQ(mosaic->GetParam(code, nullptr), E_POINTER) << code;
  }
  EXPECT_EQ(static_cast<std::uint32_t>(E_POINTER), 0x80004003u);
}

TEST(MosaicOverlay, UnhandledCodesReturnOneAndLeaveTheRecordAlone) {
  auto mosaic = MakeMosaic();
  // PARAM_LOCK is missing here because it can be read. It appears in the list for SetParam below,
  // where it is refused.
  for (std::uint32_t code : {PARAM_DEVICE, PARAM_BOUNDS, PARAM_STYLE, PARAM_STYLED_OVERLAY,
                             PARAM_FIXED_OVERLAY, PARAM_PRESENT_TIME, PARAM_MANAGER, 0u}) {
    unsigned char record[64];
    // The fill pattern makes a write to the record visible even when the call reports that it did
    // not handle the code.
    std::memset(record, 0xA5, sizeof record);
    EXPECT_EQ(mosaic->GetParam(code, record), 1) << code;
    for (unsigned char b : record) {
      ASSERT_EQ(b, 0xA5) << code;
    }
  }
  for (std::uint32_t code : {PARAM_DEVICE, PARAM_LOCK, PARAM_BOUNDS, PARAM_STYLE, 7u}) {
    unsigned char record[64];
    std::memset(record, 0xA5, sizeof record);
    EXPECT_EQ(mosaic->SetParam(code, record), 1) << code;
    for (unsigned char b : record) {
      ASSERT_EQ(b, 0xA5) << code;
    }
  }
}

TEST(MosaicOverlay, LockIsTheSameAddressEveryTime) {
  auto mosaic = MakeMosaic();
  KelvoLockObject* first = nullptr;
  KelvoLockObject* second = nullptr;
  // The record for this code is the pointer variable itself, so its address is passed and the call
  // fills it in.
  EXPECT_EQ(mosaic->GetParam(PARAM_LOCK, static_cast<void*>(&first)), 0);
  EXPECT_EQ(mosaic->GetParam(PARAM_LOCK, static_cast<void*>(&second)), 0);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  // The first mosaic is still alive here, so its lock address cannot have been reused; equal
  // addresses would mean a shared lock.
  auto other = MakeMosaic();
  KelvoLockObject* third = nullptr;
  other->GetParam(PARAM_LOCK, static_cast<void*>(&third));
  EXPECT_NE(first, third);
}

// Region clipping: the requested region, the frame, and the area the mosaic must cover.
struct ClipCase {
  const char* name;
  int frame_width;
  int frame_height;
  MosaicRegion region;
  // When false, the frame must come out unchanged and area is ignored.
  bool drawn;
  // Given as left, top, width and height, unlike the region with its inclusive right and bottom
  // edges.
  video::MosaicArea area;
};

class MosaicClip : public ::testing::TestWithParam<ClipCase> {};

TEST_P(MosaicClip, DrawsExactlyTheClippedArea) {
  const ClipCase& c = GetParam();
  TestClock clock(1000000);
  auto mosaic = MakeMosaic();
  mosaic->SetFrameSize(c.frame_width, c.frame_height);
  MosaicRegion region = c.region;
  ASSERT_EQ(mosaic->SetParam(PARAM_CONTENT, &region), 0);
  ASSERT_EQ(SetDuration(*mosaic, DURATION_ENDLESS), 0);
  Frame frame(c.frame_width, c.frame_height);
  // Taken before Process, while the frame still holds its random bytes.
  const auto expected =
      c.drawn ? frame.Pixelated(c.area, video::MosaicBlockSize(c.region.level)) : frame.bytes();
  EXPECT_EQ(Process(*mosaic, frame), 0);
  EXPECT_EQ(frame.bytes(), expected);
  // Guards the test against itself: a rebuilt frame of the same size has the original bytes, so a
  // drawn case that changed nothing would fail here.
  if (c.drawn) {
    EXPECT_NE(frame.bytes(), Frame(c.frame_width, c.frame_height).bytes());
  }
}

// Columns 3 to 6 widen to whole macro-pixels, 2 to 7, giving left 2 and width 6. A region from
// (10, 5) past a 64 x 40 frame keeps 64 - 10 = 54 columns and 40 - 5 = 35 rows. From a negative
// corner to (20, 10), 21 columns round up to 22 and 11 rows stay. In a frame 65 wide, pixel 64 has
// no partner, so the usable width is 64 and a region on that pixel alone draws nothing.
INSTANTIATE_TEST_SUITE_P(
    Regions, MosaicClip,
    ::testing::Values(
        ClipCase{"RoundsOutToMacroPixels", 640, 16, {0, 3, 0, 6, 15, 3}, true, {2, 0, 6, 16}},
        ClipCase{
            "RightAndBottomBeyondTheFrame", 64, 40, {0, 10, 5, 500, 900, 2}, true, {10, 5, 54, 35}},
        ClipCase{"NegativeLeftAndTop", 64, 40, {0, -9, -3, 20, 10, 1}, true, {0, 0, 22, 11}},
        ClipCase{"WholeFrame", 70, 33, {0, 0, 0, 69, 32, 9}, true, {0, 0, 70, 33}},
        ClipCase{"OddFrameWidthStopsAtTheLastMacroPixel",
                 65,
                 20,
                 {0, 0, 0, 1000, 19, 3},
                 true,
                 {0, 0, 64, 20}},
        ClipCase{"OddFrameWidthLeftAtTheHalfPixel", 65, 20, {0, 64, 0, 64, 19, 3}, false, {}},
        ClipCase{"FrameOnePixelWide", 1, 20, {0, 0, 0, 5, 19, 3}, false, {}},
        ClipCase{"WhollyRightOfTheFrame", 64, 40, {0, 70, 0, 90, 10, 2}, false, {}},
        ClipCase{"WhollyBelowTheFrame", 64, 40, {0, 0, 40, 10, 50, 2}, false, {}},
        ClipCase{"Inverted", 64, 40, {0, 30, 10, 20, 20, 2}, false, {}},
        ClipCase{"LevelZeroDrawsNothing", 64, 40, {0, 0, 0, 63, 39, 0}, false, {}},
        ClipCase{"LevelSevenIs32", 96, 64, {0, 0, 0, 95, 63, 7}, true, {0, 0, 96, 64}},
        ClipCase{"NegativeLevelIs32", 96, 64, {0, 0, 0, 95, 63, -1}, true, {0, 0, 96, 64}},
        ClipCase{"LastRowAndColumn", 64, 40, {0, 62, 39, 63, 39, 4}, true, {62, 39, 2, 1}}),
    [](const ::testing::TestParamInfo<ClipCase>& param_info) {
      // GoogleTest appends this to the test name, so each name must be unique and made of letters,
      // digits or underscores.
      return std::string(param_info.param.name);
    });

// The region is 6 x 3 pixels and level 5 gives blocks of 32, so one partial block covers it all.
TEST(MosaicOverlay, ARegionSmallerThanABlockTakesItsTopLeftColour) {
  TestClock clock(1000000);
  auto mosaic = MakeMosaic();
  mosaic->SetFrameSize(32, 16);
  SetRegion(*mosaic, 4, 2, 9, 4, 5);
  SetDuration(*mosaic, DURATION_ENDLESS);
  Frame frame(32, 16);
  // Row 2, pixel 4, at two bytes a pixel. The colours are copied out before Process because
  // drawing overwrites the same memory.
  const std::uint8_t* corner = frame.data() + 2 * frame.stride() + 8;
  const std::uint8_t y0 = corner[0], u = corner[1], v = corner[3];
  Process(*mosaic, frame);
  for (int y = 2; y <= 4; ++y) {
    // Steps over the macro-pixels at 4, 6 and 8; both luma bytes of each take the first luma of
    // the corner.
    for (int x = 4; x <= 9; x += 2) {
      const std::uint8_t* p = frame.data() + y * frame.stride() + 2 * x;
      EXPECT_EQ(p[0], y0);
      EXPECT_EQ(p[1], u);
      EXPECT_EQ(p[2], y0);
      EXPECT_EQ(p[3], v);
    }
  }
}

TEST(MosaicOverlay, ARegionSetBeforeTheFrameSizeIsClippedOnceTheSizeArrives) {
  TestClock clock(1000000);
  auto mosaic = MakeMosaic();
  SetRegion(*mosaic, 0, 0, 1000, 1000, 2);
  SetDuration(*mosaic, DURATION_ENDLESS);
  Frame frame(32, 16);
  const auto untouched = frame.bytes();
  // Without a frame size there is nothing to clip against, so this call draws nothing, yet the
  // region must survive it.
  Process(*mosaic, frame);
  EXPECT_EQ(frame.bytes(), untouched);
  mosaic->SetFrameSize(32, 16);
  const auto expected = frame.Pixelated({0, 0, 32, 16}, 8);
  Process(*mosaic, frame);
  EXPECT_EQ(frame.bytes(), expected);
}

TEST(MosaicOverlay, AZeroFrameSizeKeepsThePreviousClipping) {
  TestClock clock(1000000);
  auto mosaic = MakeMosaic();
  mosaic->SetFrameSize(32, 16);
  SetRegion(*mosaic, 0, 0, 1000, 1000, 2);
  // The zero size comes after the region. When the real size returns, the region has to be in
  // force without being set again.
  mosaic->SetFrameSize(0, 0);
  SetDuration(*mosaic, DURATION_ENDLESS);
  mosaic->SetFrameSize(32, 16);
  Frame frame(32, 16);
  const auto expected = frame.Pixelated({0, 0, 32, 16}, 8);
  Process(*mosaic, frame);
  EXPECT_EQ(frame.bytes(), expected);
}

// A size of 0 keeps the clipping of the previous size; the frame itself has the size last
// given, so nothing is drawn into it.
TEST(MosaicOverlay, AFrameSizeShrunkToNothingDrawsNothing) {
  struct Case {
    std::int32_t width;
    std::int32_t height;
    std::int32_t stride;
    std::size_t bytes;
  };
  TestClock clock(1000000);
  // Both strides are 8 bytes longer than a row of 2 * width, so a short stride cannot be what
  // prevents the drawing; the empty size has to.
  for (const Case& c : {Case{64, 0, 136, 136}, Case{0, 18, 8, 8 * 18}}) {
    auto mosaic = MakeMosaic();
    mosaic->SetFrameSize(640, 480);
    SetRegion(*mosaic, 0, 0, 63, 31, 1);
    SetDuration(*mosaic, DURATION_ENDLESS);
    mosaic->SetFrameSize(c.width, c.height);
    std::vector<std::uint8_t> frame(c.bytes);
    for (std::size_t i = 0; i < frame.size(); ++i) {
      // 37 is odd, so the values repeat after 256 bytes. The 136 or 144 bytes used here all
      // differ, and a block filled with one colour would show.
      frame[i] = static_cast<std::uint8_t>(i * 37 + 11);
    }
    const auto untouched = frame;
    EXPECT_EQ(mosaic->Process(frame.data(), frame.data(), c.stride, c.stride), 0);
    EXPECT_EQ(frame, untouched) << c.width << "x" << c.height;
    // The kept clipping applies again once the frame has a size.
    mosaic->SetFrameSize(32, 16);
    Frame sized(32, 16);
    const auto expected = sized.Pixelated({0, 0, 32, 16}, 4);
    Process(*mosaic, sized);
    EXPECT_EQ(sized.bytes(), expected);
  }
}

TEST(MosaicOverlay, NegativeFrameSizesLeaveNothingToDraw) {
  TestClock clock(1000000);
  // One negative dimension is enough to prevent drawing. The pair of smallest integers also
  // reaches sums and products that would overflow 32 bits.
  for (auto [width, height] :
       {std::pair{-2, 16}, std::pair{32, -1}, std::pair{-2147483647 - 1, -2147483647 - 1}}) {
    auto mosaic = MakeMosaic();
    mosaic->SetFrameSize(width, height);
    SetRegion(*mosaic, -2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647, 1);
    SetDuration(*mosaic, DURATION_ENDLESS);
    // The buffer really holds 32 x 16 pixels whatever size was announced, so a stray block would
    // land in it and be seen.
    Frame frame(32, 16);
    const auto untouched = frame.bytes();
    EXPECT_EQ(Process(*mosaic, frame), 0);
    EXPECT_EQ(frame.bytes(), untouched) << width << "x" << height;
  }
}

TEST(MosaicOverlay, ExtremeRegionValuesClipToTheFrame) {
  TestClock clock(1000000);
  auto mosaic = MakeMosaic();
  mosaic->SetFrameSize(32, 16);
  // Here right - left + 1 is 4294967296, which does not fit in 32 bits. The edges must be clamped
  // to the frame, or widened, before they are subtracted.
  SetRegion(*mosaic, -2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647, 2);
  SetDuration(*mosaic, DURATION_ENDLESS);
  Frame frame(32, 16);
  const auto expected = frame.Pixelated({0, 0, 32, 16}, 8);
  Process(*mosaic, frame);
  EXPECT_EQ(frame.bytes(), expected);
}

// Level 0 means block size 0 and no drawing, but the overlay still counts as shown. Three seconds
// set at 1000 s leave 2 at 1001 s and 0 at 1003 s.
TEST(MosaicOverlay, LevelZeroKeepsItShownAndCountingDown) {
  TestClock clock(1000000);
  auto mosaic = MakeMosaic();
  mosaic->SetFrameSize(32, 16);
  SetRegion(*mosaic, 0, 0, 31, 15, 0);
  SetDuration(*mosaic, 3);
  Frame frame(32, 16);
  const auto untouched = frame.bytes();
  clock.Set(1001000);
  Process(*mosaic, frame);
  EXPECT_EQ(frame.bytes(), untouched);
  EXPECT_EQ(ReadDuration(*mosaic), 2);
  clock.Set(1003000);
  Process(*mosaic, frame);
  EXPECT_EQ(ReadDuration(*mosaic), 0);
}

// Time counts in whole seconds. The start at 1000400 ms lies in second 1000, so five seconds end
// at second 1005. At 1004999 ms the overlay still draws and reads 1; one millisecond later it
// hides, 4.6 seconds after the start.
TEST(MosaicOverlay, DurationHidesAtItsSecondAndThenReadsZero) {
  TestClock clock(1000400);
  auto mosaic = MakeMosaic();
  mosaic->SetFrameSize(32, 16);
  SetRegion(*mosaic, 0, 0, 31, 15, 1);
  SetDuration(*mosaic, 5);
  EXPECT_EQ(ReadDuration(*mosaic), 5);
  clock.Set(1004999);
  Frame frame(32, 16);
  auto expected = frame.Pixelated({0, 0, 32, 16}, 4);
  Process(*mosaic, frame);
  EXPECT_EQ(frame.bytes(), expected);
  EXPECT_EQ(ReadDuration(*mosaic), 1);
  clock.Set(1005000);
  // A fresh frame is needed because the first one is already pixelated; drawing over it again
  // could pass unnoticed.
  Frame later(32, 16);
  const auto untouched = later.bytes();
  Process(*mosaic, later);
  EXPECT_EQ(later.bytes(), untouched);
  EXPECT_EQ(ReadDuration(*mosaic), 0);
  std::int32_t shown = 7;
  mosaic->GetParam(PARAM_LAYOUT, &shown);
  EXPECT_EQ(shown, 0);
}

TEST(MosaicOverlay, EndlessAndZeroDurations) {
  TestClock clock(1000000);
  auto mosaic = MakeMosaic();
  mosaic->SetFrameSize(32, 16);
  SetRegion(*mosaic, 0, 0, 31, 15, 1);
  SetDuration(*mosaic, DURATION_ENDLESS);
  EXPECT_EQ(ReadDuration(*mosaic), -1);
  // About 34 days later, and beyond the range of a signed 32-bit millisecond count; an endless
  // overlay must still be drawn and read -1.
  clock.Set(4000000000ull);
  Frame frame(32, 16);
  const auto expected = frame.Pixelated({0, 0, 32, 16}, 4);
  Process(*mosaic, frame);
  EXPECT_EQ(frame.bytes(), expected);
  EXPECT_EQ(ReadDuration(*mosaic), -1);

  // Zero takes effect without the clock moving: the overlay is hidden for the very next frame.
  SetDuration(*mosaic, 0);
  EXPECT_EQ(ReadDuration(*mosaic), 0);
  Frame again(32, 16);
  const auto untouched = again.bytes();
  Process(*mosaic, again);
  EXPECT_EQ(again.bytes(), untouched);
}

// Showing through the layout sets no end time, so the end stays at second 0. The clock stands at
// second 1000, past that, and the first processed frame hides the overlay before drawing.
TEST(MosaicOverlay, ShownByLayoutAloneHidesAtTheFirstFrame) {
  TestClock clock(1000000);
  auto mosaic = MakeMosaic();
  mosaic->SetFrameSize(32, 16);
  OverlayLayout layout{1, 0, 0, 0, 0, 0, ANCHOR_LEFT};
  EXPECT_EQ(mosaic->SetParam(PARAM_LAYOUT, &layout), 0);
  SetRegion(*mosaic, 0, 0, 31, 15, 1);
  std::int32_t shown = 0;
  mosaic->GetParam(PARAM_LAYOUT, &shown);
  EXPECT_EQ(shown, 1);
  Frame frame(32, 16);
  const auto untouched = frame.bytes();
  Process(*mosaic, frame);
  EXPECT_EQ(frame.bytes(), untouched);
  EXPECT_EQ(ReadDuration(*mosaic), 0);
}

TEST(MosaicOverlay, LayoutShowZeroClearsAnEndlessDuration) {
  TestClock clock(1000000);
  auto mosaic = MakeMosaic();
  SetDuration(*mosaic, DURATION_ENDLESS);
  OverlayLayout layout{0, 0, 0, 0, 0, 0, 0};
  mosaic->SetParam(PARAM_LAYOUT, &layout);
  // Hiding must also drop the endless mark. Had it survived, the read after showing the overlay
  // again would give -1, not -1000.
  EXPECT_EQ(ReadDuration(*mosaic), 0);
  layout.show = 1;
  mosaic->SetParam(PARAM_LAYOUT, &layout);
  EXPECT_EQ(ReadDuration(*mosaic), -1000000 / 1000);  // shown, expiry 0: 0 - now
}

TEST(MosaicOverlay, NullFrameAndShortStrideDrawNothing) {
  TestClock clock(1000000);
  auto mosaic = MakeMosaic();
  mosaic->SetFrameSize(32, 16);
  SetRegion(*mosaic, 0, 0, 31, 15, 1);
  SetDuration(*mosaic, DURATION_ENDLESS);
  EXPECT_EQ(mosaic->Process(nullptr, nullptr, 64, 64), 0);
  Frame frame(32, 16);
  const auto untouched = frame.bytes();
  // A row of 32 pixels needs 64 bytes, so 63 is one too few. The negative stride has the right
  // length but is refused as well.
  EXPECT_EQ(mosaic->Process(frame.data(), frame.data(), 63, 63), 0);
  EXPECT_EQ(mosaic->Process(frame.data(), frame.data(), -64, -64), 0);
  EXPECT_EQ(frame.bytes(), untouched);
  // The refused frames must not disturb the timing either: the overlay is still shown without end.
  EXPECT_EQ(ReadDuration(*mosaic), -1);
}

// Runs the same steps without and with a tag. Both frames start with identical bytes because their
// sizes match, so a difference in the results can come from the tag.
TEST(MosaicOverlay, TagChangesNothing) {
  TestClock clock(1000000);
  std::vector<std::uint8_t> results[2];
  for (int i = 0; i < 2; ++i) {
    auto mosaic = MakeMosaic();
    if (i == 1) {
      mosaic->SetTag(0x5eed);
    }
    mosaic->SetFrameSize(48, 20);
    SetRegion(*mosaic, 3, 1, 40, 17, 2);
    SetDuration(*mosaic, 9);
    Frame frame(48, 20);
    Process(*mosaic, frame);
    results[i] = frame.bytes();
    EXPECT_EQ(ReadDuration(*mosaic), 9);
  }
  EXPECT_EQ(results[0], results[1]);
}

}  // namespace
}  // namespace kelvo

namespace kelvo {
namespace {

struct HostClock {
  std::uint64_t milliseconds = 0;
  // Counts the calls, which lets a test tell whether a processor is still asking this clock.
  int reads = 0;
};

// The context is the HostClock address placed in the time source record, so that object has to
// outlive the processor's use of the source. The tests declare it before the mosaic for that.
std::uint64_t ReadHostClock(void* context) {
  auto* clock = static_cast<HostClock*>(context);
  ++clock->reads;
  return clock->milliseconds;
}

// Each processor keeps the time source it was given; the platform clock stays for the others.
TEST(MosaicOverlay, DisplayTimeRunsOnItsOwnTimeSource) {
  TestClock system(1000000);
  HostClock host{50000};
  auto on_host_time = MakeMosaic();
  auto on_system_time = MakeMosaic();
  KelvoTimeSource source{&ReadHostClock, nullptr, &host};
  // The source is set before the duration so that the five seconds are counted from host second 50
  // and end at 55.
  EXPECT_EQ(on_host_time->SetParam(PARAM_TIME_SOURCE, &source), 0);
  SetDuration(*on_host_time, 5);
  SetDuration(*on_system_time, 5);
  EXPECT_GT(host.reads, 0);

  // 53999 ms is still second 53, which leaves 55 - 53 = 2. The other mosaic stays at 5 until the
  // platform clock moves to second 1004, which leaves 1005 - 1004 = 1.
  host.milliseconds = 53999;
  EXPECT_EQ(ReadDuration(*on_host_time), 2);
  EXPECT_EQ(ReadDuration(*on_system_time), 5);
  system.Set(1004000);
  EXPECT_EQ(ReadDuration(*on_host_time), 2);
  EXPECT_EQ(ReadDuration(*on_system_time), 1);

  on_host_time->SetFrameSize(32, 16);
  SetRegion(*on_host_time, 0, 0, 31, 15, 1);
  host.milliseconds = 55000;
  Frame frame(32, 16);
  const auto untouched = frame.bytes();
  Process(*on_host_time, frame);
  EXPECT_EQ(frame.bytes(), untouched);
  EXPECT_EQ(ReadDuration(*on_host_time), 0);
}

TEST(MosaicOverlay, ATimeSourceWithoutFunctionsRestoresThePlatformClock) {
  TestClock system(1000000);
  HostClock host{7000};
  auto mosaic = MakeMosaic();
  KelvoTimeSource source{&ReadHostClock, nullptr, &host};
  mosaic->SetParam(PARAM_TIME_SOURCE, &source);
  // The context is still filled in; the absent functions alone must bring the platform clock back.
  KelvoTimeSource none{nullptr, nullptr, &host};
  EXPECT_EQ(mosaic->SetParam(PARAM_TIME_SOURCE, &none), 0);
  // Recorded after the switch, so reads made while the host clock was in force do not count
  // against the check at the end.
  const int reads = host.reads;
  SetDuration(*mosaic, 10);
  system.Set(1003000);
  EXPECT_EQ(ReadDuration(*mosaic), 7);
  EXPECT_EQ(host.reads, reads);
}

}  // namespace
}  // namespace kelvo

namespace kelvo {
namespace {

// The mode is taken at once and kept; the default samples, an unknown mode is refused.
TEST(MosaicOverlayMode, AveragesOnlyWhenAskedAndRefusesUnknownModes) {
  constexpr int kWidth = 40;
  constexpr int kHeight = 20;
  constexpr std::ptrdiff_t kStride = 2 * kWidth;
  auto mosaic = MakeMosaic();
  mosaic->SetFrameSize(kWidth, kHeight);
  std::int32_t endless = DURATION_ENDLESS;
  ASSERT_EQ(mosaic->SetParam(PARAM_DURATION, &endless), 0);
  // Columns 4 to 27 and rows 2 to 17 give an area of 24 x 16; level 2 makes blocks of 8, so it
  // divides into 3 x 2 whole blocks.
  MosaicRegion region{0, 4, 2, 27, 17, 2};
  ASSERT_EQ(mosaic->SetParam(PARAM_CONTENT, &region), 0);
  std::mt19937 random(4);
  std::vector<std::uint8_t> original(static_cast<std::size_t>(kStride) * kHeight);
  for (auto& byte : original) {
    byte = static_cast<std::uint8_t>(random());
  }
  const video::MosaicArea area{4, 2, 24, 16};
  // The order matters. The unknown mode 7 follows the average, so a refusal that fell back to the
  // default sampling would be caught; the last pass then switches back to sampling.
  for (const std::int32_t mode : {MOSAIC_MODE_AVERAGE, 7, MOSAIC_MODE_SAMPLE}) {
    std::int32_t record = mode;
    const bool known = mode == MOSAIC_MODE_AVERAGE || mode == MOSAIC_MODE_SAMPLE;
    EXPECT_EQ(mosaic->SetParam(PARAM_MOSAIC_MODE, &record), known ? 0 : RESULT_BAD_ARGUMENT);
    std::vector<std::uint8_t> frame = original;
    std::vector<std::uint8_t> expected = original;
    // The refused mode leaves the average in place.
    if (mode == MOSAIC_MODE_SAMPLE) {
      video::MosaicFillReference(expected.data(), kStride, area, 8);
    } else {
      video::MosaicAverageReference(expected.data(), kStride, area, 8);
    }
    // The last stride is 0 here, so the drawing must not depend on it when both pictures are the
    // same buffer.
    mosaic->Process(frame.data(), frame.data(), static_cast<std::int32_t>(kStride), 0);
    EXPECT_EQ(frame, expected) << "mode " << mode;
  }
}

}  // namespace
}  // namespace kelvo
