// --mix: every --mix stream mixed into the main frame through the library's mixing
// functions, each stream reading one frame of its source per main frame.
#ifndef KELVO_OVERLAY_MIX_OVERLAY_H_
#define KELVO_OVERLAY_MIX_OVERLAY_H_

#include <memory>
#include <string>
#include <vector>

#include <kelvo/kelvo.h>

#include "frame_size.h"
#include "overlay_request.h"
#include "video_source.h"

namespace kelvo_overlay {

class MixOverlay final : public CKelvoBaseVideoProcessor {
 public:
  // Throws ToolError when a source cannot be read or the library refuses a stream.
  MixOverlay(const MixRequest& request, const std::string& argument, FrameSize frame);
  ~MixOverlay() override;
  MixOverlay(const MixOverlay&) = delete;
  MixOverlay& operator=(const MixOverlay&) = delete;

  std::int32_t ReservedA() override { return 0; }
  std::int32_t ReservedB() override { return 0; }
  std::int32_t ReservedC() override { return 0; }
  std::int32_t GetParam(std::uint32_t /*code*/, void* /*record*/) override { return 1; }
  std::int32_t SetParam(std::uint32_t /*code*/, void* /*record*/) override { return 1; }
  std::int32_t ReservedD() override { return 0; }
  // Draws into a frame of the size given at construction, rows packed.
  std::int32_t Process(void* data, void* data2, std::int32_t stride, std::int32_t extra) override;

 private:
  std::vector<std::unique_ptr<VideoSource>> sources_;
  std::vector<void*> frames_;
  void* mixer_ = nullptr;
};

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_MIX_OVERLAY_H_
