// The font object behind a Linux font handle: the description it was made from and its
// loaded faces.
#ifndef KELVO_PLATFORM_POSIX_FONT_OBJECT_H_
#define KELVO_PLATFORM_POSIX_FONT_OBJECT_H_

#include <memory>

#include "kelvo/font.h"
#include "platform/posix/font_faces.h"

namespace kelvo::platform {
// True while font is a font made by CreateFontFromDescription and not yet deleted.
bool IsLiveFont(KelvoFontHandle font);
}  // namespace kelvo::platform

struct KelvoFont {
  KelvoLogFont description{};
  std::unique_ptr<kelvo::platform::FontFaces> faces;
};

#endif  // KELVO_PLATFORM_POSIX_FONT_OBJECT_H_
