// The manager's record operations: listed overlays from overlay records, and fixed slots.
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "compose/overlay_manager.h"
#include "core/scoped_lock.h"
#include "kelvo/codes.h"
#include "kelvo/video_records.h"

namespace kelvo {
namespace {

// The members of an OverlayRecord before its layout, which both record codes read.
struct RecordHead {
  std::int32_t type = 0;
  void* content = nullptr;
  std::int32_t duration = 0;
  std::int32_t id = 0;
  std::uint32_t priority = 0;
};

// Copying the bytes asks no alignment of the caller's record and touches only the member wanted,
// so each reader stays within the part of the record its code uses.
template <class Value>
Value ReadAt(const void* record, std::size_t offset) {
  Value value{};
  std::memcpy(&value, static_cast<const unsigned char*>(record) + offset, sizeof value);
  return value;
}

RecordHead ReadHead(const void* record) {
  RecordHead head;
  head.type = ReadAt<std::int32_t>(record, offsetof(OverlayRecord, type));
  head.content = ReadAt<void*>(record, offsetof(OverlayRecord, content));
  head.duration = ReadAt<std::int32_t>(record, offsetof(OverlayRecord, duration));
  head.id = ReadAt<std::int32_t>(record, offsetof(OverlayRecord, id));
  head.priority = ReadAt<std::uint32_t>(record, offsetof(OverlayRecord, priority));
  return head;
}

constexpr std::size_t kStyleOffset =
    offsetof(OverlayRecord, styled) + offsetof(OverlayStyleLink, style);
// The show flag of a style record: its second int32.
constexpr std::size_t kStyleShowOffset = 4;

// The long codes that name the fixed slots.
bool IsSlotType(std::int32_t type) { return type >= TYPE_TEXT_LONG && type <= TYPE_DC_LONG; }

// The bytes a class reads from its PARAM_LAYOUT record: the mixer takes a stream descriptor
// there, every other class an OverlayLayout or less.
std::size_t LayoutRecordBytes(std::int32_t type) {
  return type == TYPE_VIDEO_MIXER ? sizeof(VideoStreamDesc) : sizeof(OverlayLayout);
}

}  // namespace

std::int32_t CKelvoOverlayManager::ApplyLayoutRecord(const void* record) {
  if (record == nullptr) {
    return RESULT_E_POINTER;
  }
  const RecordHead head = ReadHead(record);
  auto layout = ReadAt<OverlayLayout>(record, offsetof(OverlayRecord, layout));
  OverlayEntry* const found = list_.Find(head.id);
  if (found != nullptr && layout.show == 0) {
    list_.Remove(found);
    return RESULT_OK;
  }
  // The record carries an OverlayLayout only: a class that reads more from it is refused, and
  // the overlay under the id, if any, is left as it was.
  if (LayoutRecordBytes(head.type) > sizeof(OverlayLayout)) {
    return RESULT_NOT_SUPPORTED;
  }
  if (found != nullptr) {
    if (found->type == head.type) {
      const std::int32_t result = found->processor->SetParam(PARAM_LAYOUT, &layout);
      if (found->priority == head.priority) {
        return result;
      }
      MoveTo(found, head.priority);
      return RESULT_OK;
    }
    list_.Remove(found);  // another type replaces the overlay
  }
  if (head.content == nullptr || layout.show == 0) {
    return RESULT_E_FAIL;
  }
  std::int32_t duration = head.duration;
  return ListNewOverlay(
      head.id, head.priority, head.type,
      {{PARAM_LAYOUT, &layout}, {PARAM_CONTENT, head.content}, {PARAM_DURATION, &duration}});
}

std::int32_t CKelvoOverlayManager::ApplyStyledRecord(const void* record) {
  if (record == nullptr) {
    return RESULT_E_POINTER;
  }
  const RecordHead head = ReadHead(record);
  void* const style = ReadAt<void*>(record, kStyleOffset);
  if (OverlayEntry* const found = list_.Find(head.id); found != nullptr) {
    if (style != nullptr && ReadAt<std::int32_t>(style, kStyleShowOffset) == 0) {
      list_.Remove(found);
      return RESULT_OK;
    }
    if (found->type != head.type) {
      return RESULT_E_FAIL;
    }
    const std::shared_ptr<CKelvoBaseVideoProcessor> processor = found->processor;
    const std::int32_t result =
        Unlocked(processor.get(), [&] { return processor->SetParam(PARAM_STYLE, style); });
    // Found again: the entry is the same unless a host holding the lock changed the list.
    OverlayEntry* const again = list_.FindProcessor(processor.get());
    if (again == nullptr || again->priority == head.priority) {
      return result;
    }
    MoveTo(again, head.priority);
    return RESULT_OK;
  }
  if (head.content == nullptr) {
    return RESULT_E_FAIL;
  }
  std::int32_t duration = head.duration;
  return ListNewOverlay(
      head.id, head.priority, head.type,
      {{PARAM_STYLE, style}, {PARAM_CONTENT, head.content}, {PARAM_DURATION, &duration}});
}

std::int32_t CKelvoOverlayManager::ListNewOverlay(
    std::int32_t id, std::uint32_t priority, std::int32_t type,
    std::initializer_list<std::pair<std::uint32_t, void*>> steps) {
  std::unique_ptr<OverlayEntry> entry = CreateEntryFromRecord(id, priority, type);
  if (!entry) {
    return RESULT_E_FAIL;
  }
  // Not listed yet: no frame sees the processor while it is configured.
  CKelvoBaseVideoProcessor& processor = *entry->processor;
  const std::int32_t width = width_;
  const std::int32_t height = height_;
  const std::int32_t result = Unlocked(nullptr, [&] {
    processor.SetFrameSize(width, height);
    for (const auto& [code, record] : steps) {
      if (const std::int32_t refused = processor.SetParam(code, record); refused != RESULT_OK) {
        return refused;
      }
    }
    return RESULT_OK;
  });
  if (result != RESULT_OK) {
    return result;
  }
  if (width != width_ || height != height_) {
    processor.SetFrameSize(width_, height_);  // a host holding the lock changed the size
  }
  list_.Insert(std::move(entry));
  return RESULT_OK;
}

std::int32_t CKelvoOverlayManager::OpenSlot(const void* record, FixedOverlayRecord& fixed,
                                            CKelvoBaseVideoProcessor*& processor) {
  if (record == nullptr) {
    return RESULT_BAD_ARGUMENT;
  }
  fixed = ReadAt<FixedOverlayRecord>(record, 0);
  if (!IsSlotType(fixed.type)) {
    return RESULT_BAD_ARGUMENT;
  }
  std::unique_ptr<CKelvoBaseVideoProcessor>& slot =
      slots_[static_cast<std::size_t>(fixed.type - TYPE_TEXT_LONG)];
  if (!slot) {
    slot = factory_.Create(fixed.type);
    if (!slot) {
      return RESULT_OUT_OF_MEMORY;
    }
    forwarded_.HandAll(*slot);
  }
  processor = slot.get();
  return RESULT_OK;
}

std::int32_t CKelvoOverlayManager::SetFixedSlot(const void* record) {
  FixedOverlayRecord fixed{};
  CKelvoBaseVideoProcessor* slot = nullptr;
  if (const std::int32_t refused = OpenSlot(record, fixed, slot); refused != RESULT_OK) {
    return refused;
  }
  // A slot's processor lives as long as the manager; frames draw it as it is meanwhile.
  const std::int32_t width = width_;
  const std::int32_t height = height_;
  return Unlocked(nullptr, [&] {
    slot->SetFrameSize(width, height);
    if (fixed.content != nullptr) {
      std::int32_t duration = fixed.duration;
      slot->SetParam(PARAM_CONTENT, fixed.content);
      slot->SetParam(PARAM_DURATION, &duration);
    } else if (fixed.style != nullptr) {
      slot->SetParam(PARAM_STYLE, fixed.style);
    }
    return RESULT_OK;
  });
}

std::int32_t CKelvoOverlayManager::ReadFixedSlot(void* record) {
  FixedOverlayRecord fixed{};
  CKelvoBaseVideoProcessor* slot = nullptr;
  // A read also makes a missing slot, which then takes part in later frames. It has no size until
  // a fixed record is set or the frame size changes.
  if (const std::int32_t refused = OpenSlot(record, fixed, slot); refused != RESULT_OK) {
    return refused;
  }
  // The reading lands in the caller's duration member; an overlay that does not answer
  // leaves it as it was.
  slot->GetParam(PARAM_DURATION,
                 static_cast<unsigned char*>(record) + offsetof(FixedOverlayRecord, duration));
  // Here style is the caller's buffer to be filled; null asks for the duration alone.
  if (fixed.style != nullptr) {
    return slot->GetParam(PARAM_STYLE, fixed.style);
  }
  return RESULT_OK;
}

}  // namespace kelvo
