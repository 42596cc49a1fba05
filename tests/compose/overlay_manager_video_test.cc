// The manager made by the library's factory with video mixers: in the fixed mixer slot, and
// listed through overlay records.
#include <gtest/gtest.h>

#include <cstdint>

#include "compose/overlay_manager.h"
#include "kelvo/kelvo.h"
#include "support/video_frames.h"

namespace kelvo {
namespace {

using testing::MainFrame;
using testing::StreamFrame;

// A 100 x 108 stream placed from row -8, at its own size, so that no scaler is needed.
constexpr VideoStreamDesc kStream{1, 1, 100, 108, FOURCC_YUY2, 0, -8, 99, 99, 0, 0, 0};

VideoFrameRecord FrameRecord(const StreamFrame& source) {
  return VideoFrameRecord{1, 0, source.bytes.data(), source.stride, source.length(), 0, 0};
}

std::int32_t SetMixerSlot(CKelvoOverlayManager& manager, void* content, void* style) {
  FixedOverlayRecord fixed{0, TYPE_VIDEO_MIXER, content, DURATION_ENDLESS, style};
  return manager.SetParam(PARAM_FIXED_OVERLAY, &fixed);
}

std::int32_t Draw(CKelvoOverlayManager& manager, MainFrame& frame, std::int32_t stride) {
  return manager.Process(frame.data(), frame.data(), stride, stride);
}

TEST(ManagerWithVideo, MixerSlotDrawsNothingIntoFramesWithoutRowsOrWithShortStrides) {
  const StreamFrame source = StreamFrame::Solid(100, 108, 90);
  for (const testing::UndrawableFrame& c : testing::kUndrawableFrames) {
    CKelvoOverlayManager manager;
    manager.SetFrameSize(320, 120);
    VideoStreamDesc stream = kStream;
    ASSERT_EQ(SetMixerSlot(manager, nullptr, &stream), 0);
    VideoFrameRecord record = FrameRecord(source);
    ASSERT_EQ(SetMixerSlot(manager, &record, nullptr), 0);
    MainFrame placed(320, 120);
    ASSERT_EQ(Draw(manager, placed, placed.stride()), 0);
    ASSERT_EQ(placed.Luma(99, 99), 90) << c.name;

    manager.SetFrameSize(c.width, c.height);
    MainFrame frame(320, 120);
    EXPECT_EQ(Draw(manager, frame, frame.stride() - c.stride_shortfall), 0) << c.name;
    EXPECT_TRUE(frame.Untouched()) << c.name;
  }
}

// A layout record carries a 28-byte OverlayLayout, where a mixer reads a 48-byte stream
// descriptor: the record is refused and nothing changes.
TEST(ManagerWithVideo, LayoutRecordsNamingAMixerAreRefused) {
  CKelvoOverlayManager manager;
  manager.SetFrameSize(320, 120);
  const StreamFrame source = StreamFrame::Solid(100, 108, 90);
  VideoFrameRecord frame = FrameRecord(source);
  OverlayRecord record{};
  record.type = TYPE_VIDEO_MIXER;
  record.content = &frame;
  record.duration = DURATION_ENDLESS;
  record.id = 4;
  record.layout = OverlayLayout{1, 0, 0, 0, 0, 0, ANCHOR_LEFT};
  EXPECT_EQ(manager.SetParam(PARAM_CONTENT, &record), RESULT_NOT_SUPPORTED);
  EXPECT_EQ(manager.GetParam(PARAM_CONTENT, &record), RESULT_NOT_SUPPORTED);
  std::uint32_t priority = 0;
  EXPECT_EQ(manager.GetOverlayPriority(4, &priority), RESULT_BAD_ARGUMENT);

  // Listed with its stream through a styled record, it keeps drawing when a layout record
  // names it, and a layout record that shows 0 still removes it.
  VideoStreamDesc stream = kStream;
  OverlayRecord styled = record;
  styled.styled = OverlayStyleLink{0, &stream};
  ASSERT_EQ(manager.SetParam(PARAM_STYLED_OVERLAY, &styled), 0);
  EXPECT_EQ(manager.SetParam(PARAM_CONTENT, &record), RESULT_NOT_SUPPORTED);
  MainFrame drawn(320, 120);
  ASSERT_EQ(Draw(manager, drawn, drawn.stride()), 0);
  EXPECT_EQ(drawn.Luma(99, 99), 90);
  ASSERT_EQ(manager.GetOverlayPriority(4, &priority), 0);
  record.layout.show = 0;
  EXPECT_EQ(manager.SetParam(PARAM_CONTENT, &record), 0);
  EXPECT_EQ(manager.GetOverlayPriority(4, &priority), RESULT_BAD_ARGUMENT);

  // A mosaic under the id is not replaced by a layout record that asks for a mixer.
  record.layout.show = 1;
  MosaicRegion region{0, 0, 0, 15, 15, 3};
  OverlayRecord mosaic = record;
  mosaic.type = TYPE_MOSAIC;
  mosaic.content = &region;
  ASSERT_EQ(manager.SetParam(PARAM_CONTENT, &mosaic), 0);
  EXPECT_EQ(manager.SetParam(PARAM_CONTENT, &record), RESULT_NOT_SUPPORTED);
  EXPECT_EQ(manager.GetOverlayPriority(4, &priority), 0);
}

}  // namespace
}  // namespace kelvo
