#include "text/font_sizes.h"

namespace kelvo::text {

platform::FontPtr MakePointFont(std::int32_t size) {
  return platform::FontPtr(platform::CreateFontFromDescription(PointFontDescription(size)));
}

}  // namespace kelvo::text
