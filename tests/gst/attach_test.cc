// The attach property: where downstream takes composition meta, the overlay goes downstream as
// the library's own ARGB surface and the frame stays as it came; elsewhere it is drawn in.
#include <gst/video/video.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "element_harness.h"

namespace kelvo::gst_testing {
namespace {

// Renders the same clock twice, once through the GStreamer element and once with the library's
// processor run directly, and compares the results byte for byte. One helper runs the processor on
// a memory surface device and copies out its pixels and target rectangle. A second pushes a frame
// into a downstream that offers composition meta, then checks the frame is unchanged and the
// attached rectangle equals the direct surface. The last two tests cover a harness that offers no
// such meta: an I420 frame is refused, and a YUY2 frame has the overlay drawn into it.
constexpr int kWidth = 320;
constexpr int kHeight = 240;
// Must agree with the property string below. The layout holds a colour as 0x00BBGGRR while the
// property is 0xAARRGGBB, so red FF, green CC, blue 00 is 0x0000CCFF here and 0xFFFFCC00 there.
const OverlayLayout kLayout{1, FONT_SMALL, 0x0000CCFF, 30, 40, 100, ANCHOR_LEFT};
const kelvo_overlay::CivilTime kStart{2026, 5, 1, 12, 0, 0};
constexpr char kAttachedClock[] =
    "kelvoclock start-time=\"2026-05-01 12:00:00\" x=40 y=100 color=0xFFFFCC00 transparency=30 "
    "attach=true";

// The library's clock on a memory surface device, run directly at the same time: its surface's
// pixels (BGRA rows) and target rectangle.
struct DirectSurface {
  std::vector<std::uint8_t> pixels;
  KelvoRect target{};
};

DirectSurface ClockSurface() {
  // Declared before the processor, so it is destroyed after it: the processor is given the
  // device's pointers and must go first.
  std::unique_ptr<KelvoMemorySurfaceDevice, void (*)(KelvoMemorySurfaceDevice*)> device(
      KelvoCreateMemorySurfaceDevice(), KelvoDestroyMemorySurfaceDevice);
  std::int32_t type = TYPE_TIME;
  std::unique_ptr<CKelvoBaseVideoProcessor> text(CreateVideoProcessor(&type));
  kelvo_overlay::VideoClock clock(kStart);
  KelvoTimeSource source = clock.record();
  EXPECT_EQ(text->SetParam(PARAM_TIME_SOURCE, &source), RESULT_OK);
  ApplyLook(*text, kElementLook);
  text->SetFrameSize(kWidth, kHeight);
  DeviceRecord record{device->d3dDevice, device->hdDevice, 0};
  EXPECT_EQ(text->SetParam(PARAM_DEVICE, &record), RESULT_OK);
  std::int32_t flags = 0;
  EXPECT_EQ(text->SetParam(PARAM_CONTENT, &flags), RESULT_OK);
  OverlayLayout layout = kLayout;
  EXPECT_EQ(text->SetParam(PARAM_LAYOUT, &layout), RESULT_OK);
  // Process is called to make the clock render; what it leaves in this buffer is not examined.
  // YUY2 takes two bytes a pixel, so the stride is 640 and the buffer 153600 bytes.
  Frame scratch(static_cast<std::size_t>(kWidth) * 2 * kHeight);
  text->Process(scratch.data(), scratch.data(), kWidth * 2, kWidth * 2);
  BoundsRecord bounds{};
  text->GetParam(PARAM_BOUNDS, &bounds);
  DirectSurface surface;
  // A fatal assertion cannot be used in a function that returns a value, so the failure is
  // recorded and an empty surface returned.
  if (bounds.surfaceInfo == nullptr || bounds.surfaceInfo->surface == nullptr) {
    ADD_FAILURE() << "the clock made no surface";
    return surface;
  }
  const SurfaceInfo& info = *bounds.surfaceInfo;
  surface.target = info.target;
  KelvoLockedRect locked{};
  EXPECT_EQ(info.surface->LockRect(&locked, nullptr, 0), 0);
  const int width = info.source.right - info.source.left;
  // The right and bottom edges are exclusive. Rows are copied without the padding that Pitch may
  // include, which makes the result comparable with a tightly packed buffer.
  for (int row = info.source.top; row < info.source.bottom; ++row) {
    const auto* start = static_cast<const std::uint8_t*>(locked.pBits) +
                        static_cast<std::ptrdiff_t>(row) * locked.Pitch + info.source.left * 4;
    surface.pixels.insert(surface.pixels.end(), start, start + width * 4);
  }
  info.surface->UnlockRect();
  return surface;
}

// Pushes one frame of the format through the attaching clock into a downstream that takes
// composition meta: the frame comes out as it went in, with the library's surface attached.
void ExpectAttachedSurface(const std::string& format, std::size_t frame_bytes) {
  ElementHarness harness(kAttachedClock, kWidth, kHeight, format);
  gst_harness_add_propose_allocation_meta(harness.harness(),
                                          GST_VIDEO_OVERLAY_COMPOSITION_META_API_TYPE, nullptr);
  std::vector<std::uint8_t> input = RandomFrame(kWidth, kHeight, 4);
  // RandomFrame makes 153600 bytes, the YUY2 size; I420 needs 320 * 240 * 3 / 2 = 115200, so the
  // tail is cut off.
  input.resize(frame_bytes);
  GstBuffer* in = gst_buffer_new_memdup(input.data(), input.size());
  GST_BUFFER_PTS(in) = 0;
  GstBuffer* out = gst_harness_push_and_pull(harness.harness(), in);
  ASSERT_NE(out, nullptr) << format;
  Frame bytes(gst_buffer_get_size(out));
  gst_buffer_extract(out, 0, bytes.data(), bytes.size());
  EXPECT_TRUE(bytes == input) << format;

  const DirectSurface expected = ClockSurface();
  GstVideoOverlayCompositionMeta* meta = gst_buffer_get_video_overlay_composition_meta(out);
  ASSERT_NE(meta, nullptr) << format;
  ASSERT_EQ(gst_video_overlay_composition_n_rectangles(meta->overlay), 1U);
  GstVideoOverlayRectangle* rectangle =
      gst_video_overlay_composition_get_rectangle(meta->overlay, 0);
  gint x = 0;
  gint y = 0;
  guint width = 0;
  guint height = 0;
  gst_video_overlay_rectangle_get_render_rectangle(rectangle, &x, &y, &width, &height);
  EXPECT_EQ(x, expected.target.left);
  EXPECT_EQ(y, expected.target.top);
  EXPECT_EQ(static_cast<gint>(width), expected.target.right - expected.target.left);
  EXPECT_EQ(static_cast<gint>(height), expected.target.bottom - expected.target.top);
  // The meta, the rectangle and this buffer are borrowed from out, so they are not released here
  // and out must stay alive until the last comparison.
  GstBuffer* pixels = gst_video_overlay_rectangle_get_pixels_unscaled_raw(
      rectangle, GST_VIDEO_OVERLAY_FORMAT_FLAG_NONE);
  Frame argb(gst_buffer_get_size(pixels));
  gst_buffer_extract(pixels, 0, argb.data(), argb.size());
  EXPECT_TRUE(argb == expected.pixels) << format;
  gst_buffer_unref(out);
}

TEST(GstAttach, DownstreamGetsTheLibrarysSurfaceAndAnUntouchedFrame) {
  ExpectAttachedSurface("YUY2", static_cast<std::size_t>(kWidth) * 2 * kHeight);
}

TEST(GstAttach, AttachingTakesFramesOfAnyFormat) {
  ExpectAttachedSurface("I420", static_cast<std::size_t>(kWidth) * kHeight * 3 / 2);
}

TEST(GstAttach, OtherFormatsWithoutAttachingAreRefusedWithTheReason) {
  ElementHarness harness("kelvoclock", kWidth, kHeight, "I420");
  std::vector<std::uint8_t> input(static_cast<std::size_t>(kWidth) * kHeight * 3 / 2);
  GstBuffer* in = gst_buffer_new_memdup(input.data(), input.size());
  // The push takes ownership of the buffer even when it fails, so there is nothing to release
  // afterwards.
  EXPECT_EQ(gst_harness_push(harness.harness(), in), GST_FLOW_ERROR);
  EXPECT_NE(harness.ErrorText().find("I420 frames: the overlays draw into YUY2"),
            std::string::npos);
}

TEST(GstAttach, WithoutCompositionDownstreamTheOverlayIsDrawnIn) {
  // Same description as the attaching tests, but composition meta is not proposed to the harness,
  // so attach=true must fall back to drawing into the frame.
  ElementHarness harness(kAttachedClock, kWidth, kHeight);
  DirectRun direct(kWidth, kHeight, kStart);
  direct.AddClock(0, kLayout);
  const Frame input = RandomFrame(kWidth, kHeight, 4);
  Frame out;
  ASSERT_EQ(harness.Push(input, 0, &out), GST_FLOW_OK);
  EXPECT_TRUE(out == direct.Draw(input, 0));
}

}  // namespace
}  // namespace kelvo::gst_testing
