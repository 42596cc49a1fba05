// --pip: the library's single-video overlay fed with the frames of a second video. Before
// each main frame it hands the overlay the source's next frame, then lets it draw.
#ifndef KELVO_OVERLAY_PIP_OVERLAY_H_
#define KELVO_OVERLAY_PIP_OVERLAY_H_

#include <memory>
#include <string>

#include <kelvo/kelvo.h>

#include "frame_size.h"
#include "overlay_request.h"
#include "video_source.h"

namespace kelvo_overlay {

class PipOverlay final : public CKelvoBaseVideoProcessor {
 public:
  // video: a new single-video overlay of the library. Throws ToolError when the source
  // cannot be read or the library refuses the placement.
  PipOverlay(const PipRequest& request, const std::string& argument, FrameSize frame,
             std::unique_ptr<CKelvoBaseVideoProcessor> video);
  ~PipOverlay() override = default;

  std::int32_t ReservedA() override { return 0; }
  std::int32_t ReservedB() override { return 0; }
  std::int32_t ReservedC() override { return 0; }
  std::int32_t GetParam(std::uint32_t code, void* record) override {
    return video_->GetParam(code, record);
  }
  std::int32_t SetParam(std::uint32_t code, void* record) override {
    return video_->SetParam(code, record);
  }
  std::int32_t ReservedD() override { return 0; }
  std::int32_t Process(void* data, void* data2, std::int32_t stride, std::int32_t extra) override;

 private:
  std::unique_ptr<CKelvoBaseVideoProcessor> video_;
  VideoSource source_;
  std::optional<VideoKey> key_;
};

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_PIP_OVERLAY_H_
