#include "request_records.h"

#include <algorithm>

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

KelvoLocalTime PeriodStart(const CountdownPeriod& period, const KelvoLocalTime& now) {
  KelvoLocalTime start = now;
  start.milliseconds = 0;
  if (period.now) {
    return start;
  }
  if (period.dated) {
    start.year = static_cast<std::uint16_t>(period.year);
    start.month = static_cast<std::uint16_t>(period.month);
    start.day = static_cast<std::uint16_t>(period.day);
  }
  start.hour = static_cast<std::uint16_t>(period.hour);
  start.minute = static_cast<std::uint16_t>(period.minute);
  start.second = static_cast<std::uint16_t>(period.second);
  return start;
}

ImageStyle ImageStyleOf(const ImageRequest& image) {
  ImageStyle style{};
  style.version = IMAGE_STYLE_VERSION_CROP;
  style.layout = OverlayLayout{1, 0, 0, image.transparency, image.x, image.y, ANCHOR_LEFT};
  style.cropLeft = image.crop_left;
  style.cropTop = image.crop_top;
  style.cropRight = image.crop_right;
  style.cropBottom = image.crop_bottom;
  style.width = image.width;
  style.height = image.height;
  return style;
}

}  // namespace kelvo_overlay
