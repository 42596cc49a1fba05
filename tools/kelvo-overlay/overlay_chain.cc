/*
 * Builds the run's overlay manager once, then draws over each frame in place. The constructor sets
 * the frame size, time source, scale filter and extensions on the manager before it adds the first
 * overlay, because the manager passes its settings on to the overlays it makes. Process feeds the
 * second videos, then runs the manager, the live overlays and last the marquees, so the order of
 * calls is also the stacking order.
 */
#include "overlay_chain.h"

#include <string>
#include <variant>

#include "civil_time.h"
#include "tool_error.h"

namespace kelvo_overlay {

OverlayChain::OverlayChain(const std::vector<OverlayRequest>& requests, FrameSize frame,
                           const KelvoTimeSource* time_source, bool live_marquees,
                           std::int32_t scale_filter,
                           const std::vector<ExtensionSetting>& extensions)
    : size_(requests.size()) {
  std::int32_t type = TYPE_MANAGER;
  manager_.reset(CreateVideoProcessor(&type));
  IOverlayManager* list = nullptr;
  if (!manager_ || manager_->GetParam(PARAM_MANAGER, &list) != RESULT_OK || list == nullptr) {
    throw RuntimeFailure("the library could not create the overlay manager");
  }
  manager_->SetFrameSize(frame.width, frame.height);
  // The manager hands the time source to every overlay it makes, before its display time.
  if (time_source != nullptr) {
    // SetParam takes a pointer to mutable data, so it gets a copy of the caller's const record.
    KelvoTimeSource source = *time_source;
    if (manager_->SetParam(PARAM_TIME_SOURCE, &source) != RESULT_OK) {
      throw RuntimeFailure("the overlay manager refused the time source");
    }
  }
  // And the scale filter to the single-video overlays and the mixer.
  if (manager_->SetParam(PARAM_SCALE_FILTER, &scale_filter) != RESULT_OK) {
    throw RuntimeFailure("the overlay manager refused the scale filter");
  }
  // The manager hands each extension to every overlay it makes.
  for (const ExtensionSetting& extension : extensions) {
    std::vector<unsigned char> record = extension.record;
    if (manager_->SetParam(extension.code, record.data()) != RESULT_OK) {
      throw RuntimeFailure("the overlay manager refused extension " +
                           std::to_string(extension.code));
    }
  }
  // One reading serves all the requests, so countdowns given together count from the same moment.
  const KelvoLocalTime now = LocalTimeOf(time_source);
  std::vector<const OverlayRequest*> marquees;
  std::int32_t id = 0;
  for (const OverlayRequest& request : requests) {
    if (std::holds_alternative<MarqueeRequest>(request.parameters)) {
      marquees.push_back(&request);
      continue;
    }
    if (const auto* text = std::get_if<TextRequest>(&request.parameters);
        text && !text->file.empty()) {
      continue;  // a live overlay
    }
    // Ids count only the overlays handed over here, from 1: a mosaic, a marquee and a second
    // mosaic leave the mosaics with ids 1 and 2.
    AddToManager(request, ListedOverlay{*manager_, *list, ++id}, frame, now, feeds_);
  }
  // Kept apart from marquees_, which may also exist for live marquees alone; Process then runs it
  // only while a live marquee is there.
  command_line_marquees_ = !marquees.empty();
  if (command_line_marquees_ || live_marquees) {
    marquees_ = std::make_unique<MarqueeSet>(marquees, frame, extensions);
  }
}

void OverlayChain::Process(YuyvFrame& frame, const FrameTime& time, LiveOverlays* live) {
  // Fed before the manager runs, so that it draws the frames due now and not the previous ones.
  for (const std::unique_ptr<PipFeed>& pip : feeds_.pips) {
    pip->Feed(time.timestamp);
  }
  if (feeds_.mix) {
    feeds_.mix->Feed(time.timestamp);
  }
  manager_->Process(frame.data(), frame.data(), frame.stride(), frame.stride());
  if (live != nullptr) {
    live->Process(frame, time);
  }
  if (marquees_ && (command_line_marquees_ || (live != nullptr && live->has_marquee()))) {
    marquees_->Process(frame, time);
  }
}

}  // namespace kelvo_overlay
