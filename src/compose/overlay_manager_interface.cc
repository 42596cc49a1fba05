// The manager's IOverlayManager operations, which name overlays by id and short type code.
#include <utility>

#include "compose/overlay_manager.h"
#include "core/scoped_lock.h"
#include "kelvo/codes.h"

namespace kelvo {
namespace {

// Adds, styles and ranks overlays by id, making one when a setter names an id that is not listed.
// Each operation takes the lock, waits for any control call that has left it, and then looks the
// id up. Content and styles are applied through Unlocked, so frames keep running during slow work.
// A new overlay joins the list only after that work, so no frame meets one that is half
// configured.
bool IsShortType(std::int32_t type) { return type >= TYPE_TEXT && type <= TYPE_MARQUEE; }

}  // namespace

std::int32_t CKelvoOverlayManager::AddOverlay(std::int32_t id, std::int32_t type, void* content,
                                              std::int32_t duration) {
  if (content == nullptr || duration == 0) {
    return RESULT_BAD_ARGUMENT;
  }
  if (!IsShortType(type)) {
    return RESULT_NOT_SUPPORTED;
  }
  ScopedLock guard(&lock_);
  WaitWhileBusy();
  const auto set_content_and_duration = [&](CKelvoBaseVideoProcessor& processor) {
    // The duration is set only once the content is taken, so refused content leaves the overlay's
    // display time as it was.
    const std::int32_t result = processor.SetParam(PARAM_CONTENT, content);
    if (result != RESULT_OK) {
      return result;
    }
    return processor.SetParam(PARAM_DURATION, &duration);
  };
  if (OverlayEntry* const found = list_.Find(id); found != nullptr) {
    if (found->type != type) {
      return RESULT_BAD_ARGUMENT;
    }
    const std::shared_ptr<CKelvoBaseVideoProcessor> processor = found->processor;
    return Unlocked(processor.get(), [&] { return set_content_and_duration(*processor); });
  }
  std::unique_ptr<OverlayEntry> entry = CreateEntry(id, type);
  if (!entry) {
    return RESULT_E_FAIL;
  }
  CKelvoBaseVideoProcessor& processor = *entry->processor;
  // Nothing needs pinning, as no walk can reach an entry that is not listed. Other control calls
  // wait meanwhile, so none can list the same id before the insertion below.
  const std::int32_t result =
      Unlocked(nullptr, [&] { return set_content_and_duration(processor); });
  if (result != RESULT_OK) {
    return result;  // the refused overlay is destroyed with its entry
  }
  // The entry has priority 0, so it goes last: with 7 and 0 listed, it becomes the third.
  list_.Insert(std::move(entry));
  return RESULT_OK;
}

std::int32_t CKelvoOverlayManager::SetOverlayPriority(std::int32_t id, std::int32_t type,
                                                      std::uint32_t priority) {
  ScopedLock guard(&lock_);
  WaitWhileBusy();
  if (OverlayEntry* const found = list_.Find(id); found != nullptr) {
    MoveTo(found, priority);
    return RESULT_OK;
  }
  // A new overlay without content, shown for good at this priority.
  if (!IsShortType(type)) {
    return RESULT_NOT_SUPPORTED;
  }
  std::unique_ptr<OverlayEntry> entry = CreateEntry(id, type);
  if (!entry) {
    return RESULT_E_FAIL;
  }
  std::int32_t endless = DURATION_ENDLESS;
  entry->processor->SetParam(PARAM_DURATION, &endless);
  // This must come before Insert, which reads the priority to choose the place; a later write
  // would leave the entry out of order.
  entry->priority = priority;
  list_.Insert(std::move(entry));
  return RESULT_OK;
}

std::int32_t CKelvoOverlayManager::GetOverlayPriority(std::int32_t id, std::uint32_t* priority) {
  ScopedLock guard(&lock_);
  WaitWhileBusy();
  const OverlayEntry* const found = list_.Find(id);
  // An unlisted id is reported first, even when priority is null as well.
  if (found == nullptr) {
    return RESULT_BAD_ARGUMENT;
  }
  if (priority == nullptr) {
    return RESULT_E_POINTER;
  }
  *priority = found->priority;
  return RESULT_OK;
}

std::int32_t CKelvoOverlayManager::SetOverlayStyle(std::int32_t id, std::int32_t type,
                                                   void* style) {
  ScopedLock guard(&lock_);
  WaitWhileBusy();
  if (OverlayEntry* const found = list_.Find(id); found != nullptr) {
    // This second owner keeps the processor alive for the whole call, while the pin passed to
    // Unlocked keeps the walks from removing its entry.
    const std::shared_ptr<CKelvoBaseVideoProcessor> processor = found->processor;
    return Unlocked(processor.get(), [&] {
      return processor->SetParam(PARAM_STYLE, style);  // the type is not compared
    });
  }
  if (!IsShortType(type)) {
    return RESULT_NOT_SUPPORTED;
  }
  std::unique_ptr<OverlayEntry> entry = CreateEntry(id, type);
  if (!entry) {
    return RESULT_OUT_OF_MEMORY;
  }
  CKelvoBaseVideoProcessor& processor = *entry->processor;
  // Two results are kept apart. A refused style ends the call and destroys the new overlay,
  // whereas a refused duration is only reported, with the overlay listed all the same.
  std::int32_t result = RESULT_OK;
  const std::int32_t refused = Unlocked(nullptr, [&] {
    const std::int32_t styled = processor.SetParam(PARAM_STYLE, style);
    if (styled == RESULT_OK) {
      std::int32_t endless = DURATION_ENDLESS;
      result = processor.SetParam(PARAM_DURATION, &endless);
    }
    return styled;
  });
  if (refused != RESULT_OK) {
    return refused;
  }
  list_.Insert(std::move(entry));
  return result;
}

std::int32_t CKelvoOverlayManager::GetOverlayStyle(std::int32_t id, void* style) {
  ScopedLock guard(&lock_);
  WaitWhileBusy();
  OverlayEntry* const found = list_.Find(id);
  if (found == nullptr) {
    return RESULT_BAD_ARGUMENT;
  }
  // The lock stays held during this read, unlike in the setters, so frames wait for it.
  return found->processor->GetParam(PARAM_STYLE, style);
}

}  // namespace kelvo
