// Test support for the GStreamer elements: the elements registered in the test program, a
// harness around one element with a bus of its own, YUY2 frames pushed through it, and the
// same frames drawn by the library's processors run directly.
#ifndef KELVO_TESTS_GST_ELEMENT_HARNESS_H_
#define KELVO_TESTS_GST_ELEMENT_HARNESS_H_

#include <gst/check/gstharness.h>
#include <gst/gst.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <kelvo/kelvo.h>

#include "video_clock.h"

namespace kelvo::gst_testing {

// Registers every element of the plugin in this program (once).
void RegisterElements();

using Frame = std::vector<std::uint8_t>;

// A YUY2 frame of random bytes (the same for the same seed).
Frame RandomFrame(int width, int height, unsigned seed);

inline constexpr GstClockTime kFrameDuration = 40 * GST_MSECOND;

class ElementHarness {
 public:
  // description: the element and its properties as gst-launch writes them.
  ElementHarness(const std::string& description, int width, int height,
                 const std::string& format = "YUY2", const std::string& colorimetry = "");
  ~ElementHarness();
  ElementHarness(const ElementHarness&) = delete;
  ElementHarness& operator=(const ElementHarness&) = delete;

  void SetSize(int width, int height, const std::string& format = "YUY2",
               const std::string& colorimetry = "");
  // Pushes frame at pts with one frame's duration; returns the flow result and, on success,
  // the bytes that came out.
  GstFlowReturn Push(const Frame& frame, GstClockTime pts, Frame* out = nullptr);
  // Pushes a buffer and reports whether the very same buffer came out (passed through).
  bool PassesThrough(const Frame& frame, GstClockTime pts);
  // A flush, then a time segment that starts at start (as after a seek to it).
  void FlushAndSeek(GstClockTime start);
  // The text of the first error posted on the element's bus, or an empty string.
  std::string ErrorText();

  GstHarness* harness() { return harness_; }
  // The element itself (the harness holds it in a bin).
  GstElement* element() { return element_; }

 private:
  GstHarness* harness_;
  GstElement* element_;
  GstBus* bus_;
};

// Kelvo's extensions as a direct run sets them on each processor.
struct DirectLook {
  bool smooth = true;
  KelvoColorSpace color_space{COLOR_MATRIX_DEFAULT, 0};
};

// What the elements use by default on frames whose caps name no colorimetry below HD:
// anti-aliased text, smooth motion, BT.601 limited range.
inline constexpr DirectLook kElementLook{true, {COLOR_MATRIX_BT601, COLOR_RANGE_LIMITED}};
// The library's default drawing (exact=true).
inline constexpr DirectLook kExactLook{false, {COLOR_MATRIX_DEFAULT, 0}};

// Sets the extensions of look on a processor, as the manager hands them on.
void ApplyLook(CKelvoBaseVideoProcessor& processor, const DirectLook& look);

// The library's processors run directly over frames, each set up as a host sets it up, in
// order, all reading the same video clock.
class DirectRun {
 public:
  DirectRun(int width, int height, const kelvo_overlay::CivilTime& start,
            const DirectLook& look = kElementLook);

  void AddText(const std::u16string& text, const OverlayLayout& layout);
  void AddClock(std::int32_t flags, const OverlayLayout& layout);
  void AddCountdown(const CountdownEntry& entry, const OverlayLayout& layout);
  void AddMosaic(const MosaicRegion& region);
  void AddImage(const std::u16string& path, const ImageStyle& style);
  void AddMarquee(MarqueeContent content, const std::u16string& text, std::int32_t font_height);

  // Draws every processor into a copy of frame at running time pts.
  Frame Draw(const Frame& frame, GstClockTime pts);

 private:
  CKelvoBaseVideoProcessor& Add(std::int32_t type);

  int width_;
  int height_;
  DirectLook look_;
  kelvo_overlay::VideoClock clock_;
  KelvoTimeSource source_;
  struct Processor {
    std::int32_t type;
    std::unique_ptr<CKelvoBaseVideoProcessor> processor;
  };
  std::vector<Processor> processors_;
};

}  // namespace kelvo::gst_testing

#endif  // KELVO_TESTS_GST_ELEMENT_HARNESS_H_
