// The scaling object of the scaling library: YUY2 frames through Process, 8-bit planes
// through the plane request, between the source size of SetFrameSize and the output size of
// SCALER_PARAM_OUTPUT_SIZE, with the filter of PARAM_SCALE_FILTER (balanced until set).
#ifndef KELVO_SCALER_VIDEO_SCALER_H_
#define KELVO_SCALER_VIDEO_SCALER_H_

#include <cstdint>
#include <mutex>

#include "core/processor_impl.h"
#include "kelvo/codes.h"
#include "resample_scaler.h"
#include "swscale_context.h"

namespace kelvo::scaler {

class CKelvoVideoScaler final : public ProcessorImpl<CKelvoBaseVideoProcessor> {
 public:
  CKelvoVideoScaler() = default;
  ~CKelvoVideoScaler() override = default;

  // The source size. A size outside 1 to SCALER_MAX_DIMENSION leaves no source: frames and
  // planes are refused until a valid one is given.
  void SetFrameSize(std::int32_t width, std::int32_t height) override;
  std::int32_t GetParam(std::uint32_t code, void* record) override;
  std::int32_t SetParam(std::uint32_t code, void* record) override;
  // Scales the YUY2 frame at data (rows stride bytes apart) into data2 (rows extra apart).
  std::int32_t Process(void* data, void* data2, std::int32_t stride, std::int32_t extra) override;

 private:
  std::int32_t ScalePlane(const void* record);
  // Scales one picture of the layout with the present filter; a result code.
  std::int32_t ScalePicture(PixelLayout layout, const std::uint8_t* source, std::int32_t stride,
                            std::uint8_t* destination, std::int32_t destination_stride);

  std::mutex mutex_;
  ScaleSizes sizes_;  // 0 x 0 source or output: nothing set, or refused
  std::int32_t filter_ = SCALE_FILTER_BALANCED;
  SwscaleContext frame_context_;
  SwscaleContext plane_context_;
  ResampleScaler frame_resampler_;
  ResampleScaler plane_resampler_;
};

}  // namespace kelvo::scaler

#endif  // KELVO_SCALER_VIDEO_SCALER_H_
