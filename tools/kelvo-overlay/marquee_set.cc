#include "marquee_set.h"

#include <algorithm>
#include <string>
#include <vector>

#include "text_overlay_builder.h"
#include "tool_error.h"

namespace kelvo_overlay {
namespace {

// Where the text starts when the request does not say: just outside the clipping rectangle on
// the side it comes in by (the frame's edge when the rectangle reaches it, since a text that
// starts outside the frame waits there), and at the rectangle's top or left across the way.
// A text that starts outside a smaller rectangle would count as having left it at once.
void DefaultStart(const MarqueeRequest& request, FrameSize frame, MarqueeContent& content) {
  const std::int32_t left = content.clipLeft;
  const std::int32_t top = content.clipTop;
  const std::int32_t right = content.clipRight;
  const std::int32_t bottom = content.clipBottom;
  std::int32_t x = left;
  std::int32_t y = top;
  switch (request.direction) {
    case SCROLL_LEFT:
      x = right == frame.width - 1 ? frame.width : right - 1;
      break;
    case SCROLL_RIGHT:
      x = left == 0 ? 0 : left + 2;
      break;
    case SCROLL_UP:
      y = bottom == frame.height - 1 ? frame.height : bottom;
      break;
    default:  // SCROLL_DOWN
      y = top == 0 ? 0 : top + 1;
      break;
  }
  content.x = request.x.value_or(x);
  content.y = request.y.value_or(y);
}

}  // namespace

MarqueeContent MarqueeLayout(const MarqueeRequest& request, FrameSize frame) {
  MarqueeContent content{};
  content.version = 2;
  content.direction = request.direction;
  content.textColor = request.color;
  content.outlineColor = request.outline_color;
  content.backColor = request.box.value_or(0);
  content.outlineWidth = request.outline_width;
  content.backTransparency = request.box ? request.box_transparency : 100;
  content.delay = request.delay;
  content.scrollTime = request.scroll_time;
  content.speed = request.speed;
  content.textTransparency = request.transparency;
  const MarqueeClip clip =
      request.clip.value_or(MarqueeClip{0, 0, frame.width - 1, frame.height - 1});
  content.clipLeft = clip.left & ~1;  // the marquee starts its rectangle at an even column
  content.clipTop = clip.top;
  // 0 reaches the frame's edge, as the marquee takes it.
  content.clipRight = clip.right == 0 ? frame.width - 1 : std::min(clip.right, frame.width - 1);
  content.clipBottom =
      clip.bottom == 0 ? frame.height - 1 : std::min(clip.bottom, frame.height - 1);
  content.slope = request.slope;
  DefaultStart(request, frame, content);
  return content;
}

MarqueeSet::MarqueeSet(const std::vector<const OverlayRequest*>& requests, FrameSize frame) {
  void* handle = nullptr;
  const std::int32_t made = KelvoMarqueeInit(&handle, frame.width, frame.height);
  handle_.reset(handle);
  if (made != RESULT_OK) {
    throw RuntimeFailure("the library could not make the marquees (result " + std::to_string(made) +
                         ")");
  }
  std::int32_t id = 0;
  for (const OverlayRequest* overlay : requests) {
    const auto& request = std::get<MarqueeRequest>(overlay->parameters);
    const std::string& argument = overlay->argument;
    ++id;
    if (request.clip && (request.clip->left >= frame.width || request.clip->top >= frame.height)) {
      throw BadArgument(argument + ": the clipping rectangle lies outside the " +
                        std::to_string(frame.width) + "x" + std::to_string(frame.height) +
                        " frame");
    }
    MarqueeContent content = MarqueeLayout(request, frame);
    std::vector<KelvoWideChar> text(request.text.begin(), request.text.end());
    text.push_back(0);
    content.text = text.data();
    const FontHolder font = MakeFont(request.font_face, request.font_height, argument);
    content.font = font.get();
    // The marquee keeps copies of its own of the text and the font.
    RequireAccepted(KelvoAddMarquee(handle_.get(), id, &content), argument, "marquee");
    RequireAccepted(KelvoSetMarqueePriority(handle_.get(), id, request.priority), argument,
                    "priority");
  }
}

void MarqueeSet::Process(YuyvFrame& frame, const FrameTime& time) {
  KelvoMarqueeProcess(handle_.get(), frame.data(), frame.stride(), time.timestamp, time.duration);
}

}  // namespace kelvo_overlay
