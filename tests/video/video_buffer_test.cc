#include "video/video_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kelvo/codes.h"
#include "support/fake_scaler.h"
#include "video/bgra_intake.h"
#include "video/key_mask.h"
#include "video/video_blend.h"

namespace kelvo {
namespace {

using testing::FakeScalerSource;
using testing::ScalerCall;
using Node = COverlayVideoBufferListNode;

// The right and bottom edges are inclusive, so 0 to 719 is 720 pixels wide. The source size is
// given apart from the edges, and where the two sizes differ the buffer needs a scaler. The
// argument order is not the order of the struct's fields, which put the source size before the
// edges.
VideoStreamDesc Desc(std::int32_t id, std::int32_t left, std::int32_t top, std::int32_t right,
                     std::int32_t bottom, std::int32_t source_width, std::int32_t source_height,
                     std::int32_t transparency = 0, std::uint32_t flags = 0) {
  return VideoStreamDesc{id,  1,     source_width, source_height, FOURCC_YUY2, left,
                         top, right, bottom,       transparency,  flags,       0};
}

// A frame whose bytes all hold value; its buffer ends at the last byte of the last row.
struct SourceFrame {
  // Padding follows every row but the last. A 16 x 8 YUY2 frame with 6 bytes of padding has a
  // stride of 38 and 38 * 7 + 32 = 298 bytes, not 38 * 8 = 304.
  SourceFrame(int width, int height, std::uint8_t value, int bytes_per_pixel = 2, int padding = 0)
      : stride(bytes_per_pixel * width + padding),
        bytes(static_cast<std::size_t>(stride) * (height - 1) + bytes_per_pixel * width, value) {}

  VideoFrameRecord Record(std::int32_t id, std::int64_t timestamp = 0) const {
    // The record only borrows the bytes, so the SourceFrame has to outlive the PushFrame call that
    // gets it.
    return VideoFrameRecord{
        id, 0, bytes.data(), stride, static_cast<std::int32_t>(bytes.size()), timestamp, 0};
  }

  // Must stay declared before bytes: members are initialised in declaration order, and the size of
  // bytes is computed from stride.
  std::int32_t stride;
  std::vector<std::uint8_t> bytes;
};

struct MainFrame {
  // Starts cleared, so a luma of 0 later means that no stream touched the pixel.
  MainFrame(int frame_width, int frame_height)
      : width(frame_width), bytes(2 * frame_width * frame_height, 0) {}
  std::uint8_t* data() { return bytes.data(); }
  [[nodiscard]] std::int32_t stride() const { return 2 * width; }
  // YUY2 keeps luma in the even bytes, two bytes per pixel. In a 64 wide frame, pixel (2, 2) is
  // byte 2 * 128 + 4 = 260.
  [[nodiscard]] std::uint8_t At(int x, int y) const { return bytes[y * 2 * width + 2 * x]; }
  int width;
  std::vector<std::uint8_t> bytes;
};

std::int32_t Push(COverlayVideoBuffer& buffer, std::int32_t id, int width, int height,
                  std::uint8_t value, std::int64_t timestamp = 0) {
  // This frame is gone when Push returns, so the draws that follow can work only if the buffer has
  // taken the pixels over rather than kept the pointer.
  const SourceFrame frame(width, height, value);
  return buffer.PushFrame(frame.Record(id, timestamp), FOURCC_YUY2, 0, nullptr);
}

// The luma a draw leaves at pixel (2, 2) of a cleared 64 x 48 frame.
std::uint8_t DrawnFreshest(COverlayVideoBuffer& buffer) {
  MainFrame frame(64, 48);
  // The result code is dropped here: a draw that fails shows up as a luma of 0, which is why the
  // pushed values are never 0.
  buffer.DrawFreshest(frame.data(), frame.stride());
  return frame.At(2, 2);
}

// Takes the route that chooses a frame by time or queue position, where DrawnFreshest takes the
// newest one. Comparing the two on one buffer shows how the choices differ.
std::uint8_t DrawnChain(Node& node, std::int64_t present_time = 0) {
  MainFrame frame(64, 48);
  node.DrawChain(frame.data(), frame.stride(), present_time);
  return frame.At(2, 2);
}

TEST(VideoBuffer, PlacementWidthIsEvenAndEqualSizesNeedNoScaler) {
  FakeScalerSource scalers;
  COverlayVideoBuffer buffer(&scalers);
  // Edges 0 to 720 give 721 columns, which are cleared to 720. That equals the source width, and
  // rows 0 to 575 equal the source height, so nothing has to be scaled.
  EXPECT_EQ(buffer.Configure(Desc(1, 0, 0, 720, 575, 720, 576)), 0);  // 721 wide
  EXPECT_EQ(buffer.buffer_width(), 720);
  EXPECT_EQ(buffer.buffer_height(), 576);
  EXPECT_FALSE(buffer.has_scaler());
  // Checks the log as well, since has_scaler() alone would not notice a scaler that was made and
  // dropped again.
  EXPECT_EQ(scalers.log.created, 0);
}

TEST(VideoBuffer, ScalerIsPreparedSizedAndDroppedAsTheSizesChange) {
  FakeScalerSource scalers;
  // A reference, so that clear() below empties the fake's own log and the next checks see only
  // later calls.
  auto& calls = scalers.log.calls;
  COverlayVideoBuffer buffer(&scalers);
  ASSERT_EQ(buffer.Configure(Desc(1, 0, 0, 319, 179, 640, 360)), 0);
  ASSERT_TRUE(buffer.has_scaler());
  // The order matters as well as the count: preparation comes first, then the source size, then
  // the output size.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].kind, ScalerCall::kPrepare);
  EXPECT_EQ(calls[1].kind, ScalerCall::kFrameSize);
  EXPECT_EQ(calls[1].first, 640);
  EXPECT_EQ(calls[1].second, 360);
  EXPECT_EQ(calls[2].kind, ScalerCall::kOutputSize);
  EXPECT_EQ(calls[2].first, 320);
  EXPECT_EQ(calls[2].second, 180);
  // Same placement size, other source: the source size only, on the same scaler.
  calls.clear();
  // 8 to 327 and 8 to 187 are again 320 x 180, so moving the rectangle alone must not send the
  // output size a second time.
  ASSERT_EQ(buffer.Configure(Desc(1, 8, 8, 327, 187, 800, 600)), 0);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, ScalerCall::kFrameSize);
  EXPECT_EQ(calls[0].first, 800);
  EXPECT_EQ(scalers.log.created, 1);
  // Equal sizes: the scaler is released.
  ASSERT_EQ(buffer.Configure(Desc(1, 0, 0, 319, 179, 320, 180)), 0);
  EXPECT_FALSE(buffer.has_scaler());
  EXPECT_EQ(scalers.log.destroyed, 1);
}

// A filter given to the buffer reaches its scaler at once and every scaler it makes later,
// right after preparing it; without one the scaler gets no such call.
TEST(VideoBuffer, HandsTheScaleFilterToItsScalers) {
  FakeScalerSource scalers;
  auto& calls = scalers.log.calls;
  COverlayVideoBuffer buffer(&scalers);
  ASSERT_EQ(buffer.Configure(Desc(1, 0, 0, 319, 179, 640, 360)), 0);
  for (const ScalerCall& call : calls) {
    EXPECT_NE(call.kind, ScalerCall::kFilter);
  }
  calls.clear();
  buffer.SetScaleFilter(SCALE_FILTER_FAST);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, ScalerCall::kFilter);
  EXPECT_EQ(calls[0].first, SCALE_FILTER_FAST);
  // Equal sizes drop the scaler; the next scaling makes a new one with the filter.
  ASSERT_EQ(buffer.Configure(Desc(1, 0, 0, 319, 179, 320, 180)), 0);
  buffer.SetScaleFilter(SCALE_FILTER_BEST);
  calls.clear();
  ASSERT_EQ(buffer.Configure(Desc(1, 0, 0, 319, 179, 640, 360)), 0);
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0].kind, ScalerCall::kPrepare);
  EXPECT_EQ(calls[1].kind, ScalerCall::kFilter);
  EXPECT_EQ(calls[1].first, SCALE_FILTER_BEST);
}

TEST(VideoBuffer, NoScalerMeansHiddenAndNoFramesUntilConfiguredAgain) {
  FakeScalerSource scalers;
  COverlayVideoBuffer buffer(&scalers);
  buffer.SetTargetSize(64, 48);
  ASSERT_EQ(buffer.Configure(Desc(1, 0, 0, 31, 23, 32, 24)), 0);
  ASSERT_EQ(Push(buffer, 1, 32, 24, 50), 0);
  // Shows that the 32 x 24 entry really was drawable, so that the 0 expected further down can only
  // come from its having been discarded.
  ASSERT_EQ(DrawnFreshest(buffer), 50);

  scalers.fail = true;
  EXPECT_EQ(buffer.Configure(Desc(1, 0, 0, 15, 11, 32, 24)), RESULT_OUT_OF_MEMORY);
  EXPECT_FALSE(buffer.visible());
  // The new size is taken over although Configure failed: 0 to 15 is 16 columns.
  EXPECT_EQ(buffer.buffer_width(), 16);
  // A 32 x 24 frame must not be copied into the 16 x 12 entries, nor the old 32 x 24 entry
  // drawn at the new size once the buffer is placed again.
  EXPECT_EQ(Push(buffer, 1, 32, 24, 60), RESULT_REJECTED);
  buffer.SetTargetSize(64, 48);
  // Placing depends on the rectangle and the frame size, not on the scaler, so the buffer turns
  // visible again with nothing in it to draw.
  EXPECT_TRUE(buffer.visible());
  EXPECT_EQ(DrawnFreshest(buffer), 0);

  scalers.fail = false;
  // The same description that failed before now succeeds, and pushing works again without another
  // SetTargetSize.
  ASSERT_EQ(buffer.Configure(Desc(1, 0, 0, 15, 11, 32, 24)), 0);
  EXPECT_EQ(Push(buffer, 1, 32, 24, 70), 0);
  EXPECT_EQ(DrawnFreshest(buffer), 70);
}

// The scaling library reduces by any ratio: the buffer takes frames however much larger than
// its placement they are, each way.
TEST(VideoBuffer, TakesFramesForAnyReduction) {
  struct Case {
    std::int32_t source_width, source_height;
    std::int32_t result;
  };
  const Case cases[] = {{512, 512, 0}, {514, 16, 0}, {16, 513, 0}, {16384, 16, 0}, {16, 16384, 0}};
  for (const Case& c : cases) {
    FakeScalerSource scalers;
    COverlayVideoBuffer buffer(&scalers);
    ASSERT_EQ(buffer.Configure(Desc(1, 0, 0, 15, 15, c.source_width, c.source_height)), 0);
    EXPECT_EQ(Push(buffer, 1, c.source_width, c.source_height, 9), c.result)
        << c.source_width << "x" << c.source_height;
  }
}

TEST(VideoBuffer, PlacementClipsToTheMainFrame) {
  struct Case {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    std::int32_t frame_width = 0, frame_height = 0;
    bool visible = false;
    COverlayVideoBuffer::Placement placement;
  };
  // Placements list source x and y, target x and y, then the drawn width and height. In the fourth
  // case rows -30 to 499 lose 30 at the top, leaving 500, of which 480 fit. Clipped widths are
  // made even, and a width of 2 counts as hidden: left 638 in a 641 wide frame leaves 3 columns,
  // rounded to 2, while left 636 in a 640 wide frame leaves 4 and is drawn.
  const Case cases[] = {
      // Inside: all of it.
      {10, 20, 109, 69, 640, 480, true, {0, 0, 10, 20, 100, 50}},
      // An odd left is cleared to even.
      {11, 20, 110, 69, 640, 480, true, {0, 0, 10, 20, 100, 50}},
      // 100 pixels off the left edge.
      {-100, 0, 299, 99, 640, 480, true, {100, 0, 0, 0, 300, 100}},
      // Off the top and past the bottom.
      {0, -30, 99, 499, 640, 480, true, {0, 30, 0, 0, 100, 480}},
      // Past the right edge of an odd-width frame: made even.
      {600, 0, 699, 9, 641, 480, true, {0, 0, 600, 0, 40, 10}},
      // Right edge at 0 or less, left at the last column, above or below the frame.
      {-100, 0, -1, 9, 640, 480, false, {}},
      {-102, 0, 1, 9, 640, 480, false, {}},
      {638, 0, 737, 9, 640, 480, false, {}},
      {0, 480, 99, 499, 640, 480, false, {}},
      {0, -20, 99, -1, 640, 480, false, {}},
      // Only two pixels left visible at the right edge.
      {636, 0, 735, 9, 640, 480, true, {0, 0, 636, 0, 4, 10}},
      {638, 0, 737, 9, 641, 480, false, {}},
      {637, 0, 736, 9, 639, 480, false, {}},
  };
  for (const Case& c : cases) {
    FakeScalerSource scalers;
    COverlayVideoBuffer buffer(&scalers);
    // The frame size comes before the description here, so Configure itself has to place the
    // buffer. PlacedOnceTheFrameSizeArrives covers the opposite order.
    buffer.SetTargetSize(c.frame_width, c.frame_height);
    // An 8 x 8 source differs from every placement in the table; the expected offsets are in
    // placement pixels, so the source size must not enter the clipping.
    ASSERT_EQ(buffer.Configure(Desc(1, c.left, c.top, c.right, c.bottom, 8, 8)), 0);
    const auto p = buffer.placement();
    EXPECT_EQ(buffer.visible(), c.visible) << c.left << "," << c.top;
    EXPECT_EQ(p.source_x, c.placement.source_x) << c.left << "," << c.top;
    EXPECT_EQ(p.source_y, c.placement.source_y) << c.left << "," << c.top;
    EXPECT_EQ(p.target_x, c.placement.target_x) << c.left << "," << c.top;
    EXPECT_EQ(p.target_y, c.placement.target_y) << c.left << "," << c.top;
    EXPECT_EQ(p.draw_width, c.placement.draw_width) << c.left << "," << c.top;
    EXPECT_EQ(p.draw_height, c.placement.draw_height) << c.left << "," << c.top;
  }
}

TEST(VideoBuffer, PlacedOnceTheFrameSizeArrives) {
  FakeScalerSource scalers;
  COverlayVideoBuffer buffer(&scalers);
  ASSERT_EQ(buffer.Configure(Desc(1, 4, 2, 13, 11, 10, 10)), 0);
  // Without a frame size there is nothing to clip against, so a configured buffer stays hidden.
  EXPECT_FALSE(buffer.visible());
  buffer.SetTargetSize(64, 48);
  EXPECT_TRUE(buffer.visible());
  EXPECT_EQ(buffer.placement().draw_width, 10);
  EXPECT_EQ(buffer.placement().target_y, 2);
}

// [A, B] after two pushes: A is stale, B the freshest. The third push overwrites A and makes
// B stale; the fourth overwrites B. Drawing alone and an untimed chain both show the frame
// pushed last.
TEST(VideoBuffer, TwoEntryQueueAlternatesBetweenItsEntries) {
  FakeScalerSource scalers;
  Node buffer(&scalers);
  buffer.SetTargetSize(64, 48);
  ASSERT_EQ(buffer.Configure(Desc(1, 0, 0, 31, 23, 32, 24)), 0);
  EXPECT_EQ(buffer.DrawFreshest(MainFrame(64, 48).data(), 128), RESULT_E_FAIL);
  for (const std::uint8_t pushed : {10, 20, 30, 40, 50}) {
    ASSERT_EQ(Push(buffer, 1, 32, 24, pushed), 0);
    EXPECT_EQ(DrawnFreshest(buffer), pushed);
    EXPECT_EQ(DrawnChain(buffer), pushed);
  }
  EXPECT_EQ(buffer.queued(), 2);
  // Configuring again empties the queue.
  ASSERT_EQ(buffer.Configure(Desc(1, 0, 0, 31, 23, 32, 24)), 0);
  EXPECT_EQ(buffer.queued(), 0);
}

// A frame the scaler refuses or fails is reported and never shown: before any frame nothing
// is drawn; later the frame pushed before it stays, through failures into both entries.
TEST(VideoBuffer, FramesTheScalerFailsAreReportedAndNeverDrawn) {
  struct Case {
    const char* name;
    std::uint32_t fourcc;
    int bytes_per_pixel;
    bool plane_fails;  // the alpha plane's scaling fails, not the frame's
  };
  const Case cases[] = {{"YUY2", FOURCC_YUY2, 2, false},
                        {"BGRA frame", FOURCC_BGRA, 4, false},
                        {"BGRA alpha plane", FOURCC_BGRA, 4, true}};
  for (const Case& c : cases) {
    FakeScalerSource scalers;
    Node buffer(&scalers);
    buffer.SetTargetSize(64, 48);
    ASSERT_EQ(buffer.Configure(Desc(1, 0, 0, 31, 23, 64, 48)), 0);
    ASSERT_TRUE(buffer.has_scaler());
    std::int32_t& result = c.plane_fails ? scalers.log.plane_result : scalers.log.process_result;
    const auto push = [&](std::uint8_t value) {
      const SourceFrame frame(64, 48, value, c.bytes_per_pixel);
      return buffer.PushFrame(frame.Record(1), c.fourcc, 0, nullptr);
    };
    const auto drawn = [&](bool chain) {
      MainFrame frame(64, 48);
      if (chain) {
        buffer.DrawChain(frame.data(), frame.stride(), 0);
      } else {
        buffer.DrawFreshest(frame.data(), frame.stride());
      }
      return frame.bytes;
    };

    result = RESULT_NOT_SUPPORTED;
    EXPECT_EQ(push(100), RESULT_E_FAIL) << c.name;
    EXPECT_EQ(buffer.queued(), 0) << c.name;
    MainFrame none(64, 48);
    EXPECT_EQ(buffer.DrawFreshest(none.data(), none.stride()), RESULT_E_FAIL) << c.name;

    result = 0;
    ASSERT_EQ(push(150), 0) << c.name;
    ASSERT_EQ(push(200), 0) << c.name;
    const std::vector<std::uint8_t> last_good = drawn(false);
    result = RESULT_E_FAIL;
    for (const std::uint8_t failing : {50, 60, 70}) {
      EXPECT_EQ(push(failing), RESULT_E_FAIL) << c.name;
      EXPECT_EQ(drawn(false), last_good) << c.name << " " << int{failing};
      EXPECT_EQ(drawn(true), last_good) << c.name << " " << int{failing};
    }
    result = 0;
    ASSERT_EQ(push(250), 0) << c.name;
    EXPECT_NE(drawn(false), last_good) << c.name;
  }
}

TEST(VideoBuffer, TimedChoiceDrawsTheLastFrameDueAndTheFrontBeforeAnyIsDue) {
  FakeScalerSource scalers;
  Node buffer(&scalers);
  buffer.SetTargetSize(64, 48);
  ASSERT_EQ(buffer.Configure(Desc(1, 0, 0, 31, 23, 32, 24, 0, STREAM_FLAG_TIMED)), 0);
  ASSERT_EQ(Push(buffer, 1, 32, 24, 10, 100), 0);
  ASSERT_EQ(Push(buffer, 1, 32, 24, 20, 200), 0);  // [A 100 stale, B 200]
  struct Case {
    std::int64_t present_time;
    std::uint8_t drawn;
  };
  // Before A's time the front is drawn although it is stale; B once its time is past.
  const Case cases[] = {{50, 10}, {100, 10}, {150, 10}, {200, 10}, {201, 20}, {5000, 20}};
  for (const Case& c : cases) {
    EXPECT_EQ(DrawnChain(buffer, c.present_time), c.drawn) << c.present_time;
  }
}

// A frame drawn with a negative timestamp is swept out; a newer frame that is due must then
// win over it, also when the present time is negative.
TEST(VideoBuffer, SweptFrameNeverWinsOverANewerDueFrame) {
  FakeScalerSource scalers;
  Node buffer(&scalers);
  buffer.SetTargetSize(64, 48);
  ASSERT_EQ(buffer.Configure(Desc(1, 0, 0, 31, 23, 32, 24, 0, STREAM_FLAG_TIMED)), 0);
  // -50 lies before the present time of -40, so this frame is due, drawn and then swept.
  ASSERT_EQ(Push(buffer, 1, 32, 24, 10, -50), 0);
  EXPECT_EQ(DrawnChain(buffer, -40), 10);
  ASSERT_EQ(Push(buffer, 1, 32, 24, 20, -30), 0);
  // Both timestamps, -50 and -30, are before -25, so time alone would admit either; the swept
  // frame has to lose to the newer one.
  EXPECT_EQ(DrawnChain(buffer, -25), 20);
  // Drawing once more checks that the newer frame stays available after it has itself been shown.
  EXPECT_EQ(DrawnChain(buffer, -20), 20);
}

TEST(VideoBuffer, ChainStopsAtTheFirstStreamWithoutAFrame) {
  FakeScalerSource scalers;
  Node first(&scalers);
  Node second(&scalers);
  Node third(&scalers);
  // The links are plain addresses of objects on the stack, so a node must not free its successor.
  // Drawing follows this order, starting at the node it is called on.
  first.next = &second;
  second.next = &third;
  ASSERT_EQ(first.Configure(Desc(1, 0, 0, 15, 15, 16, 16)), 0);
  ASSERT_EQ(second.Configure(Desc(2, 16, 0, 31, 15, 16, 16)), 0);
  ASSERT_EQ(third.Configure(Desc(3, 32, 0, 47, 15, 16, 16)), 0);
  // Called on the head only; the visible third node shows that the size travelled down the whole
  // chain.
  first.SetTargetSizeChain(64, 48);
  EXPECT_TRUE(third.visible());
  ASSERT_EQ(Push(first, 1, 16, 16, 11), 0);
  ASSERT_EQ(Push(third, 3, 16, 16, 33), 0);
  MainFrame frame(64, 48);
  // The failure comes after part of the work: the first stream is already in the picture when the
  // second is found empty, and the third is skipped although it has a frame. The rectangles lie
  // side by side, so x = 5, 20 and 40 each read a different stream.
  EXPECT_EQ(first.DrawChain(frame.data(), frame.stride(), 0), RESULT_E_FAIL);
  EXPECT_EQ(frame.At(5, 5), 11);
  EXPECT_EQ(frame.At(20, 5), 0);
  EXPECT_EQ(frame.At(40, 5), 0);
  ASSERT_EQ(Push(second, 2, 16, 16, 22), 0);
  EXPECT_EQ(first.DrawChain(frame.data(), frame.stride(), 0), 0);
  EXPECT_EQ(frame.At(20, 5), 22);
  EXPECT_EQ(frame.At(40, 5), 33);
}

TEST(VideoBuffer, RefusesFramesThatCannotHoldTheDeclaredSize) {
  struct Case {
    const char* name;
    std::uint32_t fourcc;
    int bytes_per_pixel;
    int padding;
    std::int32_t id;
    std::int32_t stride_change;
    std::int32_t length;  // -1: exactly the frame's bytes
    bool null_data;
    std::int32_t result;
  };
  // "padded rows" has 298 bytes, which passes only if the required length is stride * (height - 1)
  // plus one row; stride * height would ask for 304. "BGRA at the YUY2 stride" has 32 bytes per
  // row where 16 BGRA pixels need 64. "length one byte short" declares 255 of 256 bytes.
  const Case cases[] = {
      {"exact YUY2", FOURCC_YUY2, 2, 0, 1, 0, -1, false, 0},
      {"padded rows", FOURCC_YUY2, 2, 6, 1, 0, -1, false, 0},
      {"unknown length", FOURCC_YUY2, 2, 0, 1, 0, FRAME_LENGTH_UNKNOWN, false, 0},
      {"exact BGRA", FOURCC_BGRA, 4, 0, 1, 0, -1, false, 0},
      {"other stream", FOURCC_YUY2, 2, 0, 2, 0, -1, false, RESULT_REJECTED},
      {"stride short of a row", FOURCC_YUY2, 2, 0, 1, -1, -1, false, RESULT_REJECTED},
      {"BGRA at the YUY2 stride", FOURCC_BGRA, 2, 0, 1, 0, -1, false, RESULT_REJECTED},
      {"negative stride", FOURCC_YUY2, 2, 0, 1, -200, -1, false, RESULT_REJECTED},
      {"length one byte short", FOURCC_YUY2, 2, 0, 1, 0, 16 * 2 * 8 - 1, false, RESULT_REJECTED},
      {"no data", FOURCC_YUY2, 2, 0, 1, 0, -1, true, RESULT_REJECTED},
  };
  for (const Case& c : cases) {
    FakeScalerSource scalers;
    COverlayVideoBuffer buffer(&scalers);
    buffer.SetTargetSize(64, 48);
    ASSERT_EQ(buffer.Configure(Desc(1, 0, 0, 15, 7, 16, 8)), 0);
    const SourceFrame frame(16, 8, 90, c.bytes_per_pixel, c.padding);
    VideoFrameRecord record = frame.Record(c.id);
    // Changes only what the record declares, not the bytes behind it: -1 turns the stride of 32
    // into 31, and -200 turns it into -168.
    record.stride += c.stride_change;
    if (c.length >= 0) {
      record.length = c.length;
    }
    if (c.null_data) {
      record.data = nullptr;
    }
    EXPECT_EQ(buffer.PushFrame(record, c.fourcc, 0, nullptr), c.result) << c.name;
    // A refused frame must not take up a queue entry, otherwise a later draw could show one that
    // was never filled.
    EXPECT_EQ(buffer.queued(), c.result == 0 ? 1 : 0) << c.name;
  }
}

// BGRA frames are blended with their alpha; keyed YUY2 frames with their key mask; unkeyed
// YUY2 frames with the constant transparency. The expected frames come from the scalar
// routines applied by hand.
TEST(VideoBuffer, IntakeChoosesTheBlendByFormatAndKey) {
  constexpr int kWidth = 16;
  constexpr int kHeight = 8;
  std::vector<std::uint8_t> bgra(4 * kWidth * kHeight);
  std::vector<std::uint8_t> yuy2(2 * kWidth * kHeight);
  for (std::size_t i = 0; i < bgra.size(); ++i) {
    // The cast wraps the sum at 256, which gives the pixels many different colours and alpha
    // values, so a wrong offset or channel is likely to show.
    bgra[i] = static_cast<std::uint8_t>(i * 7 + 3);
  }
  for (std::size_t i = 0; i < yuy2.size(); ++i) {
    yuy2[i] = static_cast<std::uint8_t>(i % 8 < 4 ? 60 : 200);  // every other macro-pixel keyed
  }
  const ColorKey key{100, 60, 60, 60, 0, 5, 5, 5, 0};
  // Differs from key in its first field alone. With 0 there, the result must equal that of passing
  // no key.
  const ColorKey key_off{0, 60, 60, 60, 0, 5, 5, 5, 0};
  constexpr std::int32_t kTransparency = 30;

  auto expected = [&](const std::vector<std::uint8_t>& image,
                      const std::vector<std::uint8_t>* mask) {
    MainFrame frame(64, 48);
    // A grey background rather than a cleared one: over zeros, the background's share of the blend
    // would add nothing and an error in it would stay hidden.
    std::fill(frame.bytes.begin(), frame.bytes.end(), 128);
    // Four rows down and two pixels of two bytes across, matching the left edge 2 and top edge 4
    // configured below.
    std::uint8_t* target = frame.data() + 4 * frame.stride() + 2 * 2;
    if (mask != nullptr) {
      video::BlendMasked(target, frame.stride(), image.data(), 2 * kWidth, mask->data(), kWidth,
                         kWidth, kHeight, &video::MaskedBlendRowScalar);
    } else {
      video::BlendConstant(target, frame.stride(), image.data(), 2 * kWidth, kWidth, kHeight,
                           kTransparency, &video::ConstantBlendRowScalar);
    }
    // Returns the whole picture, so the comparison also catches bytes written outside the stream's
    // rectangle.
    return frame.bytes;
  };
  std::vector<std::uint8_t> converted(2 * kWidth * kHeight);
  std::vector<std::uint8_t> alpha(kWidth * kHeight);
  video::ConvertBgraToYuy2(bgra.data(), 4 * kWidth, kWidth, kHeight, converted.data(), 2 * kWidth,
                           &video::BgraToYuy2RowScalar);
  // The constant transparency goes into the alpha plane too, so BGRA frames depend on both. The
  // plane has one byte per pixel, hence kWidth as its pitch in the masked blend.
  video::ExtractAlpha(bgra.data(), 4 * kWidth, kWidth, kHeight, kTransparency, alpha.data(),
                      &video::ExtractAlphaRowScalar);
  std::vector<std::uint8_t> key_mask(kWidth * kHeight);
  video::BuildKeyMask(yuy2.data(), 2 * kWidth, kWidth, kHeight, key, kTransparency, key_mask.data(),
                      &video::KeyMaskRowScalar);

  struct Case {
    const char* name;
    std::uint32_t fourcc;
    const ColorKey* key;
    std::vector<std::uint8_t> expected;
  };
  // Has to follow the conversion and both mask builds, because expected() reads their buffers at
  // the moment the table is initialised.
  const Case cases[] = {
      {"BGRA", FOURCC_BGRA, nullptr, expected(converted, &alpha)},
      {"keyed YUY2", FOURCC_YUY2, &key, expected(yuy2, &key_mask)},
      {"key switched off", FOURCC_YUY2, &key_off, expected(yuy2, nullptr)},
      {"no key", FOURCC_YUY2, nullptr, expected(yuy2, nullptr)},
  };
  FakeScalerSource scalers;
  COverlayVideoBuffer buffer(&scalers);
  buffer.SetTargetSize(64, 48);
  ASSERT_EQ(buffer.Configure(
                Desc(1, 2, 4, 2 + kWidth - 1, 4 + kHeight - 1, kWidth, kHeight, kTransparency)),
            0);
  // Each case twice, so that both entries of the queue go through each change of mask.
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      const std::uint8_t* data = c.fourcc == FOURCC_BGRA ? bgra.data() : yuy2.data();
      const VideoFrameRecord record{
          1, 0, data, (c.fourcc == FOURCC_BGRA ? 4 : 2) * kWidth, FRAME_LENGTH_UNKNOWN, 0, 0};
      ASSERT_EQ(buffer.PushFrame(record, c.fourcc, 0, c.key), 0) << c.name;
      MainFrame frame(64, 48);
      std::fill(frame.bytes.begin(), frame.bytes.end(), 128);
      ASSERT_EQ(buffer.DrawFreshest(frame.data(), frame.stride()), 0);
      EXPECT_EQ(frame.bytes, c.expected) << c.name << " round " << round;
    }
  }
}

TEST(VideoBuffer, ScaledIntakeGoesThroughTheScalerWithTheRightPitches) {
  FakeScalerSource scalers;
  auto& calls = scalers.log.calls;
  COverlayVideoBuffer buffer(&scalers);
  buffer.SetTargetSize(64, 48);
  ASSERT_EQ(buffer.Configure(Desc(1, 0, 0, 15, 7, 34, 17)), 0);
  calls.clear();
  const SourceFrame yuy2(34, 17, 77, 2, 10);
  ASSERT_EQ(buffer.PushFrame(yuy2.Record(1), FOURCC_YUY2, 0, nullptr), 0);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, ScalerCall::kProcess);
  EXPECT_EQ(calls[0].first, 78);
  EXPECT_EQ(calls[0].second, 32);
  EXPECT_EQ(DrawnFreshest(buffer), 77);

  calls.clear();
  const SourceFrame bgra(34, 17, 255, 4, 4);
  ASSERT_EQ(buffer.PushFrame(bgra.Record(1), FOURCC_BGRA, 0, nullptr), 0);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].kind, ScalerCall::kScalePlane);
  EXPECT_EQ(calls[0].first, 34);
  EXPECT_EQ(calls[0].second, 16);
  EXPECT_EQ(calls[1].kind, ScalerCall::kProcess);
  EXPECT_EQ(calls[1].first, 68);
  EXPECT_EQ(calls[1].second, 32);
  // White with alpha 255 through the masked blend of groups of four: (234 * 255) >> 8.
  EXPECT_EQ(DrawnFreshest(buffer), (234 * 255) >> 8);
}

}  // namespace
}  // namespace kelvo
