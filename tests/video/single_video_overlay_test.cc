/*
 * Places one video stream on a main frame and checks which pixels arrive. A style record gives the
 * placement and crop, a content record pushes a stream frame, and Process draws the latest
 * accepted one. The order matters: a frame pushed while the overlay is hidden is dropped, and a
 * style waits until the next accepted frame puts it into effect. Most tests use a fake scaler
 * source that can log calls and fail on request, while one near the end goes through the real
 * scaling library. Table-driven tests build a new overlay for each case so that no placement
 * carries over.
 */
#include "video/single_video_overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/color_space.h"
#include "kelvo/kelvo.h"
#include "support/color_patches.h"
#include "support/fake_scaler.h"
#include "support/test_clock.h"
#include "support/video_frames.h"
#include "video/bgra_intake.h"

namespace kelvo {
namespace {

using testing::FakeScalerSource;
using testing::MainFrame;
using testing::StreamFrame;
using testing::TestClock;

// Fields not set here are zero. That includes the crop, whose bottom edge of 0 means that the
// whole frame is shown.
VideoStyle Style(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                 std::int32_t transparency = 0) {
  VideoStyle style{};
  style.version = 3;
  style.enable = 1;
  style.left = left;
  style.top = top;
  style.width = width;
  style.height = height;
  style.transparency = transparency;
  return style;
}

// Takes the style by value and returns the changed copy, so it can wrap a call to Style. The right
// and bottom edges are inclusive.
VideoStyle Cropped(VideoStyle style, std::int32_t left, std::int32_t top, std::int32_t right,
                   std::int32_t bottom) {
  style.cropLeft = left;
  style.cropTop = top;
  style.cropRight = right;
  style.cropBottom = bottom;
  return style;
}

VideoContent Content(const StreamFrame& frame, std::int32_t id = 1,
                     std::uint32_t fourcc = FOURCC_YUY2) {
  VideoContent content{};
  content.version = 1;
  content.id = id;
  content.width = frame.width;
  content.height = frame.height;
  content.fourcc = fourcc;
  // The record points into the frame's own bytes, so the StreamFrame must stay alive until
  // SetParam has returned. A temporary handed to Push lives that long.
  content.data = frame.bytes.data();
  content.stride = frame.stride;
  content.length = frame.length();
  return content;
}

class SingleVideo : public ::testing::Test {
 protected:
  // Matches the 64 x 48 frame that Draw creates; the two sizes must change together.
  SingleVideo() { video_.SetFrameSize(64, 48); }

  // The parameter is a copy because SetParam takes the address of a modifiable record.
  std::int32_t SetStyle(VideoStyle style) { return video_.SetParam(PARAM_STYLE, &style); }
  std::int32_t SetDuration(std::int32_t seconds) {
    return video_.SetParam(PARAM_DURATION, &seconds);
  }
  std::int32_t Push(VideoContent content) { return video_.SetParam(PARAM_CONTENT, &content); }
  std::int32_t Push(const StreamFrame& frame, std::int32_t id = 1) {
    return Push(Content(frame, id));
  }
  // Draws into a new frame each time, so what a test sees comes from this one call and not from an
  // earlier picture.
  MainFrame Draw() {
    MainFrame frame(64, 48);
    EXPECT_EQ(video_.Process(frame.data(), frame.data(), frame.stride(), frame.stride()), 0);
    return frame;
  }
  std::int32_t Remaining() {
    std::int32_t seconds = 99;
    EXPECT_EQ(video_.GetParam(PARAM_DURATION, &seconds), 0);
    return seconds;
  }

  TestClock clock_{5'000'000};
  FakeScalerSource scalers_;
  // Declared last because it is given the address of scalers_: members are built in this order and
  // destroyed in reverse, so the source outlives the overlay.
  CKelvoOverlaySingleVideo video_{&scalers_};
};

// The style set while the overlay is hidden stays pending. The frame pushed then is lost, but the
// one pushed after the duration still picks that style up.
TEST_F(SingleVideo, FramesBeforeAnyDurationAreDroppedAndNothingIsDrawn) {
  ASSERT_EQ(SetStyle(Style(0, 0, 16, 16)), 0);
  EXPECT_EQ(Push(StreamFrame::Solid(16, 16, 90)), 0);
  EXPECT_TRUE(Draw().Untouched());
  ASSERT_EQ(SetDuration(DURATION_ENDLESS), 0);
  EXPECT_EQ(Remaining(), -1);
  EXPECT_TRUE(Draw().Untouched());  // shown, but no frame yet
  EXPECT_EQ(Push(StreamFrame::Solid(16, 16, 90)), 0);
  const MainFrame drawn = Draw();
  EXPECT_EQ(drawn.Luma(0, 0), 90);
  EXPECT_EQ(drawn.Luma(15, 15), 90);
  // The placement covers pixels 0 to 15, so (16, 16) is the first diagonal pixel outside it.
  EXPECT_EQ(drawn.Luma(16, 16), 0);
}

TEST_F(SingleVideo, CropSelectsThePartOfTheFrameThatIsShown) {
  struct Case {
    const char* name;
    int frame_width, frame_height;
    // In the order left, top, right, bottom, with the last two inclusive.
    std::int32_t crop[4];
    int shown_width, shown_height;  // the crop size
    int first_x, first_y;           // source pixel drawn at the placement's corner
    std::int32_t result;
  };
  // The crop from (3, 2) to (10, 9) shows 8 x 8 pixels and starts at column 2, since a YUY2 crop
  // has to begin on a macro-pixel. Columns 20 to 900 of a frame 40 wide end at 39, which leaves
  // 20. A crop from column 10 to column 10 counts as empty, and a negative left edge is refused
  // rather than clamped.
  const Case cases[] = {
      {"bottom 0: no crop", 16, 12, {3, 0, 10, 0}, 16, 12, 0, 0, 0},
      {"inclusive, left made even", 32, 24, {3, 2, 10, 9}, 8, 8, 2, 2, 0},
      {"right clamped to the frame", 40, 8, {20, 0, 900, 7}, 20, 8, 20, 0, 0},
      {"empty", 32, 24, {10, 0, 10, 20}, 0, 0, 0, 0, RESULT_BAD_ARGUMENT},
      {"starts before the frame", 32, 24, {-4, 0, 10, 20}, 0, 0, 0, 0, RESULT_BAD_ARGUMENT},
  };
  for (const Case& c : cases) {
    FakeScalerSource scalers;
    CKelvoOverlaySingleVideo video(&scalers);
    video.SetFrameSize(64, 48);
    std::int32_t endless = DURATION_ENDLESS;
    video.SetParam(PARAM_DURATION, &endless);
    // The placement takes the crop's size so that no scaling is needed. Refused cases have no
    // shown size and use 8 x 8 to keep the style itself valid.
    const int width = c.result == 0 ? c.shown_width : 8;
    const int height = c.result == 0 ? c.shown_height : 8;
    VideoStyle style =
        Cropped(Style(4, 6, width, height), c.crop[0], c.crop[1], c.crop[2], c.crop[3]);
    // The style is accepted even when its crop is bad. The error comes with the content, because
    // the crop can be judged once the frame's size is known.
    ASSERT_EQ(video.SetParam(PARAM_STYLE, &style), 0) << c.name;
    const StreamFrame frame = StreamFrame::Positions(c.frame_width, c.frame_height, 6);
    VideoContent content = Content(frame);
    EXPECT_EQ(video.SetParam(PARAM_CONTENT, &content), c.result) << c.name;
    MainFrame drawn(64, 48);
    video.Process(drawn.data(), drawn.data(), drawn.stride(), drawn.stride());
    if (c.result != 0) {
      EXPECT_TRUE(drawn.Untouched()) << c.name;
      continue;
    }
    // Equal sizes: no scaler, the crop is shown pixel for pixel.
    EXPECT_EQ(scalers.log.created, 0) << c.name;
    for (int y = 0; y < c.shown_height; ++y) {
      for (int x = 0; x < c.shown_width; ++x) {
        // The luma of this test picture is computed from the coordinates, so a crop shifted by a
        // pixel or a row is noticed.
        ASSERT_EQ(drawn.Luma(4 + x, 6 + y), StreamFrame::PositionLuma(c.first_x + x, c.first_y + y))
            << c.name << " at " << x << "," << y;
      }
    }
    EXPECT_EQ(drawn.Luma(4 + c.shown_width, 6), 0) << c.name;
  }
}

// A BGRA frame is cropped at four bytes a pixel: the first pixel drawn is the crop's first.
TEST_F(SingleVideo, BgraCropStartsAtTheCropsFirstPixel) {
  StreamFrame frame(16, 4, 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 16; ++x) {
      std::uint8_t* p = &frame.bytes[y * frame.stride + 4 * x];
      // The factors keep the values within a byte: blue reaches 15 * 15 = 225, and the third
      // channel 3 * 60 = 180.
      p[0] = static_cast<std::uint8_t>(x * 15);  // blue
      p[1] = static_cast<std::uint8_t>(255 - x * 15);
      p[2] = static_cast<std::uint8_t>(y * 60);
      p[3] = 255;
    }
  }
  ASSERT_EQ(SetDuration(DURATION_ENDLESS), 0);
  // Columns 4 to 11 and rows 1 to 2 are 8 x 2 pixels, the size of the placement, so no scaler
  // alters the values.
  ASSERT_EQ(SetStyle(Cropped(Style(0, 0, 8, 2), 4, 1, 11, 2)), 0);
  ASSERT_EQ(Push(Content(frame, 1, FOURCC_BGRA)), 0);
  const MainFrame drawn = Draw();
  for (int y = 0; y < 2; ++y) {
    std::uint8_t luma[16];
    // The expected luma comes from converting the same source pixels directly: row 1 + y, starting
    // 4 pixels or 16 bytes in.
    video::BgraToYuy2RowScalar(&frame.bytes[(1 + y) * frame.stride + 4 * 4], luma, 8);
    for (int x = 0; x < 8; ++x) {
      // Alpha 255 through the masked blend of groups of four: (I * 255) >> 8.
      EXPECT_EQ(drawn.Luma(x, y), (luma[2 * x] * 255) >> 8) << x << "," << y;
    }
  }
}

TEST_F(SingleVideo, FramesWithoutRowsOrWithShortStridesAreNotDrawnInto) {
  for (const testing::UndrawableFrame& c : testing::kUndrawableFrames) {
    FakeScalerSource scalers;
    CKelvoOverlaySingleVideo video(&scalers);
    video.SetFrameSize(320, 120);
    std::int32_t endless = DURATION_ENDLESS;
    ASSERT_EQ(video.SetParam(PARAM_DURATION, &endless), 0);
    // Eight of the 108 rows lie above the frame, which leaves rows 0 to 99 to draw and also covers
    // a clipped top edge.
    VideoStyle style = Style(0, -8, 100, 108);
    ASSERT_EQ(video.SetParam(PARAM_STYLE, &style), 0);
    const StreamFrame source = StreamFrame::Solid(100, 108, 90);
    VideoContent content = Content(source);
    ASSERT_EQ(video.SetParam(PARAM_CONTENT, &content), 0);
    MainFrame placed(320, 120);
    ASSERT_EQ(video.Process(placed.data(), placed.data(), placed.stride(), placed.stride()), 0);
    // Shows that the placement draws at the full size, so the untouched frame below is due to the
    // changed size or stride and not to a faulty setup.
    ASSERT_EQ(placed.Luma(99, 99), 90) << c.name;

    video.SetFrameSize(c.width, c.height);
    // The buffer keeps its full size while a smaller size or stride is announced, so a wrong write
    // lands inside it and is found.
    MainFrame frame(320, 120);
    const std::int32_t stride = frame.stride() - c.stride_shortfall;
    EXPECT_EQ(video.Process(frame.data(), frame.data(), stride, stride), 0) << c.name;
    EXPECT_TRUE(frame.Untouched()) << c.name;
  }
}

// A frame without a length vouches for stride x height bytes. A crop of a frame whose rows
// are wider than its stride must stay within them too.
TEST_F(SingleVideo, CropOfAFrameWithoutALengthStaysWithinStrideTimesHeight) {
  struct Case {
    const char* name;
    std::int32_t width;  // 2 x width bytes a row, the stride 16
    std::int32_t result_luma;
  };
  const Case cases[] = {{"rows as long as the stride", 8, 90},
                        {"rows longer than the stride", 12, 0}};
  for (const Case& c : cases) {
    FakeScalerSource scalers;
    CKelvoOverlaySingleVideo video(&scalers);
    video.SetFrameSize(64, 48);
    std::int32_t endless = DURATION_ENDLESS;
    ASSERT_EQ(video.SetParam(PARAM_DURATION, &endless), 0);
    // Columns 2 to 5 (or 6 to 9) of rows 1 to 15: the last one ends at byte 252 (or 260).
    const std::int32_t left = c.width == 8 ? 2 : 6;
    // Row 15 starts at byte 240. Columns 2 to 5 end at 240 + 12 = 252, inside the 256 bytes
    // vouched for; columns 6 to 9 end at 240 + 20 = 260, outside them.
    VideoStyle style = Cropped(Style(0, 0, 4, 15), left, 1, left + 3, 15);
    ASSERT_EQ(video.SetParam(PARAM_STYLE, &style), 0);
    const std::vector<std::uint8_t> bytes(16 * 16, 90);
    VideoContent content{};
    content.version = 1;
    content.id = 1;
    content.width = c.width;
    content.height = 16;
    content.fourcc = FOURCC_YUY2;
    content.data = bytes.data();
    content.stride = 16;
    content.length = FRAME_LENGTH_UNKNOWN;
    // The push reports 0 in both cases; whether the crop was accepted shows in the drawn picture
    // alone.
    EXPECT_EQ(video.SetParam(PARAM_CONTENT, &content), 0) << c.name;
    MainFrame frame(64, 48);
    ASSERT_EQ(video.Process(frame.data(), frame.data(), frame.stride(), frame.stride()), 0);
    // The bottom-right pixel of the placement, which comes from the end of the crop's last row.
    EXPECT_EQ(frame.Luma(3, 14), c.result_luma) << c.name;
  }
}

// The scaler refuses the odd-width YUY2 plane made from a BGRA frame of an odd width.
TEST_F(SingleVideo, FramesTheScalerRefusesAreReportedAndNotDrawn) {
  ASSERT_EQ(SetDuration(DURATION_ENDLESS), 0);
  // The size differs from that of the frame, so the picture has to go through a scaler.
  ASSERT_EQ(SetStyle(Style(0, 0, 32, 18)), 0);
  const StreamFrame source = StreamFrame::Solid(641, 361, 200, 4);
  EXPECT_EQ(Push(Content(source, 1, FOURCC_BGRA)), RESULT_E_FAIL);
  EXPECT_TRUE(Draw().Untouched());
}

TEST_F(SingleVideo, StyleVersionsAndDisabling) {
  // Version 2 is refused both for setting and for reading a style.
  VideoStyle old = Style(0, 0, 16, 16);
  old.version = 2;
  EXPECT_EQ(SetStyle(old), RESULT_NOT_SUPPORTED);
  VideoStyle read{};
  read.version = 2;
  EXPECT_EQ(video_.GetParam(PARAM_STYLE, &read), RESULT_NOT_SUPPORTED);

  ASSERT_EQ(SetDuration(30), 0);
  EXPECT_EQ(Remaining(), 30);
  VideoStyle off{};
  // A record that disables the overlay is accepted with version 0, although an enabling one with
  // version 2 is not. Disabling also ends the 30 seconds that were running.
  off.version = 0;
  off.enable = 0;
  EXPECT_EQ(SetStyle(off), 0);
  EXPECT_EQ(Remaining(), 0);
  EXPECT_EQ(Push(StreamFrame::Solid(16, 16, 90)), 0);  // hidden: dropped
  EXPECT_TRUE(Draw().Untouched());
}

TEST_F(SingleVideo, ReadsTheStyleBackWithoutTouchingTheRest) {
  auto read_back = [&] {
    VideoStyle style{};
    // Each byte gets a pattern before the read, so the fields that GetParam leaves alone can be
    // told from those it writes as zero.
    std::memset(&style, 0xAB, sizeof style);
    style.version = 3;
    EXPECT_EQ(video_.GetParam(PARAM_STYLE, &style), 0);
    return style;
  };
  VideoStyle untouched{};
  std::memset(&untouched, 0xAB, sizeof untouched);

  VideoStyle first = read_back();
  EXPECT_EQ(first.enable, 0);
  EXPECT_EQ(first.mode, VIDEO_STYLE_MODE);
  EXPECT_EQ(first.left, 0);
  EXPECT_EQ(first.top, 0);
  EXPECT_EQ(first.width, 1);
  EXPECT_EQ(first.height, 1);
  EXPECT_EQ(first.transparency, 0);
  EXPECT_EQ(std::memcmp(first.unused0, untouched.unused0, sizeof first.unused0), 0);
  EXPECT_EQ(std::memcmp(first.unused1, untouched.unused1, sizeof first.unused1), 0);
  EXPECT_EQ(std::memcmp(first.unused2, untouched.unused2, sizeof first.unused2), 0);

  ASSERT_EQ(SetDuration(DURATION_ENDLESS), 0);
  ASSERT_EQ(SetStyle(Cropped(Style(10, 12, 20, 22, 40), 1, 2, 3, 4)), 0);
  // The first pass reads the style while it is pending. The push at the end of that pass applies
  // it, and the second pass has to read the same values back.
  for (int applied = 0; applied < 2; ++applied) {
    const VideoStyle style = read_back();  // pending, then applied by a frame
    EXPECT_EQ(style.enable, 1);
    EXPECT_EQ(style.left, 10);
    EXPECT_EQ(style.top, 12);
    EXPECT_EQ(style.width, 20);
    EXPECT_EQ(style.height, 22);
    EXPECT_EQ(style.transparency, 40);
    EXPECT_EQ(style.cropLeft, 1);
    EXPECT_EQ(style.cropBottom, 4);
    ASSERT_EQ(Push(StreamFrame::Solid(8, 8, 90)), 0);
  }
}

TEST_F(SingleVideo, OnlyTheLastOfTwoStylesIsApplied) {
  ASSERT_EQ(SetDuration(DURATION_ENDLESS), 0);
  ASSERT_EQ(SetStyle(Style(0, 0, 16, 16)), 0);
  // Replaces the first style before a frame has applied it, so the first position must stay empty.
  // The new placement covers columns 32 to 47 and rows 16 to 31.
  ASSERT_EQ(SetStyle(Style(32, 16, 16, 16)), 0);
  ASSERT_EQ(Push(StreamFrame::Solid(16, 16, 90)), 0);
  const MainFrame drawn = Draw();
  EXPECT_EQ(drawn.Luma(0, 0), 0);
  EXPECT_EQ(drawn.Luma(32, 16), 90);
  EXPECT_EQ(drawn.Luma(47, 31), 90);
}

// A new placement shows nothing new until its first frame; until then the old placement keeps
// its last frame, and afterwards only the new placement is drawn.
TEST_F(SingleVideo, NewPlacementSwapsInWithItsFirstFrame) {
  ASSERT_EQ(SetDuration(DURATION_ENDLESS), 0);
  ASSERT_EQ(SetStyle(Style(0, 0, 16, 16)), 0);
  // Each push has its own luma, 90, 120 or 130, so a drawn pixel tells which frame it came from.
  ASSERT_EQ(Push(StreamFrame::Solid(16, 16, 90)), 0);
  ASSERT_EQ(SetStyle(Style(32, 16, 16, 16)), 0);
  MainFrame before = Draw();
  EXPECT_EQ(before.Luma(0, 0), 90);
  EXPECT_EQ(before.Luma(32, 16), 0);
  ASSERT_EQ(Push(StreamFrame::Solid(16, 16, 120)), 0);
  MainFrame after = Draw();
  EXPECT_EQ(after.Luma(0, 0), 0);
  EXPECT_EQ(after.Luma(32, 16), 120);
  ASSERT_EQ(Push(StreamFrame::Solid(16, 16, 130)), 0);  // later frames: the front buffer
  EXPECT_EQ(Draw().Luma(32, 16), 130);
}

TEST_F(SingleVideo, FramesOfAnotherStreamOrSizeAreDropped) {
  ASSERT_EQ(SetDuration(DURATION_ENDLESS), 0);
  ASSERT_EQ(SetStyle(Style(0, 0, 16, 16)), 0);
  // The first frame after a style fixes the stream id and the frame size. Later frames that differ
  // in either are dropped with result 0, and the picture already shown stays.
  ASSERT_EQ(Push(StreamFrame::Solid(16, 16, 90), 5), 0);
  EXPECT_EQ(Push(StreamFrame::Solid(16, 16, 100), 6), 0);
  EXPECT_EQ(Draw().Luma(0, 0), 90);
  // Smaller than the first frame after the style: not read at the size it does not have.
  EXPECT_EQ(Push(StreamFrame::Solid(8, 8, 110), 5), 0);
  EXPECT_EQ(Draw().Luma(0, 0), 90);
  EXPECT_EQ(Push(StreamFrame::Solid(16, 16, 120), 5), 0);
  EXPECT_EQ(Draw().Luma(0, 0), 120);
}

TEST_F(SingleVideo, FailedPlacementIsConsumedAndShowsNothing) {
  ASSERT_EQ(SetDuration(DURATION_ENDLESS), 0);
  ASSERT_EQ(SetStyle(Style(0, 0, 16, 16)), 0);
  ASSERT_EQ(Push(StreamFrame::Solid(16, 16, 90)), 0);
  scalers_.fail = true;
  ASSERT_EQ(SetStyle(Style(0, 0, 16, 16)), 0);
  // The first frame had the size of its placement and needed no scaler. This one is 32 x 32 for a
  // 16 x 16 placement, so a scaler is requested and the request fails. The earlier picture goes
  // too.
  EXPECT_EQ(Push(StreamFrame::Solid(32, 32, 100)), RESULT_OUT_OF_MEMORY);
  EXPECT_TRUE(Draw().Untouched());
  // The scaler source would still fail here. A result of 0 therefore shows that the used-up style
  // is not tried again.
  EXPECT_EQ(Push(StreamFrame::Solid(32, 32, 110)), 0);  // no style pending any more
  EXPECT_TRUE(Draw().Untouched());
}

TEST_F(SingleVideo, ColourKeyNeedsContentVersionTwo) {
  ASSERT_EQ(SetDuration(DURATION_ENDLESS), 0);
  ASSERT_EQ(SetStyle(Style(0, 0, 16, 16)), 0);
  const StreamFrame frame = StreamFrame::Solid(16, 16, 90);
  VideoContent keyed = Content(frame);
  keyed.version = 2;
  keyed.key = ColorKey{100, 90, 90, 90, 0, 2, 2, 2, 0};
  ASSERT_EQ(Push(keyed), 0);
  EXPECT_TRUE(Draw().Untouched());  // every pixel matches the key
  // Version 1 ends before the key: a record of 48 bytes, whose key is not read.
  VideoContent plain = keyed;
  plain.version = 1;
  // The buffer ends exactly where the key would begin, so reading the key of a version 1 record
  // would run past its end.
  std::vector<std::uint8_t> short_record(offsetof(VideoContent, key));
  std::memcpy(short_record.data(), &plain, short_record.size());
  ASSERT_EQ(video_.SetParam(PARAM_CONTENT, short_record.data()), 0);
  EXPECT_EQ(Draw().Luma(0, 0), 90);
}

TEST_F(SingleVideo, HidesWhenItsTimeIsUp) {
  ASSERT_EQ(SetStyle(Style(0, 0, 16, 16)), 0);
  ASSERT_EQ(SetDuration(2), 0);
  ASSERT_EQ(Push(StreamFrame::Solid(16, 16, 90)), 0);
  EXPECT_EQ(Draw().Luma(0, 0), 90);
  // Two seconds set at 5000 s end at 5002 s, and the overlay is already hidden at that instant.
  clock_.Advance(2000);
  EXPECT_TRUE(Draw().Untouched());
  EXPECT_EQ(Remaining(), 0);
}

TEST_F(SingleVideo, AnswersItsCodesOnly) {
  std::int32_t value = 0;
  // The layout code belongs to other overlays. It must be refused without touching the record,
  // which is a single integer here and smaller than a layout.
  EXPECT_EQ(video_.SetParam(PARAM_LAYOUT, &value), 1);
  EXPECT_EQ(video_.GetParam(PARAM_BOUNDS, &value), 1);
  EXPECT_EQ(video_.SetParam(PARAM_STYLE, nullptr), RESULT_E_POINTER);
  EXPECT_EQ(video_.GetParam(PARAM_LOCK, nullptr), RESULT_E_POINTER);
  void* first = nullptr;
  void* second = nullptr;
  EXPECT_EQ(video_.GetParam(PARAM_LOCK, &first), 0);
  EXPECT_EQ(video_.GetParam(PARAM_LOCK, &second), 0);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  // The stride of 128 fits a row of 64 pixels, so the null frame is what stops the drawing, and it
  // is not reported as an error.
  EXPECT_EQ(video_.Process(nullptr, nullptr, 128, 128), 0);
}

// The scale filter is read back, refused outside the three values, and reaches the scalers
// of both buffers.
TEST_F(SingleVideo, HandsTheScaleFilterToItsScalers) {
  // Starts outside the accepted values, so a read that does not write the record fails the
  // comparison below.
  std::int32_t filter = -1;
  ASSERT_EQ(video_.GetParam(PARAM_SCALE_FILTER, &filter), 0);
  EXPECT_EQ(filter, SCALE_FILTER_BALANCED);
  std::int32_t bad = -1;
  EXPECT_EQ(video_.SetParam(PARAM_SCALE_FILTER, &bad), RESULT_BAD_ARGUMENT);
  EXPECT_EQ(video_.SetParam(PARAM_SCALE_FILTER, nullptr), RESULT_E_POINTER);
  std::int32_t fast = SCALE_FILTER_FAST;
  ASSERT_EQ(video_.SetParam(PARAM_SCALE_FILTER, &fast), 0);
  ASSERT_EQ(video_.GetParam(PARAM_SCALE_FILTER, &filter), 0);
  EXPECT_EQ(filter, SCALE_FILTER_FAST);
  ASSERT_EQ(SetDuration(DURATION_ENDLESS), 0);
  for (int style = 0; style < 2; ++style) {  // one style for each buffer
    // Each style is built in the buffer that is not being shown, so two styles with a frame each
    // reach both buffers. The 32 x 32 frame for a 16 x 16 placement makes each one need a scaler.
    ASSERT_EQ(SetStyle(Style(0, 0, 16, 16)), 0);
    ASSERT_EQ(Push(StreamFrame::Solid(32, 32, 90)), 0);
  }
  int filter_calls = 0;
  for (const testing::ScalerCall& call : scalers_.log.calls) {
    if (call.kind == testing::ScalerCall::kFilter) {
      EXPECT_EQ(call.first, SCALE_FILTER_FAST);
      ++filter_calls;
    }
  }
  // One call for each scaler; a count of 1 would mean that one buffer kept the filter it had
  // before.
  EXPECT_EQ(filter_calls, 2);
}

}  // namespace
}  // namespace kelvo

namespace kelvo {
namespace {

// The scaling library itself: a 64 x 48 YUY2 frame of one colour shown in a 32 x 24
// rectangle keeps its colour; a BGRA frame half transparent by its alpha is blended with
// that alpha.
TEST(SingleVideoScaling, ScalesThroughTheScalingLibrary) {
  testing::TestClock clock(1000);
  // Built without a scaler source, which selects the real library in place of the fake one.
  CKelvoOverlaySingleVideo video;
  video.SetFrameSize(64, 48);
  std::int32_t endless = DURATION_ENDLESS;
  ASSERT_EQ(video.SetParam(PARAM_DURATION, &endless), 0);
  VideoStyle style = Style(8, 4, 32, 24);
  ASSERT_EQ(video.SetParam(PARAM_STYLE, &style), 0);
  StreamFrame frame(64, 48, 2);
  for (std::size_t i = 0; i < frame.bytes.size(); ++i) {
    // Even bytes are luma and odd ones chroma. With one colour throughout, correct scaling changes
    // nothing, so a deviation points to wrong placement or mixed-up channels.
    frame.bytes[i] = i % 2 == 0 ? 150 : 60;
  }
  VideoContent content = Content(frame);
  ASSERT_EQ(video.SetParam(PARAM_CONTENT, &content), 0);
  MainFrame drawn(64, 48);
  ASSERT_EQ(video.Process(drawn.data(), drawn.data(), drawn.stride(), drawn.stride()), 0);
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) {
      // The rectangle starts at (8, 4) and measures 32 x 24, so it ends before column 40 and row
      // 28.
      const bool inside = x >= 8 && x < 40 && y >= 4 && y < 28;
      ASSERT_EQ(drawn.Luma(x, y), inside ? 150 : 0) << x << "," << y;
      ASSERT_EQ(drawn.bytes[y * drawn.stride() + 2 * x + 1], inside ? 60 : 0) << x << "," << y;
    }
  }

  // The style is set again so that the BGRA frame opens a new placement instead of following the
  // YUY2 stream.
  ASSERT_EQ(video.SetParam(PARAM_STYLE, &style), 0);
  StreamFrame bgra = StreamFrame::Solid(64, 48, 255, 4);  // white, alpha 255
  VideoContent bgra_content = Content(bgra, 1, FOURCC_BGRA);
  ASSERT_EQ(video.SetParam(PARAM_CONTENT, &bgra_content), 0);
  MainFrame white(64, 48);
  ASSERT_EQ(video.Process(white.data(), white.data(), white.stride(), white.stride()), 0);
  // White has luma 234 before blending, and 234 * 255 = 59670, shifted right by 8, gives 233. The
  // points checked are two opposite corners and the first column outside.
  EXPECT_EQ(white.Luma(8, 4), (234 * 255) >> 8);
  EXPECT_EQ(white.Luma(39, 27), (234 * 255) >> 8);
  EXPECT_EQ(white.Luma(40, 27), 0);
}

// BGRA frames are converted in the colour space set (from the next frame on), the default
// again when it is set back; an unknown space is refused.
TEST(SingleVideoColorSpace, BgraFramesTakeTheColorSpace) {
  const kelvo_test::TestPicture patches = testing::ColorPatches();
  StreamFrame frame(patches.width, patches.height, 4);
  std::copy(patches.bgra.begin(), patches.bgra.end(), frame.bytes.begin());
  FakeScalerSource scalers;
  CKelvoOverlaySingleVideo video(&scalers);
  video.SetFrameSize(96, 16);
  std::int32_t endless = DURATION_ENDLESS;
  ASSERT_EQ(video.SetParam(PARAM_DURATION, &endless), 0);
  // The placement has the picture's own size, so no scaling blurs the colour patches.
  VideoStyle style = Style(0, 0, patches.width, patches.height);
  ASSERT_EQ(video.SetParam(PARAM_STYLE, &style), 0);
  // The range is a known one, so the refusal has to come from the matrix value 7.
  KelvoColorSpace unknown{7, COLOR_RANGE_FULL};
  EXPECT_EQ(video.SetParam(PARAM_COLOR_SPACE, &unknown), RESULT_BAD_ARGUMENT);
  // Pushes the picture again before each drawing. The colour space acts when a frame is converted,
  // so drawing alone would show the previous conversion.
  const auto draw = [&] {
    VideoContent content = Content(frame, 1, FOURCC_BGRA);
    EXPECT_EQ(video.SetParam(PARAM_CONTENT, &content), 0);
    MainFrame drawn(96, 16);
    EXPECT_EQ(video.Process(drawn.data(), drawn.data(), drawn.stride(), drawn.stride()), 0);
    return drawn;
  };
  for (const auto& space : testing::kColorSpaces) {
    KelvoColorSpace record = space.record;
    ASSERT_EQ(video.SetParam(PARAM_COLOR_SPACE, &record), 0);
    const MainFrame drawn = draw();
    const YuvConstants constants = MakeYuvConstants(space.record.matrix, space.record.range);
    for (std::size_t i = 0; i < testing::kPatchColors.size(); ++i) {
      const auto [x, y] = testing::PatchCentre(i);
      const testing::Rgb c = testing::kPatchColors[i];
      // Alpha 255 through the masked blend: (Y * 255) >> 8.
      EXPECT_EQ(drawn.Luma(x, y), (RgbToYuv(constants, c.r, c.g, c.b).y * 255) >> 8)
          << space.name << " patch " << i;
    }
  }
  // The loop leaves its last colour space set, so this has a real change to undo. The default is
  // studio-range BT.601, checked on the first patch with red, green and blue at 16.
  KelvoColorSpace none{COLOR_MATRIX_DEFAULT, 0};
  ASSERT_EQ(video.SetParam(PARAM_COLOR_SPACE, &none), 0);
  const MainFrame drawn = draw();
  const auto [x, y] = testing::PatchCentre(0);
  EXPECT_EQ(drawn.Luma(x, y), (RgbToYuv(kStudioRangeBt601, 16, 16, 16).y * 255) >> 8);
}

}  // namespace
}  // namespace kelvo
