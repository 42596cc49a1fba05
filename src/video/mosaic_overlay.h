// The mosaic overlay: pixelates one rectangle of every frame for its display time.
#ifndef KELVO_VIDEO_MOSAIC_OVERLAY_H_
#define KELVO_VIDEO_MOSAIC_OVERLAY_H_

#include <cstdint>

#include "core/common_parameters.h"
#include "core/processor_impl.h"

namespace kelvo {

class CKelvoOverlayMosaic final : public ProcessorImpl<CKelvoBaseVideoProcessor> {
 public:
  CKelvoOverlayMosaic() = default;
  ~CKelvoOverlayMosaic() override = default;

  void SetFrameSize(std::int32_t width, std::int32_t height) override;
  std::int32_t GetParam(std::uint32_t code, void* record) override;
  std::int32_t SetParam(std::uint32_t code, void* record) override;
  std::int32_t Process(void* data, void* data2, std::int32_t stride, std::int32_t extra) override;

 private:
  struct Region {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
  };

  // Clips the requested region to the frame, on whole macro-pixels.
  void UpdateEffectiveRegion();

  CommonParameters common_{CommonParameters::kDisplayTime | CommonParameters::kSetLayoutShow |
                           CommonParameters::kGetLayoutShow};
  Region requested_;
  std::int32_t level_ = 0;
  std::int32_t mode_ = 0;  // a MOSAIC_MODE value
  Region effective_;
  bool region_valid_ = false;
};

}  // namespace kelvo

#endif  // KELVO_VIDEO_MOSAIC_OVERLAY_H_
