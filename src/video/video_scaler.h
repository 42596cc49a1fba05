// The scaling processors of the video buffers: how a buffer obtains one, owns it and calls it.
#ifndef KELVO_VIDEO_VIDEO_SCALER_H_
#define KELVO_VIDEO_VIDEO_SCALER_H_

#include <cstdint>
#include <memory>

#include "kelvo/codes.h"
#include "kelvo/processor.h"
#include "kelvo/scaler.h"

namespace kelvo::video {

// Releases a scaling processor through its destructor slot with the delete flag.
struct ScalerDeleter {
  void operator()(CKelvoBaseVideoProcessor* scaler) const;
};
using ScalerHandle = std::unique_ptr<CKelvoBaseVideoProcessor, ScalerDeleter>;

// Where a video buffer obtains its scaler.
class ScalerSource {
 public:
  // A new scaling processor, or null when none can be made.
  virtual CKelvoBaseVideoProcessor* CreateScaler() = 0;

 protected:
  ScalerSource() = default;
  ~ScalerSource() = default;
};

// The scaling library's factory, KelvoCreateVideoScalingProcessor.
ScalerSource* LibraryScalerSource();

// The calls the buffers make: the codes and records of the scaling library's header.
inline constexpr std::uint32_t kScalerOutputSize = SCALER_PARAM_OUTPUT_SIZE;
inline constexpr std::uint32_t kScalerScalePlane = SCALER_PARAM_SCALE_PLANE;
inline constexpr std::int32_t kPlaneScaleMode = SCALER_PLANE_8BIT;
using PlaneScaleRequest = KelvoScalerPlaneRequest;

// Whether value is one of the filters of PARAM_SCALE_FILTER.
inline bool IsScaleFilter(std::int32_t value) {
  return value == SCALE_FILTER_FAST || value == SCALE_FILTER_BALANCED || value == SCALE_FILTER_BEST;
}
// Reads the filter of a PARAM_SCALE_FILTER record: RESULT_OK with filter set, or
// RESULT_BAD_ARGUMENT for a value outside the three.
std::int32_t ReadScaleFilter(const void* record, std::int32_t& filter);

}  // namespace kelvo::video

#endif  // KELVO_VIDEO_VIDEO_SCALER_H_
