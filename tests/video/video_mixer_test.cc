/*
 * Checks the video mixer at two levels: the fixture tests drive CKelvoOverlayVideo through
 * SetParam, GetParam and Process with scalers from a FakeScalerSource, and the MixVideo tests go
 * through the exported KelvoMixVideo functions. A stream is first described, then given frames by
 * its id, and a draw puts them into a 320 x 120 MainFrame whose luma is read back. The frames are
 * solid, so a single pixel tells which stream and which push it came from.
 */
#include "video/video_mixer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kelvo/kelvo.h"
#include "support/fake_scaler.h"
#include "support/video_frames.h"

namespace kelvo {
namespace {

using testing::FakeScalerSource;
using testing::MainFrame;
using testing::StreamFrame;

// Right and bottom are inclusive, and the source size is taken from the rectangle, so source and
// box match: 0, 0, 99, 99 gives a 100 x 100 source. Tests that need scaling fill in
// VideoStreamDesc themselves.
VideoStreamDesc Stream(std::int32_t id, std::int32_t left, std::int32_t top, std::int32_t right,
                       std::int32_t bottom, std::uint32_t flags = 0) {
  return VideoStreamDesc{
      id,    1, right - left + 1, bottom - top + 1, FOURCC_YUY2, left, top, right, bottom, 0,
      flags, 0};
}

class Mixer : public ::testing::Test {
 protected:
  // With the size known from the start, streams are placed as they are added. A test of the
  // opposite order has to build its own mixer.
  Mixer() { mixer_.SetFrameSize(320, 120); }

  // Taken by value, so that temporaries and const descriptors can be passed although SetParam
  // wants a mutable pointer.
  std::int32_t Set(VideoStreamDesc stream) { return mixer_.SetParam(PARAM_STYLE, &stream); }
  std::int32_t Push(std::int32_t id, const StreamFrame& frame, std::int64_t timestamp = 0) {
    // The record only points at the frame's bytes. Most callers pass a temporary that is gone
    // before Draw, so these tests also rely on the mixer keeping its own copy once SetParam
    // returns.
    VideoFrameRecord record{id, 0, frame.bytes.data(), frame.stride, frame.length(), timestamp, 0};
    return mixer_.SetParam(PARAM_CONTENT, &record);
  }
  std::int32_t Draw(MainFrame& frame) {
    // Source and destination are the same buffer: the mixer draws in place, and pixels outside the
    // streams keep what they held.
    return mixer_.Process(frame.data(), frame.data(), frame.stride(), frame.stride());
  }

  // Declared before mixer_, which takes its address, and therefore destroyed after it.
  FakeScalerSource scalers_;
  CKelvoOverlayVideo mixer_{&scalers_};
};

TEST_F(Mixer, RectanglesMustLieWithin80And4000AfterRoundingTo16) {
  struct Case {
    std::int32_t width, height;
    std::int32_t result;
  };
  // Sizes round down to a multiple of 16 before the limits apply: 95 becomes 80 and passes, 79
  // becomes 64 and fails, 4015 becomes 4000 and passes, 4016 is 251 * 16 and fails.
  const Case cases[] = {
      {95, 80, 0},
      {80, 95, 0},
      {79, 80, RESULT_NOT_SUPPORTED},
      {80, 79, RESULT_NOT_SUPPORTED},
      {4015, 80, 0},
      {80, 4015, 0},
      {4016, 80, RESULT_NOT_SUPPORTED},
      {80, 4016, RESULT_NOT_SUPPORTED},
      {-5, 80, RESULT_NOT_SUPPORTED},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Set(Stream(1, 0, 0, c.width - 1, c.height - 1)), c.result)
        << c.width << "x" << c.height;
  }
  // 100 x 100 is within the limits, so only the pixel format can be the reason for the refusal.
  VideoStreamDesc bgra = Stream(2, 0, 0, 99, 99);
  bgra.fourcc = FOURCC_BGRA;
  EXPECT_EQ(Set(bgra), RESULT_NOT_SUPPORTED);
  // The four accepted cases all used id 1, and a refused change neither removed that stream nor
  // added id 2.
  EXPECT_EQ(mixer_.stream_count(), 1);
}

TEST_F(Mixer, HigherStreamNumbersLieOnTop) {
  // Added in the order 3, 1, 2 on purpose: if the order of adding decided, stream 2 would cover
  // stream 3 at column 125 and give 20 instead of 30.
  ASSERT_EQ(Set(Stream(3, 100, 0, 199, 99)), 0);
  ASSERT_EQ(Set(Stream(1, 0, 0, 99, 99)), 0);
  ASSERT_EQ(Set(Stream(2, 50, 0, 149, 99)), 0);
  ASSERT_EQ(mixer_.stream_count(), 3);
  for (std::int32_t id : {1, 2, 3}) {
    ASSERT_EQ(Push(id, StreamFrame::Solid(100, 100, static_cast<std::uint8_t>(10 * id))), 0);
  }
  MainFrame frame(320, 120);
  ASSERT_EQ(Draw(frame), 0);
  EXPECT_EQ(frame.Luma(25, 10), 10);
  EXPECT_EQ(frame.Luma(75, 10), 20);   // 2 over 1
  EXPECT_EQ(frame.Luma(125, 10), 30);  // 3 over 2
  // Column 199 is the inclusive right edge of stream 3, column 200 the first one that no stream
  // covers.
  EXPECT_EQ(frame.Luma(199, 10), 30);
  EXPECT_EQ(frame.Luma(200, 10), 0);
}

TEST_F(Mixer, ReAddingAStreamReconfiguresItAndDisablingRemovesIt) {
  ASSERT_EQ(Set(Stream(1, 0, 0, 99, 99)), 0);
  ASSERT_EQ(Push(1, StreamFrame::Solid(100, 100, 50)), 0);
  ASSERT_EQ(Set(Stream(1, 20, 0, 119, 99)), 0);
  EXPECT_EQ(mixer_.stream_count(), 1);
  MainFrame frame(320, 120);
  EXPECT_EQ(Draw(frame), RESULT_E_FAIL);  // its queue was emptied
  EXPECT_TRUE(frame.Untouched());
  ASSERT_EQ(Push(1, StreamFrame::Solid(100, 100, 60)), 0);
  ASSERT_EQ(Draw(frame), 0);
  // Column 19 was inside the old rectangle, column 20 is the first of the new one.
  EXPECT_EQ(frame.Luma(19, 0), 0);
  EXPECT_EQ(frame.Luma(20, 0), 60);

  // All zero but for the id, this removes the stream. Its 1 x 1 rectangle would be refused for a
  // stream being added, yet the answer is 0.
  VideoStreamDesc off{};
  off.id = 1;
  EXPECT_EQ(Set(off), 0);
  EXPECT_EQ(Set(off), 0);  // also when there is no such stream
  EXPECT_EQ(mixer_.stream_count(), 0);
  EXPECT_EQ(Push(1, StreamFrame::Solid(100, 100, 60)), RESULT_BAD_ARGUMENT);
}

TEST_F(Mixer, ReadsStreamsAndAnswersItsCodes) {
  const VideoStreamDesc stream = Stream(7, 10, 20, 109, 119, STREAM_FLAG_TIMED);
  ASSERT_EQ(Set(stream), 0);
  VideoStreamDesc read{};
  // The id inside the record selects the stream to read; the call fills in the rest.
  read.id = 7;
  ASSERT_EQ(mixer_.GetParam(PARAM_LAYOUT, &read), 0);
  EXPECT_EQ(std::memcmp(&read, &stream, sizeof read), 0);
  read.id = 8;
  EXPECT_EQ(mixer_.GetParam(PARAM_STYLE, &read), RESULT_REJECTED);

  // A duration is accepted but not kept: reading it back gives -1, not 5.
  std::int32_t duration = 5;
  EXPECT_EQ(mixer_.SetParam(PARAM_DURATION, &duration), 0);
  EXPECT_EQ(mixer_.GetParam(PARAM_DURATION, &duration), 0);
  EXPECT_EQ(duration, -1);
  // The fill value shows whether the call writes: bounds are answered with 0 while the first byte
  // stays as it was.
  std::uint8_t bounds[16];
  std::memset(bounds, 0xCD, sizeof bounds);
  EXPECT_EQ(mixer_.GetParam(PARAM_BOUNDS, bounds), 0);
  EXPECT_EQ(bounds[0], 0xCD);
  DeviceRecord device{};
  EXPECT_EQ(mixer_.SetParam(PARAM_DEVICE, &device), 0);
  EXPECT_EQ(mixer_.SetParam(PARAM_MANAGER, &device), 1);
  EXPECT_EQ(mixer_.SetParam(PARAM_STYLE, nullptr), RESULT_E_POINTER);
  EXPECT_EQ(mixer_.GetParam(PARAM_LOCK, nullptr), RESULT_E_POINTER);

  // Stream 7 exists, so here the missing data is refused; the push after it has data but names an
  // unknown stream.
  VideoFrameRecord no_data{7, 0, nullptr, 200, 0, 0, 0};
  EXPECT_EQ(mixer_.SetParam(PARAM_CONTENT, &no_data), RESULT_BAD_ARGUMENT);
  EXPECT_EQ(Push(9, StreamFrame::Solid(100, 100, 1)), RESULT_BAD_ARGUMENT);
}

TEST_F(Mixer, TimedStreamsDrawByThePresentTime) {
  ASSERT_EQ(Set(Stream(1, 0, 0, 99, 99, STREAM_FLAG_TIMED)), 0);
  ASSERT_EQ(Push(1, StreamFrame::Solid(100, 100, 10), 1000), 0);
  ASSERT_EQ(Push(1, StreamFrame::Solid(100, 100, 20), 2000), 0);
  struct Case {
    std::int64_t present_time;
    std::uint8_t drawn;
  };
  // At 500 no frame is due and the first is drawn anyway; at 1500 it stays, as 2000 is still to
  // come; at 2500 the second takes over.
  for (const Case& c : {Case{500, 10}, Case{1500, 10}, Case{2500, 20}}) {
    ASSERT_EQ(mixer_.SetParam(PARAM_PRESENT_TIME, const_cast<std::int64_t*>(&c.present_time)), 0);
    // A new frame for each case, so the luma cannot be left over from the draw before.
    MainFrame frame(320, 120);
    ASSERT_EQ(Draw(frame), 0);
    EXPECT_EQ(frame.Luma(0, 0), c.drawn) << c.present_time;
  }
}

// The filter reaches the scalers of the streams there are and of those added later; a value
// outside the three is refused and changes nothing.
TEST_F(Mixer, HandsTheScaleFilterToEveryStream) {
  std::int32_t filter = -1;
  ASSERT_EQ(mixer_.GetParam(PARAM_SCALE_FILTER, &filter), 0);
  EXPECT_EQ(filter, SCALE_FILTER_BALANCED);
  // 640 x 360 into 100 x 100 makes the stream need a scaler. Stream 1 is added before the filter
  // changes and stream 2 after it, to cover both ways a scaler gets its filter.
  ASSERT_EQ(Set(VideoStreamDesc{1, 1, 640, 360, FOURCC_YUY2, 0, 0, 99, 99, 0, 0, 0}), 0);
  std::int32_t bad = 3;
  EXPECT_EQ(mixer_.SetParam(PARAM_SCALE_FILTER, &bad), RESULT_BAD_ARGUMENT);
  std::int32_t best = SCALE_FILTER_BEST;
  ASSERT_EQ(mixer_.SetParam(PARAM_SCALE_FILTER, &best), 0);
  ASSERT_EQ(Set(VideoStreamDesc{2, 1, 640, 360, FOURCC_YUY2, 100, 0, 199, 99, 0, 0, 0}), 0);
  int filter_calls = 0;
  for (const testing::ScalerCall& call : scalers_.log.calls) {
    if (call.kind == testing::ScalerCall::kFilter) {
      EXPECT_EQ(call.first, SCALE_FILTER_BEST);
      ++filter_calls;
    }
  }
  // One call for each stream, both with the new filter: neither the default nor the refused 3 was
  // handed to a scaler.
  EXPECT_EQ(filter_calls, 2);
  ASSERT_EQ(mixer_.GetParam(PARAM_SCALE_FILTER, &filter), 0);
  EXPECT_EQ(filter, SCALE_FILTER_BEST);
}

TEST_F(Mixer, StreamWithoutAScalerIsNotAdded) {
  scalers_.fail = true;
  // The answer is 0 even so; that the stream is missing shows only in the count and in the refused
  // push.
  EXPECT_EQ(Set(VideoStreamDesc{1, 1, 640, 360, FOURCC_YUY2, 0, 0, 99, 99, 0, 0, 0}), 0);
  EXPECT_EQ(mixer_.stream_count(), 0);
  EXPECT_EQ(Push(1, StreamFrame::Solid(640, 360, 1)), RESULT_BAD_ARGUMENT);
}

// YUY2 comes in pairs of pixels: the scaler refuses a source of an odd width, which the
// rectangle's limits let through.
TEST_F(Mixer, FramesTheScalerRefusesAreReportedAndNotDrawn) {
  ASSERT_EQ(Set(VideoStreamDesc{1, 1, 721, 480, FOURCC_YUY2, 0, 0, 319, 119, 0, 0, 0}), 0);
  // The odd width does not stop the stream from being added; the failure comes with the first
  // frame.
  ASSERT_EQ(mixer_.stream_count(), 1);
  EXPECT_EQ(Push(1, StreamFrame::Solid(721, 480, 90)), RESULT_E_FAIL);
  MainFrame frame(320, 120);
  EXPECT_EQ(Draw(frame), RESULT_E_FAIL);  // the stream has no frame
  EXPECT_TRUE(frame.Untouched());
}

TEST_F(Mixer, StreamsAddedBeforeTheFrameSizeArePlacedWhenItArrives) {
  CKelvoOverlayVideo mixer(&scalers_);
  VideoStreamDesc stream = Stream(1, 0, 0, 99, 99);
  ASSERT_EQ(mixer.SetParam(PARAM_STYLE, &stream), 0);
  const StreamFrame source = StreamFrame::Solid(100, 100, 70);
  VideoFrameRecord record{1, 0, source.bytes.data(), source.stride, source.length(), 0, 0};
  ASSERT_EQ(mixer.SetParam(PARAM_CONTENT, &record), 0);
  MainFrame frame(320, 120);
  // Without a frame size the draw succeeds and does nothing. The pushed frame stays queued, so
  // after SetFrameSize it appears without another push.
  ASSERT_EQ(mixer.Process(frame.data(), frame.data(), frame.stride(), frame.stride()), 0);
  EXPECT_TRUE(frame.Untouched());
  mixer.SetFrameSize(320, 120);
  ASSERT_EQ(mixer.Process(frame.data(), frame.data(), frame.stride(), frame.stride()), 0);
  EXPECT_EQ(frame.Luma(99, 99), 70);
}

TEST_F(Mixer, FramesWithoutRowsOrWithShortStridesAreNotDrawnInto) {
  for (const testing::UndrawableFrame& c : testing::kUndrawableFrames) {
    CKelvoOverlayVideo mixer(&scalers_);
    mixer.SetFrameSize(320, 120);
    // The box starts 8 rows above the frame and is 108 rows high, as is the source, so its top is
    // cut off when drawn.
    VideoStreamDesc stream = Stream(1, 0, -8, 99, 99);
    ASSERT_EQ(mixer.SetParam(PARAM_STYLE, &stream), 0);
    const StreamFrame source = StreamFrame::Solid(100, 108, 90);
    VideoFrameRecord record{1, 0, source.bytes.data(), source.stride, source.length(), 0, 0};
    ASSERT_EQ(mixer.SetParam(PARAM_CONTENT, &record), 0);
    // Drawing at a valid size first proves that the stream can be drawn, so an untouched frame
    // below is due to the size or stride alone.
    MainFrame placed(320, 120);
    ASSERT_EQ(mixer.Process(placed.data(), placed.data(), placed.stride(), placed.stride()), 0);
    ASSERT_EQ(placed.Luma(99, 99), 90) << c.name;

    mixer.SetFrameSize(c.width, c.height);
    // The buffer keeps its full 320 x 120 whatever size the mixer was told, so a write inside it
    // would be noticed.
    MainFrame frame(320, 120);
    const std::int32_t stride = frame.stride() - c.stride_shortfall;
    EXPECT_EQ(mixer.Process(frame.data(), frame.data(), stride, stride), 0) << c.name;
    EXPECT_TRUE(frame.Untouched()) << c.name;
  }
}

// The exported functions, as a host calls them.
MixStreamDesc MixStream(std::int32_t width, std::int32_t height, std::int32_t left,
                        std::int32_t top, std::int32_t right, std::int32_t bottom) {
  // YUY2 takes two bytes a pixel, so a row of 320 pixels has a stride of 640.
  return MixStreamDesc{0, width, height, 2 * width, left, top, right, bottom, 0};
}

TEST(MixVideo, UntimedStreamShowsEveryPushedFrame) {
  // The first entry describes the main frame and its rectangle stays zero. The frames array leaves
  // it out: frames[0] belongs to streams[1].
  const MixStreamDesc streams[] = {MixStream(320, 120, 0, 0, 0, 0),
                                   MixStream(96, 96, 0, 0, 95, 95)};
  void* mixer = nullptr;
  ASSERT_EQ(KelvoMixVideoInit(&mixer, streams, 2), 0);
  ASSERT_NE(mixer, nullptr);
  for (std::uint8_t pushed = 1; pushed <= 6; ++pushed) {
    StreamFrame source = StreamFrame::Solid(96, 96, pushed);
    void* frames[] = {source.bytes.data()};
    MainFrame frame(320, 120);
    ASSERT_EQ(KelvoMixVideo(mixer, frame.data(), frames), 0);
    // The frame pushed in this very call must show; a mixer that worked through its queue from the
    // oldest could lag behind the counter.
    EXPECT_EQ(frame.Luma(10, 10), pushed);
  }
  EXPECT_EQ(KelvoMixVideoUninit(mixer), 0);
}

TEST(MixVideo, NullFramesAndNullStreamsInTheArray) {
  const MixStreamDesc streams[] = {MixStream(320, 120, 0, 0, 0, 0), MixStream(96, 96, 0, 0, 95, 95),
                                   MixStream(96, 96, 100, 0, 195, 95)};
  void* mixer = nullptr;
  ASSERT_EQ(KelvoMixVideoInit(&mixer, streams, 3), 0);
  MainFrame frame(320, 120);
  EXPECT_EQ(KelvoMixVideo(mixer, frame.data(), nullptr), RESULT_BAD_ARGUMENT);
  EXPECT_EQ(KelvoMixVideo(nullptr, frame.data(), nullptr), RESULT_BAD_ARGUMENT);
  StreamFrame second = StreamFrame::Solid(96, 96, 40);
  void* frames[] = {nullptr, second.bytes.data()};
  EXPECT_EQ(KelvoMixVideo(mixer, nullptr, frames), RESULT_BAD_ARGUMENT);
  EXPECT_TRUE(frame.Untouched());
  // Stream 1 has no frame yet: drawing stops there, stream 2 is not drawn either.
  ASSERT_EQ(KelvoMixVideo(mixer, frame.data(), frames), 0);
  // The exported call answers 0 here, whereas Process answers RESULT_E_FAIL when a stream has no
  // frame.
  EXPECT_TRUE(frame.Untouched());
  StreamFrame first = StreamFrame::Solid(96, 96, 30);
  void* both[] = {first.bytes.data(), second.bytes.data()};
  ASSERT_EQ(KelvoMixVideo(mixer, frame.data(), both), 0);
  // Now stream 1 keeps its earlier frames when its pointer is null.
  MainFrame next(320, 120);
  ASSERT_EQ(KelvoMixVideo(mixer, next.data(), frames), 0);
  EXPECT_EQ(next.Luma(10, 10), 30);
  EXPECT_EQ(next.Luma(110, 10), 40);
  EXPECT_EQ(KelvoMixVideoUninit(mixer), 0);
}

TEST(MixVideo, MainFrameWithAStrideShortOfARowIsNotDrawnInto) {
  MixStreamDesc streams[] = {MixStream(320, 120, 0, 0, 0, 0), MixStream(96, 96, 0, 0, 95, 95)};
  // 636 bytes for a row that needs 640, two pixels short.
  streams[0].stride = 2 * 320 - 4;
  void* mixer = nullptr;
  ASSERT_EQ(KelvoMixVideoInit(&mixer, streams, 2), 0);
  StreamFrame source = StreamFrame::Solid(96, 96, 90);
  void* frames[] = {source.bytes.data()};
  MainFrame frame(320, 120);
  EXPECT_EQ(KelvoMixVideo(mixer, frame.data(), frames), 0);
  EXPECT_TRUE(frame.Untouched());
  EXPECT_EQ(KelvoMixVideoUninit(mixer), 0);
}

// A 4K stream in a 96 x 96 box, a reduction of 40 and 22.5 to 1, is drawn, and so is the
// stream above it.
TEST(MixVideo, FourKStreamInASmallBoxIsDrawnAndSoAreThoseAboveIt) {
  const MixStreamDesc streams[] = {MixStream(320, 120, 0, 0, 0, 0),
                                   MixStream(3840, 2160, 0, 0, 95, 95),
                                   MixStream(96, 96, 100, 0, 195, 95)};
  void* mixer = nullptr;
  ASSERT_EQ(KelvoMixVideoInit(&mixer, streams, 3), 0);
  StreamFrame large = StreamFrame::Solid(3840, 2160, 90);
  StreamFrame small = StreamFrame::Solid(96, 96, 40);
  void* frames[] = {large.bytes.data(), small.bytes.data()};
  MainFrame frame(320, 120);
  ASSERT_EQ(KelvoMixVideo(mixer, frame.data(), frames), 0);
  // The first and last pixels of both boxes are read, so a picture that stops short of an
  // inclusive edge would fail.
  EXPECT_EQ(frame.Luma(0, 0), 90);
  EXPECT_EQ(frame.Luma(95, 95), 90);
  EXPECT_EQ(frame.Luma(100, 0), 40);
  EXPECT_EQ(frame.Luma(195, 95), 40);
  EXPECT_EQ(KelvoMixVideoUninit(mixer), 0);
}

TEST(MixVideo, InitWithOnlyTheMainFrameAndRefusedStreams) {
  // The count includes the main frame, so 1 is the smallest valid count and 0 is refused below.
  const MixStreamDesc main_only[] = {MixStream(320, 120, 0, 0, 0, 0)};
  void* mixer = nullptr;
  ASSERT_EQ(KelvoMixVideoInit(&mixer, main_only, 1), 0);
  MainFrame frame(320, 120);
  void* none[] = {nullptr};
  EXPECT_EQ(KelvoMixVideo(mixer, frame.data(), none), 0);
  EXPECT_TRUE(frame.Untouched());
  EXPECT_EQ(KelvoMixVideoUninit(mixer), 0);
  EXPECT_EQ(KelvoMixVideoUninit(nullptr), 0);

  // Columns 0 to 78 make a box 79 wide, which rounds down to 64 and is under the limit of 80.
  const MixStreamDesc too_small[] = {MixStream(320, 120, 0, 0, 0, 0),
                                     MixStream(96, 96, 0, 0, 78, 95)};
  // Preset to a known address to show that a failed init leaves the caller's handle alone.
  void* untouched = &frame;
  EXPECT_EQ(KelvoMixVideoInit(&untouched, too_small, 2), RESULT_REJECTED);
  EXPECT_EQ(untouched, &frame);
  EXPECT_EQ(KelvoMixVideoInit(&untouched, too_small, 0), RESULT_BAD_ARGUMENT);
  EXPECT_EQ(KelvoMixVideoInit(nullptr, too_small, 1), RESULT_BAD_ARGUMENT);
}

// The mixer's own extensions reach it through the plain calls; one it does not take is
// answered 1, a code outside the extensions and a null handle are refused.
TEST(MixVideo, ExtensionsReachTheMixer) {
  const MixStreamDesc main_only[] = {MixStream(320, 120, 0, 0, 0, 0)};
  void* mixer = nullptr;
  ASSERT_EQ(KelvoMixVideoInit(&mixer, main_only, 1), 0);
  std::int32_t mode = MOSAIC_MODE_AVERAGE;
  EXPECT_EQ(KelvoMixSetExtension(mixer, PARAM_MOSAIC_MODE, &mode), RESULT_NOT_HANDLED);
  KelvoColorSpace space{COLOR_MATRIX_BT709, COLOR_RANGE_LIMITED};  // its streams are YUY2
  EXPECT_EQ(KelvoMixSetExtension(mixer, PARAM_COLOR_SPACE, &space), RESULT_NOT_HANDLED);
  // The mixer's own SetParam accepts this code, but it is not an extension, so the exported call
  // refuses it.
  EXPECT_EQ(KelvoMixSetExtension(mixer, PARAM_DURATION, &mode), RESULT_BAD_ARGUMENT);
  EXPECT_EQ(KelvoMixSetExtension(nullptr, PARAM_MOSAIC_MODE, &mode), RESULT_BAD_ARGUMENT);
  EXPECT_EQ(KelvoMixVideoUninit(mixer), 0);
}

}  // namespace
}  // namespace kelvo
