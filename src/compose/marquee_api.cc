// The exported marquee calls: the handle is an overlay manager, driven through its processor
// interface and its IOverlayManager.
#include <cstring>
#include <memory>

#include "compose/logo_path.h"
#include "kelvo/kelvo.h"
#include "kelvo/marquee_api.h"
#include "kelvo/overlay_manager.h"

namespace {

// Plain C entry points for drawing marquees over video frames, all working on one opaque handle
// that points to an overlay manager. KelvoMarqueeInit must come first, since it makes the manager
// and fills the handle, and KelvoMarqueeUninit ends the handle's life. Calls that name a marquee
// by id ask the handle for its IOverlayManager and pass the work on. Frames and extension settings
// go straight to the processor interface instead. No state is kept here, so everything that lasts
// between calls lives in the manager.
CKelvoBaseVideoProcessor2* ManagerOf(void* handle) {
  return static_cast<CKelvoBaseVideoProcessor2*>(handle);
}

// The manager writes the address of its own IOverlayManager base into the local. Casting the
// handle would not do, because that base is a separate part of the object with an address of its
// own.
IOverlayManager* InterfaceOf(void* handle) {
  IOverlayManager* manager = nullptr;
  if (ManagerOf(handle)->GetParam(PARAM_MANAGER, &manager) != 0) {
    return nullptr;
  }
  return manager;
}

// Puts the logo into the manager's image slot: its picture, shown for good, then its place at
// the top-left corner, opaque. Results are not looked at: without a logo nothing is drawn.
void AddLogo(CKelvoBaseVideoProcessor* manager) {
  KelvoWideChar path[kelvo::kLogoPathCapacity];
  ImageContent content{path};
  FixedOverlayRecord picture{};
  picture.reserved = 1;
  picture.type = TYPE_IMAGE_LONG;
  // When no path can be formed the record goes out with null content. path and content are locals,
  // so the pointers in the record hold only until this function returns.
  picture.content = kelvo::FormLogoPath(kelvo::platform::ModuleFolder(), path) ? &content : nullptr;
  picture.duration = DURATION_ENDLESS;
  manager->SetParam(PARAM_FIXED_OVERLAY, &picture);

  ImageStyle style{};
  style.version = 2;
  style.layout = OverlayLayout{1, 0, 0, 0, 0, 0, ANCHOR_LEFT};
  FixedOverlayRecord place{};
  place.reserved = 1;
  place.type = TYPE_IMAGE_LONG;
  place.duration = DURATION_ENDLESS;
  place.style = &style;
  manager->SetParam(PARAM_FIXED_OVERLAY, &place);
}

}  // namespace

// On failure *handle is left unwritten. The pointer is cast to CKelvoBaseVideoProcessor2 before it
// is stored, because ManagerOf turns the void pointer straight back into that type.
extern "C" KELVO_API std::int32_t KelvoMarqueeInit(void** handle, std::int32_t width,
                                                   std::int32_t height) {
  if (handle == nullptr) {
    return RESULT_BAD_ARGUMENT;
  }
  std::int32_t type = TYPE_MANAGER;
  CKelvoBaseVideoProcessor* manager = CreateVideoProcessor(&type);
  if (manager == nullptr) {
    return RESULT_OUT_OF_MEMORY;
  }
  manager->SetFrameSize(width, height);
  AddLogo(manager);
  *handle = static_cast<CKelvoBaseVideoProcessor2*>(manager);
  return RESULT_OK;
}

extern "C" KELVO_API std::int32_t KelvoAddMarquee(void* handle, std::int32_t id,
                                                  MarqueeContent* content) {
  if (handle == nullptr || content == nullptr) {
    return RESULT_BAD_ARGUMENT;
  }
  IOverlayManager* manager = InterfaceOf(handle);
  // An id already listed as a marquee gets the new content in place, while one listed under
  // another type is refused with RESULT_BAD_ARGUMENT.
  return manager != nullptr ? manager->AddOverlay(id, TYPE_MARQUEE, content, DURATION_ENDLESS)
                            : RESULT_E_FAIL;
}

extern "C" KELVO_API std::int32_t KelvoRemoveMarquee(void* handle, std::int32_t id) {
  if (handle == nullptr) {
    return RESULT_BAD_ARGUMENT;
  }
  IOverlayManager* manager = InterfaceOf(handle);
  if (manager == nullptr) {
    return RESULT_E_FAIL;
  }
  // Nothing is unlinked here: the marquee is only styled as not shown, and a later frame or
  // surface walk drops its entry once its display time reads 0.
  MarqueeStyle style{};
  style.version = 1;
  style.show = 0;
  return manager->SetOverlayStyle(id, TYPE_MARQUEE, &style);
}

extern "C" KELVO_API std::int32_t KelvoSetMarqueePriority(void* handle, std::int32_t id,
                                                          std::uint32_t priority) {
  if (handle == nullptr) {
    return RESULT_BAD_ARGUMENT;
  }
  IOverlayManager* manager = InterfaceOf(handle);
  return manager != nullptr ? manager->SetOverlayPriority(id, TYPE_MARQUEE, priority)
                            : RESULT_E_FAIL;
}

extern "C" KELVO_API std::int32_t KelvoGetMarqueePriority(void* handle, std::int32_t id,
                                                          std::uint32_t* priority) {
  if (handle == nullptr || priority == nullptr) {
    return RESULT_BAD_ARGUMENT;
  }
  IOverlayManager* manager = InterfaceOf(handle);
  return manager != nullptr ? manager->GetOverlayPriority(id, priority) : RESULT_E_FAIL;
}

extern "C" KELVO_API std::int32_t KelvoMarqueeProcess(void* handle, void* data, std::int32_t stride,
                                                      std::int64_t timestamp,
                                                      std::int64_t frameDuration) {
  if (handle == nullptr) {
    return RESULT_BAD_ARGUMENT;
  }
  // The duration comes before the timestamp in the record, the reverse of this function's
  // parameters.
  FrameTiming timing{1, 0, frameDuration, timestamp};
  return ManagerOf(handle)->ProcessEx(data, data, stride, stride, &timing);
}

extern "C" KELVO_API std::int32_t KelvoMarqueeSetExtension(void* handle, std::uint32_t code,
                                                           void* record) {
  // Both ends of the range are allowed. A code inside it that the manager neither handles nor
  // forwards comes back as RESULT_NOT_HANDLED.
  if (handle == nullptr || code < PARAM_EXTENSION_FIRST || code > PARAM_EXTENSION_LAST) {
    return RESULT_BAD_ARGUMENT;
  }
  return ManagerOf(handle)->SetParam(code, record);
}

extern "C" KELVO_API std::int32_t KelvoMarqueeUninit(void* handle) {
  // Destroyed through the interface, as every processor is (slot 0 on Windows).
  std::unique_ptr<CKelvoBaseVideoProcessor2> manager(handle != nullptr ? ManagerOf(handle)
                                                                       : nullptr);
  // A null handle leaves the holder empty, so this does nothing and the call still succeeds.
  manager.reset();
  return RESULT_OK;
}
