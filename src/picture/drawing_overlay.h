// The drawing-surface overlay: drawings copied from the host's drawing context, converted
// once and stacked on a frame-sized layer that every frame is blended with, and mirrored in a
// frame-sized ARGB surface for hosts that compose on the graphics card.
#ifndef KELVO_PICTURE_DRAWING_OVERLAY_H_
#define KELVO_PICTURE_DRAWING_OVERLAY_H_

#include <array>
#include <cstdint>
#include <memory>

#include "core/common_parameters.h"
#include "core/processor_impl.h"
#include "kelvo/picture_records.h"
#include "picture/drawing_conversion.h"
#include "picture/layer_placement.h"
#include "picture/picture_layer.h"
#include "platform/surface.h"

namespace kelvo {

class CKelvoOverlayDC final : public ProcessorImpl<CKelvoBaseVideoProcessor> {
 public:
  CKelvoOverlayDC();
  ~CKelvoOverlayDC() override = default;

  void SetFrameSize(std::int32_t width, std::int32_t height) override;
  std::int32_t GetParam(std::uint32_t code, void* record) override;
  std::int32_t SetParam(std::uint32_t code, void* record) override;
  std::int32_t Process(void* data, void* data2, std::int32_t stride, std::int32_t extra) override;

 private:
  // Copies, converts and composes one drawing. The copy and the conversion run outside the
  // lock, on buffers of the call. 1 for a record refused before anything changed, else 0.
  std::int32_t CaptureDrawing(const DrawingContent& content);
  // Under the lock: composes the converted drawing into target and the mirror.
  void ComposeLocked(const DrawingContent& content, const picture::DrawingRows& rows,
                     const picture::ConvertedDrawing& converted, picture::PictureLayer& target);
  // Under the lock: the overlay emptied and hidden, its duration 0, the surface cleared.
  void ClearLocked();
  // Copies the whole mirror into the surface, if one is held.
  void FillDrawingSurface();
  // A new frame-sized surface on the host's device, cleared to transparent black.
  void MakeSurface();
  void DropSurface();
  void ClearMirror();
  [[nodiscard]] std::size_t mirror_bytes() const;

  // Nothing of this overlay runs on time: it has no display time and takes no time source
  // (PARAM_TIME_SOURCE answers 1).
  CommonParameters common_{CommonParameters::kGetLock};
  std::int32_t shown_ = 0;
  std::int32_t duration_ = -1;
  picture::PictureLayer layer_;
  // What each drawing and its key colour are converted with (kFullRangeBt601Rounded by
  // default); a drawing takes the constants set when it is captured.
  YuvConstants color_constants_ = kFullRangeBt601Rounded;
  std::unique_ptr<std::uint8_t[]> mirror_;
  std::int32_t x_ = 0;
  std::int32_t y_ = 0;
  std::int32_t anchor_ = 0x20000001;  // ANCHOR_LEFT
  std::int32_t picture_width_ = 0;
  std::int32_t picture_height_ = 0;
  picture::LayerPlacement placement_;
  std::int32_t key_transparency_ = 0;
  std::array<std::uint8_t, 4> key_{};
  DeviceRecord device_{};
  platform::SurfaceHandle surface_;
  SurfaceInfo surface_info_{};
};

}  // namespace kelvo

#endif  // KELVO_PICTURE_DRAWING_OVERLAY_H_
