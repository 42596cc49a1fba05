// The single-video overlay: a second video, cropped and optionally keyed, scaled into a
// rectangle of the main frame. A new placement is prepared in the back buffer with the first
// frame after it and the buffers then swap, so the picture never goes missing in between.
#ifndef KELVO_VIDEO_SINGLE_VIDEO_OVERLAY_H_
#define KELVO_VIDEO_SINGLE_VIDEO_OVERLAY_H_

#include <array>
#include <cstdint>
#include <optional>

#include "core/common_parameters.h"
#include "core/processor_impl.h"
#include "kelvo/video_records.h"
#include "video/video_buffer.h"

namespace kelvo {

class CKelvoOverlaySingleVideo final : public ProcessorImpl<CKelvoBaseVideoProcessor> {
 public:
  // scalers: where the buffers obtain scalers; null for the scaling library.
  explicit CKelvoOverlaySingleVideo(video::ScalerSource* scalers = nullptr);
  ~CKelvoOverlaySingleVideo() override = default;
  CKelvoOverlaySingleVideo(const CKelvoOverlaySingleVideo&) = delete;
  CKelvoOverlaySingleVideo& operator=(const CKelvoOverlaySingleVideo&) = delete;

  void SetFrameSize(std::int32_t width, std::int32_t height) override;
  std::int32_t GetParam(std::uint32_t code, void* record) override;
  std::int32_t SetParam(std::uint32_t code, void* record) override;
  std::int32_t Process(void* data, void* data2, std::int32_t stride, std::int32_t extra) override;

 private:
  struct Crop {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
  };

  std::int32_t SetStyle(void* record);
  std::int32_t ReadStyle(void* record);
  std::int32_t TakeFrame(const void* record);
  COverlayVideoBuffer& front() { return buffers_[front_index_]; }
  COverlayVideoBuffer& back() { return buffers_[1 - front_index_]; }

  CommonParameters common_{CommonParameters::kDisplayTime};
  std::array<COverlayVideoBuffer, 2> buffers_;
  int front_index_ = 0;
  std::optional<VideoStreamDesc> pending_style_;
  Crop crop_;
  std::int32_t scale_filter_ = SCALE_FILTER_BALANCED;  // what PARAM_SCALE_FILTER reads
};

}  // namespace kelvo

#endif  // KELVO_VIDEO_SINGLE_VIDEO_OVERLAY_H_
