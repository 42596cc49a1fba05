/*
 * Keeps a second video in step with the main one. The constructor places an overlay in the
 * manager's list, and Feed hands it a frame whenever the source's due frame has changed. Both must
 * use the same id and type, since that is how a new frame reaches the overlay already placed.
 */
#include "pip_feed.h"

#include <utility>

#include "tool_error.h"

namespace kelvo_overlay {

PipFeed::PipFeed(IOverlayManager& list, std::int32_t id, const PipRequest& request,
                 std::string argument, FrameSize frame)
    : list_(list),
      id_(id),
      argument_(std::move(argument)),
      source_(request.source, frame),
      key_(request.key) {
  VideoStyle style{};
  style.version = VIDEO_STYLE_VERSION;
  style.enable = 1;
  style.left = request.left;
  style.top = request.top;
  // The edges are inclusive, hence the 1: left 10 and right 19 give a width of 10.
  style.width = request.right - request.left + 1;
  style.height = request.bottom - request.top + 1;
  style.transparency = request.transparency;
  // A new id: the overlay is made, styled and shown for good.
  if (list_.SetOverlayStyle(id_, TYPE_SINGLE_VIDEO, &style) != RESULT_OK) {
    throw RuntimeFailure(argument_ + ": the library refused the placement");
  }
}

void PipFeed::Feed(std::int64_t time) {
  const YuyvFrame& frame = source_.At(time);
  // A 15 fps source under a 30 fps video gives the same number on about every second call, which
  // then ends here. fed_number_ starts empty and so does not hold back the first frame.
  if (fed_number_ == source_.shown_number()) {
    return;
  }
  fed_number_ = source_.shown_number();
  VideoContent content{};
  content.version = VIDEO_CONTENT_KEY_VERSION;
  content.id = 1;
  content.width = frame.size().width;
  content.height = frame.size().height;
  content.fourcc = FOURCC_YUY2;
  content.data = frame.data();
  content.stride = frame.stride();
  content.length = static_cast<std::int32_t>(frame.byte_count());
  // Without a key the field keeps the zeros of the record's initialisation.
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
  // The same id and type: the manager hands the frame to the overlay, which stays in place.
  const std::int32_t result = list_.AddOverlay(id_, TYPE_SINGLE_VIDEO, &content, DURATION_ENDLESS);
  if (result != RESULT_OK) {
    throw RuntimeFailure(argument_ + ": the overlay failed on a frame (result " +
                         std::to_string(result) + ")");
  }
}

}  // namespace kelvo_overlay
