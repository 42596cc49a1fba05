// The overlays of one element for frames of one size: one overlay manager made by the
// library's factory, holding every requested overlay in the order given (later ones on top),
// marquees included, reading its time from the element's stream clock.
#ifndef KELVO_GST_OVERLAY_SET_H_
#define KELVO_GST_OVERLAY_SET_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <kelvo/kelvo.h>

#include "overlay_request.h"

namespace kelvo_gst {

// Kelvo's own extensions an element turns on: anti-aliased text, smooth marquee motion and
// colours converted into the stream's colour space. Without them (exact) the overlays draw as
// the library does by default.
struct Extensions {
  bool smooth = false;
  KelvoColorSpace color_space{COLOR_MATRIX_DEFAULT, 0};
};

class OverlaySet {
 public:
  OverlaySet() = default;

  // Sets up every request for width x height frames with the extensions. time_source must
  // outlive the set; device, when not null, gives the overlays memory surfaces to render into
  // as well. Returns null with error set when a request cannot be shown in such a frame or the
  // library refuses it.
  static std::unique_ptr<OverlaySet> Make(
      const std::vector<kelvo_overlay::OverlayRequest>& requests, std::int32_t width,
      std::int32_t height, const KelvoTimeSource& time_source, const Extensions& extensions,
      KelvoMemorySurfaceDevice* device, std::string& error);

  // Draws every overlay into one YUY2 frame; timestamp and duration in 100-nanosecond units.
  void Process(void* data, std::int32_t stride, std::int64_t timestamp, std::int64_t duration);

  // The surfaces of the visible overlays, in drawing order, valid until the next call; none
  // without a device.
  [[nodiscard]] SurfaceList Surfaces();

 private:
  std::unique_ptr<CKelvoBaseVideoProcessor2> manager_;
};

}  // namespace kelvo_gst

#endif  // KELVO_GST_OVERLAY_SET_H_
