// The manager's listed overlays: a circular, doubly linked list in priority order.
#ifndef KELVO_COMPOSE_OVERLAY_LIST_H_
#define KELVO_COMPOSE_OVERLAY_LIST_H_

#include <cstdint>
#include <memory>

#include "kelvo/processor.h"

namespace kelvo {

// One listed overlay. The list owns the entry once it is inserted; the entry owns its
// processor, shared only with a control call that configures it with the manager's lock
// left (so that the processor outlives that call whatever becomes of the entry).
struct OverlayEntry {
  std::int32_t id = 0;
  std::uint32_t priority = 0;  // compared unsigned: 0xFFFFFFFF is the highest
  std::int32_t type = 0;       // the code the processor was created with
  std::shared_ptr<CKelvoBaseVideoProcessor> processor;
  // The same object as processor when it takes ProcessEx (a marquee); otherwise null.
  CKelvoBaseVideoProcessor2* timed_processor = nullptr;
  OverlayEntry* next = nullptr;
  OverlayEntry* previous = nullptr;
};

// Along next from head the priorities never increase, and among equal priorities the entry
// inserted earlier comes first. The list does no locking: its owner holds its lock.
class OverlayList {
 public:
  OverlayList() = default;
  ~OverlayList();
  OverlayList(const OverlayList&) = delete;
  OverlayList& operator=(const OverlayList&) = delete;

  [[nodiscard]] OverlayEntry* head() const { return head_; }
  [[nodiscard]] bool empty() const { return head_ == nullptr; }

  // The first entry from head, along next, with this id; null when there is none.
  [[nodiscard]] OverlayEntry* Find(std::int32_t id) const;
  // The entry holding this processor; null when there is none.
  [[nodiscard]] OverlayEntry* FindProcessor(const CKelvoBaseVideoProcessor* processor) const;
  // Puts the entry after every entry of the same or a higher priority and takes ownership.
  void Insert(std::unique_ptr<OverlayEntry> entry);
  // Takes a listed entry out of the list and hands its ownership back.
  std::unique_ptr<OverlayEntry> Unlink(OverlayEntry* entry);
  // Unlinks the entry and destroys it with its processor.
  void Remove(OverlayEntry* entry) { Unlink(entry); }
  // Removes every entry, from head.
  void Clear();

  // Calls visit(entry) once for every entry listed when the walk starts, from head; visit
  // returns true to have the entry removed. Entries are removed only by this walk meanwhile.
  template <class Visit>
  void Walk(Visit visit) {
    if (head_ == nullptr) {
      return;
    }
    OverlayEntry* const last = head_->previous;
    OverlayEntry* entry = head_;
    for (;;) {
      OverlayEntry* const next = entry->next;
      const bool was_last = (entry == last);
      if (visit(*entry)) {
        Remove(entry);
      }
      if (was_last) {
        return;
      }
      entry = next;
    }
  }

 private:
  OverlayEntry* head_ = nullptr;
};

}  // namespace kelvo

#endif  // KELVO_COMPOSE_OVERLAY_LIST_H_
