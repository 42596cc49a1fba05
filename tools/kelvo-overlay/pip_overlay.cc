/*
 * Wraps a single-video processor so that it runs like any other processor while its second video
 * advances by itself. The constructor sets frame size, placement and duration. Each Process call
 * takes one frame from the source, sets it as the content and then draws, so the second video
 * moves one frame per call. Parameters go straight through to the wrapped processor.
 */
#include "pip_overlay.h"

#include <utility>

#include "tool_error.h"

namespace kelvo_overlay {

PipOverlay::PipOverlay(const PipRequest& request, const std::string& argument, FrameSize frame,
                       std::unique_ptr<CKelvoBaseVideoProcessor> video)
    : video_(std::move(video)), source_(request.source, frame), key_(request.key) {
  // The wrapped processor is used at once, so the caller must not pass null.
  video_->SetFrameSize(frame.width, frame.height);
  VideoStyle style{};
  style.version = VIDEO_STYLE_VERSION;
  style.enable = 1;
  style.left = request.left;
  style.top = request.top;
  style.width = request.right - request.left + 1;
  // Rows 50 to 229 inclusive make 180, so bottom minus top needs the 1.
  style.height = request.bottom - request.top + 1;
  style.transparency = request.transparency;
  std::int32_t endless = DURATION_ENDLESS;
  if (video_->SetParam(PARAM_STYLE, &style) != RESULT_OK ||
      video_->SetParam(PARAM_DURATION, &endless) != RESULT_OK) {
    throw RuntimeFailure(argument + ": the library refused the placement");
  }
}

std::int32_t PipOverlay::Process(void* data, void* data2, std::int32_t stride, std::int32_t extra) {
  const YuyvFrame& frame = source_.Next();
  VideoContent content{};
  content.version = VIDEO_CONTENT_KEY_VERSION;
  content.id = 1;
  content.width = frame.size().width;
  content.height = frame.size().height;
  content.fourcc = FOURCC_YUY2;
  content.data = frame.data();
  content.stride = frame.stride();
  content.length = static_cast<std::int32_t>(frame.byte_count());
  if (key_) {
    content.key = ColorKey{100,
                           static_cast<std::uint8_t>(key_->y),
                           static_cast<std::uint8_t>(key_->u),
                           static_cast<std::uint8_t>(key_->v),
                           0,
                           static_cast<std::uint8_t>(key_->tolerance),
                           static_cast<std::uint8_t>(key_->tolerance),
                           static_cast<std::uint8_t>(key_->tolerance),
                           0};
  }
  const std::int32_t result = video_->SetParam(PARAM_CONTENT, &content);
  // A refused frame is reported through the return value, not an exception, and nothing is drawn;
  // the source has moved on all the same.
  if (result != RESULT_OK) {
    return result;
  }
  return video_->Process(data, data2, stride, extra);
}

}  // namespace kelvo_overlay
