/*
 * Builds the marquee canvas around a new text canvas that it then owns, or returns null without
 * one.
 */
#include <memory>

#include "platform/marquee_canvas.h"
#include "platform/marquee_lines_canvas.h"

namespace kelvo::platform {

std::unique_ptr<MarqueeCanvas> CreateMarqueeCanvas() {
  std::unique_ptr<TextCanvas> canvas = CreateTextCanvas();
  if (!canvas) {
    return nullptr;
  }
  return std::make_unique<MarqueeLinesCanvas>(std::move(canvas));
}

}  // namespace kelvo::platform
