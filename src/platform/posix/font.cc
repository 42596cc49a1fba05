// Fonts on Linux: a description matched by fontconfig and loaded with FreeType once, when the
// font is made. Handles come back from hosts, so every live font is registered and a handle
// is looked up before it is used: a stale or foreign one is refused as GDI refuses it.
#include <mutex>
#include <new>
#include <unordered_set>

#include "platform/font.h"
#include "platform/posix/font_object.h"

namespace kelvo::platform {
namespace {

struct FontRegistry {
  std::mutex mutex;
  std::unordered_set<const KelvoFont*> live;
};

FontRegistry& Registry() {
  static FontRegistry registry;  // made at first use, not at load time
  return registry;
}

}  // namespace

KelvoFontHandle CreateFontFromDescription(const FontDescription& description) {
  std::unique_ptr<KelvoFont> font(new (std::nothrow) KelvoFont);
  if (!font) {
    return nullptr;
  }
  font->description = description;
  font->faces = FontFaces::Open(description);
  if (!font->faces) {
    return nullptr;
  }
  FontRegistry& registry = Registry();
  try {
    const std::lock_guard<std::mutex> guard(registry.mutex);
    registry.live.insert(font.get());
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return font.release();
}

bool IsLiveFont(KelvoFontHandle font) {
  if (font == nullptr) {
    return false;
  }
  FontRegistry& registry = Registry();
  const std::lock_guard<std::mutex> guard(registry.mutex);
  return registry.live.count(font) != 0;
}

bool ReadFontDescription(KelvoFontHandle font, FontDescription* description) {
  if (description == nullptr || !IsLiveFont(font)) {
    return false;
  }
  *description = font->description;
  return true;
}

void DeleteFont(KelvoFontHandle font) {
  if (font == nullptr) {
    return;
  }
  FontRegistry& registry = Registry();
  {
    const std::lock_guard<std::mutex> guard(registry.mutex);
    if (registry.live.erase(font) == 0) {
      return;
    }
  }
  delete font;
}

}  // namespace kelvo::platform

extern "C" {

KELVO_API KelvoFontHandle KelvoCreateFont(const KelvoLogFont* description) {
  if (description == nullptr) {
    return nullptr;
  }
  return kelvo::platform::CreateFontFromDescription(*description);
}

KELVO_API std::int32_t KelvoGetFontDescription(KelvoFontHandle font, KelvoLogFont* description) {
  return kelvo::platform::ReadFontDescription(font, description)
             ? static_cast<std::int32_t>(sizeof(KelvoLogFont))
             : 0;
}

KELVO_API void KelvoDeleteFont(KelvoFontHandle font) { kelvo::platform::DeleteFont(font); }

}  // extern "C"
