#include "compose/overlay_list.h"

#include <utility>

namespace kelvo {

OverlayList::~OverlayList() { Clear(); }

OverlayEntry* OverlayList::FindProcessor(const CKelvoBaseVideoProcessor* processor) const {
  if (head_ == nullptr) {
    return nullptr;
  }
  OverlayEntry* entry = head_;
  do {
    if (entry->processor.get() == processor) {
      return entry;
    }
    entry = entry->next;
  } while (entry != head_);
  return nullptr;
}

OverlayEntry* OverlayList::Find(std::int32_t id) const {
  if (head_ == nullptr) {
    return nullptr;
  }
  OverlayEntry* entry = head_;
  do {
    if (entry->id == id) {
      return entry;
    }
    entry = entry->next;
  } while (entry != head_);
  return nullptr;
}

void OverlayList::Insert(std::unique_ptr<OverlayEntry> owned) {
  if (!owned) {
    return;
  }
  OverlayEntry* const entry = owned.release();
  if (head_ == nullptr) {
    entry->next = entry;
    entry->previous = entry;
    head_ = entry;
    return;
  }
  // Before head (that is, after the last entry) when the entry outranks head; otherwise
  // after the last entry unless a place is found sooner.
  OverlayEntry* after = head_->previous;
  const bool new_head = head_->priority < entry->priority;
  if (!new_head) {
    // The first q whose priority is at least the entry's and whose next's is below it.
    OverlayEntry* q = head_;
    do {
      if (q->priority >= entry->priority && q->next->priority < entry->priority) {
        after = q;
        break;
      }
      q = q->next;
    } while (q != head_);
  }
  entry->previous = after;
  entry->next = after->next;
  after->next->previous = entry;
  after->next = entry;
  if (new_head) {
    head_ = entry;
  }
}

std::unique_ptr<OverlayEntry> OverlayList::Unlink(OverlayEntry* entry) {
  if (entry == nullptr || head_ == nullptr) {
    return nullptr;
  }
  std::unique_ptr<OverlayEntry> owned(entry);
  if (entry->next == entry) {
    head_ = nullptr;
  } else {
    entry->previous->next = entry->next;
    entry->next->previous = entry->previous;
    if (head_ == entry) {
      head_ = entry->next;
    }
  }
  entry->next = nullptr;
  entry->previous = nullptr;
  return owned;
}

void OverlayList::Clear() {
  while (head_ != nullptr) {
    Remove(head_);
  }
}

}  // namespace kelvo
