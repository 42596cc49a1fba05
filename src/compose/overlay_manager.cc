// The manager as a processor: frame size, parameters, the frame walk and destruction.
#include "compose/overlay_manager.h"

#include <cstring>
#include <new>
#include <utility>

#include "core/device_record.h"
#include "core/record_writer.h"
#include "core/scoped_lock.h"
#include "kelvo/codes.h"

namespace kelvo {
namespace {

// Reads a listed overlay's display time; 0 (hidden, or not answered) means it is to go.
bool ReadsZero(CKelvoBaseVideoProcessor& processor) {
  // The start value matters: a processor that leaves the record untouched must read as finished,
  // or its entry would stay listed for good.
  std::int32_t remaining = 0;
  processor.GetParam(PARAM_DURATION, &remaining);
  return remaining == 0;
}

}  // namespace

CKelvoOverlayManager::CKelvoOverlayManager(ProcessorFactory factory) : factory_(factory) {}

void CKelvoOverlayManager::WaitWhileBusy() {
  // The condition is tested again after each wake-up, because another control call may have taken
  // the lock first and left it busy once more.
  while (busy_ && lock_.HeldOnce()) {
    lock_.Wait();
  }
}

CKelvoOverlayManager::~CKelvoOverlayManager() {
  // The guard belongs to the destructor's body, so it leaves the lock before lock_ itself is
  // destroyed along with the other members.
  ScopedLock guard(&lock_);
  for (const Slot slot : {kClock, kText, kImage, kMixer, kDrawing}) {
    slots_[slot].reset();
  }
  list_.Clear();
}

std::unique_ptr<OverlayEntry> CKelvoOverlayManager::MakeEntry(std::int32_t id,
                                                              std::uint32_t priority,
                                                              std::int32_t type) {
  std::unique_ptr<CKelvoBaseVideoProcessor> processor = factory_.Create(type);
  if (!processor) {
    return nullptr;
  }
  std::unique_ptr<OverlayEntry> entry;
  try {
    entry = std::make_unique<OverlayEntry>();
  } catch (const std::bad_alloc&) {
    return nullptr;  // the processor goes with its holder
  }
  // Settings the host made earlier reach the new processor here, before its size, devices or
  // content, so an overlay made late starts with the same settings as the older ones.
  forwarded_.HandAll(*processor);
  entry->id = id;
  entry->priority = priority;
  entry->type = type;
  if (type == TYPE_MARQUEE) {
    // The raw pointer stays good after the move below, which passes on ownership without moving
    // the object.
    entry->timed_processor = dynamic_cast<CKelvoBaseVideoProcessor2*>(processor.get());
  }
  entry->processor = std::move(processor);
  return entry;
}

std::unique_ptr<OverlayEntry> CKelvoOverlayManager::CreateEntry(std::int32_t id,
                                                                std::int32_t type) {
  std::unique_ptr<OverlayEntry> entry = MakeEntry(id, 0, type);
  if (entry) {
    entry->processor->SetFrameSize(width_, height_);
  }
  return entry;
}

std::unique_ptr<OverlayEntry> CKelvoOverlayManager::CreateEntryFromRecord(std::int32_t id,
                                                                          std::uint32_t priority,
                                                                          std::int32_t type) {
  std::unique_ptr<OverlayEntry> entry = MakeEntry(id, priority, type);
  if (entry) {
    // The processor is given a copy, so whatever it does to the record cannot change device_.
    DeviceRecord device = device_;
    entry->processor->SetParam(PARAM_DEVICE, &device);
  }
  return entry;
}

// The list sorts only on insertion, so a new priority means taking the entry out and putting it
// back. It then ranks behind its equals: with A and B both at 5 in that order, moving A to 5 gives
// B, A.
void CKelvoOverlayManager::MoveTo(OverlayEntry* entry, std::uint32_t priority) {
  std::unique_ptr<OverlayEntry> owned = list_.Unlink(entry);
  owned->priority = priority;
  list_.Insert(std::move(owned));
}

std::int32_t CKelvoOverlayManager::SetForwarded(std::uint32_t code, const void* record) {
  // Storing comes first because it also checks the record: a refused one reaches no overlay, and
  // Hand below reads the stored copy rather than the caller's record.
  if (const std::int32_t refused = forwarded_.Store(code, record); refused != RESULT_OK) {
    return refused;
  }
  list_.Walk([&](OverlayEntry& entry) {
    if (entry.processor) {
      forwarded_.Hand(code, *entry.processor);
    }
    return false;
  });
  for (const std::unique_ptr<CKelvoBaseVideoProcessor>& slot : slots_) {
    if (slot) {
      forwarded_.Hand(code, *slot);
    }
  }
  return RESULT_OK;
}

void CKelvoOverlayManager::SetFrameSize(std::int32_t width, std::int32_t height) {
  // Every overlay takes the new size before a frame is drawn again, so this call keeps the
  // lock throughout (a frame of the new size must not meet an overlay of the old one).
  ScopedLock guard(&lock_);
  // Waiting also covers an overlay that AddOverlay is still configuring: it was sized before the
  // lock was left and is not listed yet, so the walk below would miss it and it would keep the old
  // size.
  WaitWhileBusy();
  if (width == width_ && height == height_) {
    return;
  }
  width_ = width;
  height_ = height;
  list_.Walk([&](OverlayEntry& entry) {
    if (entry.processor) {
      entry.processor->SetFrameSize(width, height);
    }
    return false;
  });
  for (const Slot slot : {kText, kClock, kImage, kMixer, kDrawing}) {
    if (slots_[slot]) {
      slots_[slot]->SetFrameSize(width, height);
    }
  }
}

std::int32_t CKelvoOverlayManager::GetParam(std::uint32_t code, void* record) {
  ScopedLock guard(&lock_);
  WaitWhileBusy();
  switch (code) {
    case PARAM_CONTENT:
      return ApplyLayoutRecord(record);
    case PARAM_FIXED_OVERLAY:
      return ReadFixedSlot(record);
    case PARAM_DEVICE:
    case PARAM_BOUNDS:
    case PARAM_LOCK:
    case PARAM_MANAGER:
      break;
    // Unknown codes are answered before the null check, so they give RESULT_NOT_HANDLED even with
    // a null record.
    default:
      return RESULT_NOT_HANDLED;
  }
  if (record == nullptr) {
    return RESULT_E_POINTER;
  }
  switch (code) {
    case PARAM_DEVICE:  // only hdDevice, at its offset; the other bytes stay the caller's
      WriteAddress(record, offsetof(DeviceRecord, hdDevice), device_.hdDevice);
      return RESULT_OK;
    case PARAM_BOUNDS:
      return CollectSurfaces(record);
    case PARAM_LOCK:
      WriteAddress(record, 0, lock_.Native());
      return RESULT_OK;
    default:  // PARAM_MANAGER
      // The cast picks the IOverlayManager base, whose address differs from that of the processor
      // base. The caller must read it back as exactly that pointer type.
      WriteAddress(record, 0, static_cast<IOverlayManager*>(this));
      return RESULT_OK;
  }
}

std::int32_t CKelvoOverlayManager::SetParam(std::uint32_t code, void* record) {
  ScopedLock guard(&lock_);
  WaitWhileBusy();
  switch (code) {
    case PARAM_CONTENT:
      return ApplyLayoutRecord(record);
    case PARAM_STYLED_OVERLAY:
      return ApplyStyledRecord(record);
    case PARAM_FIXED_OVERLAY:
      return SetFixedSlot(record);
    case PARAM_DEVICE:
      if (record == nullptr) {
        return RESULT_E_POINTER;
      }
      // The devices are only stored: overlays already listed are not told, and
      // CreateEntryFromRecord passes them to those it makes later.
      device_ = ReadDeviceRecord(record);
      return RESULT_OK;
    default:
      return ForwardedSettings::Forwards(code) ? SetForwarded(code, record) : RESULT_NOT_HANDLED;
  }
}

std::int32_t CKelvoOverlayManager::CollectSurfaces(void* out) {
  std::int32_t count = 0;
  if (list_.empty()) {
    // With no overlays only the count is written, and the caller's surface pointer keeps its old
    // value.
    std::memcpy(static_cast<unsigned char*>(out) + offsetof(SurfaceList, count), &count,
                sizeof count);
    return RESULT_OK;
  }
  list_.Walk([&](OverlayEntry& entry) {
    if (!entry.processor) {
      return true;
    }
    BoundsRecord bounds{};
    entry.processor->GetParam(PARAM_BOUNDS, &bounds);
    // Beyond the array's room the first copies in list order are kept.
    if (bounds.visible > 0 && bounds.surfaceInfo != nullptr && count < MANAGER_SURFACE_CAPACITY) {
      // The description is copied at once, since this same visit may end with the processor being
      // destroyed.
      std::memcpy(&surfaces_[static_cast<std::size_t>(count)], bounds.surfaceInfo,
                  sizeof(SurfaceInfo));
      ++count;
    }
    // The order of the tests matters: a processor that a control call is configuring is not even
    // asked for its time. Entries beyond the array's room still get this test, so finished ones go
    // as well.
    return Removable(entry) && ReadsZero(*entry.processor);
  });
  // The caller gets a pointer into surfaces_, not a copy, so the next collection overwrites what
  // it points to.
  const SurfaceList list{surfaces_.data(), count};
  std::memcpy(out, &list, sizeof list);
  return RESULT_OK;
}

void CKelvoOverlayManager::RunSlot(Slot slot, void* data, void* data2, std::int32_t stride,
                                   std::int32_t extra) {
  if (slots_[slot]) {
    slots_[slot]->Process(data, data2, stride, extra);
  }
}

// Runs the mixer slot, then the listed overlays from the highest priority down, then the other
// four slots. With priorities 9, 5 and 5, the 9 runs first and the older 5 before the newer.
// Unlike control calls, a frame does not call WaitWhileBusy, so a slow picture load does not hold
// it up.
void CKelvoOverlayManager::RunFrame(void* data, void* data2, std::int32_t stride,
                                    std::int32_t extra, bool timed, const FrameTiming* timing) {
  ScopedFrameLock guard(&lock_);
  RunSlot(kMixer, data, data2, stride, extra);
  list_.Walk([&](OverlayEntry& entry) {
    if (!entry.processor) {
      return true;
    }
    if (timed && entry.timed_processor != nullptr) {
      // Each marquee gets a copy of its own, so none can change what the next one sees.
      FrameTiming copy{};
      if (timing != nullptr) {
        std::memcpy(&copy, timing, sizeof copy);
      }
      // A null timing is passed on as null, so a marquee can tell missing timing from a record of
      // zeros.
      entry.timed_processor->ProcessEx(data, data2, stride, extra,
                                       timing != nullptr ? &copy : nullptr);
    } else {
      entry.processor->Process(data, data2, stride, extra);
    }
    // The time is read after the overlay has run, so one that reaches 0 during this frame has
    // still had its turn.
    return Removable(entry) && ReadsZero(*entry.processor);
  });
  for (const Slot slot : {kImage, kText, kClock, kDrawing}) {
    RunSlot(slot, data, data2, stride, extra);
  }
}

std::int32_t CKelvoOverlayManager::Process(void* data, void* data2, std::int32_t stride,
                                           std::int32_t extra) {
  // Without a picture no walk takes place, so finished overlays also stay listed until the next
  // real frame or surface walk.
  if (data != nullptr) {
    RunFrame(data, data2, stride, extra, false, nullptr);
  }
  return RESULT_OK;
}

std::int32_t CKelvoOverlayManager::ProcessEx(void* data, void* data2, std::int32_t stride,
                                             std::int32_t extra, FrameTiming* timing) {
  if (data != nullptr) {
    RunFrame(data, data2, stride, extra, true, timing);
  }
  return RESULT_OK;
}

}  // namespace kelvo
