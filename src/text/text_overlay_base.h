// The state and parameter handling that the static text, clock and countdown overlays share:
// display time, layout and style records, host devices, bounds, the lock, and the frame
// loop around the text raster. Each overlay adds its content and its rendering.
#ifndef KELVO_TEXT_TEXT_OVERLAY_BASE_H_
#define KELVO_TEXT_TEXT_OVERLAY_BASE_H_

#include <cstdint>

#include "core/common_parameters.h"
#include "core/processor_impl.h"
#include "kelvo/kelvo.h"
#include "platform/surface.h"
#include "platform/text_canvas.h"
#include "text/text_raster.h"

namespace kelvo::text {

class TextOverlayBase : public ProcessorImpl<CKelvoBaseVideoProcessor> {
 public:
  ~TextOverlayBase() override = default;

  void SetFrameSize(std::int32_t width, std::int32_t height) final;
  std::int32_t GetParam(std::uint32_t code, void* record) final;
  std::int32_t SetParam(std::uint32_t code, void* record) final;
  std::int32_t Process(void* data, void* data2, std::int32_t stride, std::int32_t extra) final;

  // Drawing contexts come from factory from now on (null: the platform's); tests hand in
  // contexts that fail on demand. The factory must outlive the overlay's renderings.
  void SetCanvasFactory(platform::TextCanvasFactory* factory);

  // How an overlay departs from the common behaviour.
  struct Traits {
    bool keeps_canvas = false;                // clock, countdown: context and bitmap kept
    bool reports_status = false;              // clock, countdown: Process returns the status
    bool renders_same_size = false;           // countdown: SetFrameSize renders even when unchanged
    bool frame_size_keeps_placement = false;  // countdown: placement and bitmap left alone
    std::uint32_t transparency = 100;         // default transparency
  };

 protected:
  explicit TextOverlayBase(const Traits& traits);

  // PARAM_CONTENT, under the lock; record is not null.
  virtual std::int32_t SetContent(const void* record) = 0;
  // Builds the lines and runs the raster's pipeline; on success fills the surface when the
  // overlay makes surfaces.
  virtual RenderStatus RenderContent() = 0;
  // The time check of Process and of the bounds read; true when the overlay has expired.
  // The static text runs the expiry test alone.
  virtual bool TimeCheck() { return common_.display_time.Expire(); }

  // Renders and records the status; returns the result of a setter (0 or 1).
  std::int32_t Render();
  // After a successful rendering of the clock and the countdown: a new surface holding the
  // whole mask when the host has given a DXVA-HD device.
  void FillSurface();

  [[nodiscard]] RenderStatus status() const { return status_; }
  [[nodiscard]] const DeviceRecord& device() const { return device_; }
  [[nodiscard]] const Traits& traits() const { return traits_; }

  CommonParameters common_{CommonParameters::kDisplayTime};
  TextRaster raster_;
  SurfaceInfo surface_info_{};
  platform::SurfaceHandle surface_;

 private:
  std::int32_t SetLayout(const OverlayLayout& layout);
  std::int32_t SetStyle(const TextStyle& style);
  void SetPlacementValues(std::int32_t x, std::int32_t y, std::int32_t anchor,
                          std::uint32_t transparency, std::uint32_t color);
  void WriteBounds(void* record);

  Traits traits_;
  std::int32_t selector_ = FONT_SMALL;
  DeviceRecord device_{};
  RenderStatus status_ = RenderStatus::kOk;
};

}  // namespace kelvo::text

#endif  // KELVO_TEXT_TEXT_OVERLAY_BASE_H_
