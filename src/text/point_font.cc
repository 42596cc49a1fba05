/*
 * Builds a font from its size's description, or gives null when the negative lfHeight goes beyond
 * the platform's largest height.
 */
#include "text/font_sizes.h"

namespace kelvo::text {

bool PointFontFits(std::int32_t size) {
  return PointFontDescription(size).lfHeight >= -platform::kLargestFontHeight;
}

platform::FontPtr MakePointFont(std::int32_t size) {
  if (!PointFontFits(size)) {
    return nullptr;
  }
  return platform::FontPtr(platform::CreateFontFromDescription(PointFontDescription(size)));
}

}  // namespace kelvo::text
