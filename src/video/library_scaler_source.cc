// The scaling library as the video buffers' source of scalers.
#include "kelvo/scaler.h"
#include "video/video_scaler.h"

namespace kelvo::video {
namespace {

class LibraryScalers final : public ScalerSource {
 public:
  constexpr LibraryScalers() = default;
  CKelvoBaseVideoProcessor* CreateScaler() override { return KelvoCreateVideoScalingProcessor(); }
};

}  // namespace

ScalerSource* LibraryScalerSource() {
  // Constant-initialised: no constructor runs at load time.
  constinit static LibraryScalers source;
  return &source;
}

}  // namespace kelvo::video
