/*
 * Runs one frame through two routes so that tests can compare the bytes: a GStreamer element
 * inside a harness, and the library's processors called directly. The harness side turns byte
 * vectors into timestamped buffers, pulls the result back and keeps its own bus for reading
 * errors. The direct side builds a list of processors that share one video clock, then sets that
 * clock and runs them in the order they were added. Processors live as long as the run, so frames
 * should be drawn once each and in stream order where motion matters.
 */
#include "element_harness.h"

#include <gtest/gtest.h>

#include <mutex>
#include <random>

#include "elements.h"

namespace kelvo::gst_testing {

// Called by each harness constructor, hence the once flag. GStreamer has to be initialised before
// the elements can be registered.
void RegisterElements() {
  static std::once_flag once;
  std::call_once(once, [] {
    gst_init(nullptr, nullptr);
    kelvo_gst::RegisterElements(nullptr);
  });
}

Frame RandomFrame(int width, int height, unsigned seed) {
  std::mt19937 random(seed);
  Frame frame(static_cast<std::size_t>(width) * 2 * height);
  for (auto& byte : frame) {
    // Keeps the low byte of each draw. The standard fixes this generator's sequence, so a seed
    // gives the same frame on each platform.
    byte = static_cast<std::uint8_t>(random());
  }
  return frame;
}

ElementHarness::ElementHarness(const std::string& description, int width, int height,
                               const std::string& format, const std::string& colorimetry) {
  RegisterElements();
  harness_ = gst_harness_new_parse(description.c_str());
  // The element's name is the text before the first space. Without a space, find returns npos and
  // substr yields the whole description. The lookup returns a reference, which the destructor
  // releases.
  element_ =
      gst_harness_find_element(harness_, description.substr(0, description.find(' ')).c_str());
  bus_ = gst_bus_new();
  gst_element_set_bus(harness_->element, bus_);
  SetSize(width, height, format, colorimetry);
}

ElementHarness::~ElementHarness() {
  gst_object_unref(element_);
  gst_harness_teardown(harness_);
  gst_object_unref(bus_);
}

void ElementHarness::SetSize(int width, int height, const std::string& format,
                             const std::string& colorimetry) {
  // With the defaults at 320x240 this gives
  // "video/x-raw,format=YUY2,width=320,height=240,framerate=25/1"; 25 frames a second matches the
  // 40 ms of kFrameDuration.
  std::string caps = "video/x-raw,format=" + format + ",width=" + std::to_string(width) +
                     ",height=" + std::to_string(height) + ",framerate=25/1";
  if (!colorimetry.empty()) {
    caps += ",colorimetry=" + colorimetry;
  }
  gst_harness_set_src_caps_str(harness_, caps.c_str());
}

namespace {

GstBuffer* BufferOf(const Frame& frame, GstClockTime pts) {
  GstBuffer* buffer = gst_buffer_new_memdup(frame.data(), frame.size());
  GST_BUFFER_PTS(buffer) = pts;
  GST_BUFFER_DURATION(buffer) = kFrameDuration;
  return buffer;
}

}  // namespace

GstFlowReturn ElementHarness::Push(const Frame& frame, GstClockTime pts, Frame* out) {
  const GstFlowReturn result = gst_harness_push(harness_, BufferOf(frame, pts));
  // On failure out is left as it was, and pulling is skipped because it would wait for a buffer
  // that is not coming.
  if (result != GST_FLOW_OK) {
    return result;
  }
  // Pulled even when the caller wants no bytes; otherwise this output would be handed to the next
  // pull.
  GstBuffer* pulled = gst_harness_pull(harness_);
  if (out != nullptr) {
    out->resize(gst_buffer_get_size(pulled));
    gst_buffer_extract(pulled, 0, out->data(), out->size());
  }
  gst_buffer_unref(pulled);
  return result;
}

bool ElementHarness::PassesThrough(const Frame& frame, GstClockTime pts) {
  GstBuffer* buffer = BufferOf(frame, pts);
  // The extra reference also keeps the buffer alive after the push, so its address cannot be
  // reused by a copy and the pointer comparison stays meaningful.
  gst_buffer_ref(buffer);  // read-only for the element: in-place work would need a copy
  EXPECT_EQ(gst_harness_push(harness_, buffer), GST_FLOW_OK);
  GstBuffer* pulled = gst_harness_pull(harness_);
  const bool same = pulled == buffer;
  gst_buffer_unref(pulled);
  gst_buffer_unref(buffer);
  return same;
}

void ElementHarness::FlushAndSeek(GstClockTime start) {
  gst_harness_push_event(harness_, gst_event_new_flush_start());
  // TRUE resets the running time. The flush also discards the old segment, so a new one must
  // follow before the next buffer.
  gst_harness_push_event(harness_, gst_event_new_flush_stop(TRUE));
  GstSegment segment;
  gst_segment_init(&segment, GST_FORMAT_TIME);
  // The base stays 0, so running time is pts minus start: with start at 60 s, a buffer at 60.04 s
  // has a running time of 40 ms.
  segment.start = start;
  segment.time = start;
  gst_harness_push_event(harness_, gst_event_new_segment(&segment));
}

std::string ElementHarness::ErrorText() {
  // Does not wait, and drops other messages queued ahead of the error. The error is removed too,
  // so a second call reports the next one.
  GstMessage* message = gst_bus_pop_filtered(bus_, GST_MESSAGE_ERROR);
  if (message == nullptr) {
    return {};
  }
  GError* error = nullptr;
  gst_message_parse_error(message, &error, nullptr);
  std::string text = error->message;
  g_error_free(error);
  gst_message_unref(message);
  return text;
}

void ApplyLook(CKelvoBaseVideoProcessor& processor, const DirectLook& look) {
  std::int32_t smooth = 1;
  // Settings at their defaults are not sent at all, so kExactLook leaves the processor as it was
  // created.
  if (look.smooth) {
    processor.SetParam(PARAM_SMOOTH_TEXT, &smooth);
    processor.SetParam(PARAM_SMOOTH_MOTION, &smooth);
  }
  KelvoColorSpace color_space = look.color_space;
  if (color_space.matrix != COLOR_MATRIX_DEFAULT) {
    processor.SetParam(PARAM_COLOR_SPACE, &color_space);
  }
}

// The initialisers rely on the member order: clock_ is declared before source_, which is taken
// from it, and before processors_, which are therefore destroyed first.
DirectRun::DirectRun(int width, int height, const kelvo_overlay::CivilTime& start,
                     const DirectLook& look)
    : width_(width), height_(height), look_(look), clock_(start), source_(clock_.record()) {}

CKelvoBaseVideoProcessor& DirectRun::Add(std::int32_t type) {
  std::int32_t code = type;
  // The type is stored beside the processor because Draw picks the call by it. The returned
  // reference outlives later additions, since the vector moves only the owning pointers.
  processors_.push_back(
      {type, std::unique_ptr<CKelvoBaseVideoProcessor>(CreateVideoProcessor(&code))});
  CKelvoBaseVideoProcessor& processor = *processors_.back().processor;
  processor.SetFrameSize(width_, height_);
  KelvoTimeSource source = source_;
  processor.SetParam(PARAM_TIME_SOURCE, &source);
  ApplyLook(processor, look_);
  std::int32_t endless = DURATION_ENDLESS;
  processor.SetParam(PARAM_DURATION, &endless);
  return processor;
}

void DirectRun::AddText(const std::u16string& text, const OverlayLayout& layout) {
  std::vector<KelvoWideChar> units(text.begin(), text.end());
  // The text is passed as a bare pointer without a length, so the terminator marks its end.
  units.push_back(0);
  CKelvoBaseVideoProcessor& processor = Add(TYPE_TEXT);
  EXPECT_EQ(processor.SetParam(PARAM_CONTENT, units.data()), RESULT_OK);
  OverlayLayout copy = layout;
  EXPECT_EQ(processor.SetParam(PARAM_LAYOUT, &copy), RESULT_OK);
}

void DirectRun::AddClock(std::int32_t flags, const OverlayLayout& layout) {
  CKelvoBaseVideoProcessor& processor = Add(TYPE_TIME);
  EXPECT_EQ(processor.SetParam(PARAM_CONTENT, &flags), RESULT_OK);
  OverlayLayout copy = layout;
  EXPECT_EQ(processor.SetParam(PARAM_LAYOUT, &copy), RESULT_OK);
}

void DirectRun::AddCountdown(const CountdownEntry& entry, const OverlayLayout& layout) {
  CountdownContent content{0, 0, 1, ANCHOR_LEFT, 1, 0, &entry};
  CKelvoBaseVideoProcessor& processor = Add(TYPE_COUNTDOWN);
  EXPECT_EQ(processor.SetParam(PARAM_CONTENT, &content), RESULT_OK);
  OverlayLayout copy = layout;
  EXPECT_EQ(processor.SetParam(PARAM_LAYOUT, &copy), RESULT_OK);
}

void DirectRun::AddMosaic(const MosaicRegion& region) {
  MosaicRegion copy = region;
  EXPECT_EQ(Add(TYPE_MOSAIC).SetParam(PARAM_CONTENT, &copy), RESULT_OK);
}

void DirectRun::AddImage(const std::u16string& path, const ImageStyle& style) {
  std::vector<KelvoWideChar> units(path.begin(), path.end());
  units.push_back(0);
  CKelvoBaseVideoProcessor& processor = Add(TYPE_IMAGE);
  ImageStyle copy = style;
  processor.SetParam(PARAM_STYLE, &copy);
  ImageContent content{units.data()};
  EXPECT_EQ(processor.SetParam(PARAM_CONTENT, &content), RESULT_OK);
}

void DirectRun::AddMarquee(MarqueeContent content, const std::u16string& text,
                           std::int32_t font_height) {
  std::vector<KelvoWideChar> units(text.begin(), text.end());
  units.push_back(0);
  KelvoLogFont description{};
  // By the GDI convention these fields follow, a negative height asks for the character height
  // rather than the cell height.
  description.lfHeight = -font_height;
  description.lfCharSet = KELVO_DEFAULT_CHARSET;
  KelvoFontHandle font = KelvoCreateFont(&description);
  ASSERT_NE(font, nullptr);
  content.text = units.data();
  content.font = font;
  EXPECT_EQ(Add(TYPE_MARQUEE).SetParam(PARAM_CONTENT, &content), RESULT_OK);
  KelvoDeleteFont(font);
}

Frame DirectRun::Draw(const Frame& frame, GstClockTime pts) {
  Frame out = frame;
  // The clock takes milliseconds and the timing record 100 ns units: a pts of 40 ms becomes 40
  // here and 400000 below, as does the frame duration.
  clock_.SetFrameTime(pts / GST_MSECOND);
  FrameTiming timing{1, 0, static_cast<std::int64_t>(kFrameDuration / 100),
                     static_cast<std::int64_t>(pts / 100)};
  const std::int32_t stride = width_ * 2;
  for (const Processor& entry : processors_) {
    if (entry.type == TYPE_MARQUEE) {
      // The cast is unchecked and relies on the type recorded in Add. A marquee receives the
      // timing record; the other processors get their time from clock_.
      static_cast<CKelvoBaseVideoProcessor2&>(*entry.processor)
          .ProcessEx(out.data(), out.data(), stride, stride, &timing);
    } else {
      // Source and destination are the same buffer, so each processor draws over the result of
      // those before it.
      entry.processor->Process(out.data(), out.data(), stride, stride);
    }
  }
  return out;
}

}  // namespace kelvo::gst_testing
