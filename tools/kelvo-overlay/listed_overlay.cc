/*
 * Builds the records that address one listed overlay and passes them to its manager. Both senders
 * start from RecordFor, which fills the fields they share, add a layout or a style, and return
 * what SetParam returns.
 */
#include "listed_overlay.h"

namespace kelvo_overlay {
namespace {

OverlayRecord RecordFor(const ListedOverlay& target, std::int32_t type, void* content,
                        std::int32_t duration) {
  // The braces zero each field that is not set below, so no stray values reach the manager.
  OverlayRecord record{};
  record.type = type;
  record.content = content;
  record.duration = duration;
  record.id = target.id;
  record.priority = kListedPriority;
  return record;
}

}  // namespace

std::int32_t SendLayout(const ListedOverlay& target, std::int32_t type, void* content,
                        std::int32_t duration, const OverlayLayout& layout) {
  OverlayRecord record = RecordFor(target, type, content, duration);
  record.layout = layout;
  // The record is a local, so its address is valid only during this call.
  return target.manager.SetParam(PARAM_CONTENT, &record);
}

std::int32_t SendStyle(const ListedOverlay& target, std::int32_t type, void* content,
                       std::int32_t duration, void* style) {
  OverlayRecord record = RecordFor(target, type, content, duration);
  record.styled = OverlayStyleLink{0, style};
  return target.manager.SetParam(PARAM_STYLED_OVERLAY, &record);
}

}  // namespace kelvo_overlay
