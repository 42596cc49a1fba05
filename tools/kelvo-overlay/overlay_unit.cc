/*
 * Makes one overlay with a processor of its own and draws it over frames in place. The constructor
 * takes one of two paths: a marquee is created, sized, given its extensions and content and set to
 * run without end, while the other accepted kinds go through AddToManager into a manager that
 * holds just that overlay. The marquee_ flag records the path, and Process has to follow it, since
 * only the marquee's processor is run with the frame's timing.
 */
#include "overlay_unit.h"

#include <string>
#include <variant>
#include <vector>

#include "civil_time.h"
#include "marquee_set.h"
#include "overlay_builder.h"
#include "text_overlay_builder.h"
#include "tool_error.h"

namespace kelvo_overlay {
namespace {

// Sets each extension on processor, before anything else.
void SetExtensions(CKelvoBaseVideoProcessor& processor,
                   const std::vector<ExtensionSetting>& extensions) {
  for (const ExtensionSetting& extension : extensions) {
    // The copy gives SetParam the mutable bytes that the const setting cannot.
    std::vector<unsigned char> record = extension.record;
    const std::int32_t result = processor.SetParam(extension.code, record.data());
    // A marquee takes only the extensions that concern it.
    if (result != RESULT_OK && result != RESULT_NOT_HANDLED) {
      throw RuntimeFailure("the library refused extension " + std::to_string(extension.code));
    }
  }
}

}  // namespace

OverlayUnit::OverlayUnit(const OverlayRequest& request, FrameSize frame,
                         const KelvoTimeSource* time_source,
                         const std::vector<ExtensionSetting>& extensions) {
  // A second video needs a feed that outlives this constructor and is called before each frame.
  // The unit keeps none, so both kinds are refused before anything is created.
  if (std::holds_alternative<PipRequest>(request.parameters) ||
      std::holds_alternative<MixRequest>(request.parameters)) {
    throw BadArgument(request.argument + ": second videos are given on the command line only");
  }
  if (const auto* marquee = std::get_if<MarqueeRequest>(&request.parameters)) {
    marquee_ = true;
    std::int32_t type = TYPE_MARQUEE;
    processor_.reset(CreateVideoProcessor(&type));
    if (!processor_) {
      throw RuntimeFailure("the library could not create a marquee");
    }
    processor_->SetFrameSize(frame.width, frame.height);
    SetExtensions(*processor_, extensions);
    // Only the left and top edges are tested: in a 640x480 frame a clip with left 640 is refused,
    // while one with left 639 passes this test wherever its right edge lies.
    if (marquee->clip &&
        (marquee->clip->left >= frame.width || marquee->clip->top >= frame.height)) {
      throw BadArgument(request.argument + ": the clipping rectangle lies outside the " +
                        std::to_string(frame.width) + "x" + std::to_string(frame.height) +
                        " frame");
    }
    MarqueeContent content = MarqueeLayout(*marquee, frame);
    // Each character is converted to the library's wide type, and the 0 pushed next ends the
    // string. The vector must live until the content is set, as content.text points into it.
    std::vector<KelvoWideChar> text(marquee->text.begin(), marquee->text.end());
    text.push_back(0);
    content.text = text.data();
    const FontHolder font = MakeFont(marquee->font_face, marquee->font_height, request.argument);
    content.font = font.get();
    // The marquee renders its text now and keeps copies of the text and the font.
    RequireAccepted(processor_->SetParam(PARAM_CONTENT, &content), request.argument, "marquee");
    std::int32_t endless = DURATION_ENDLESS;
    RequireAccepted(processor_->SetParam(PARAM_DURATION, &endless), request.argument,
                    "display time");
    return;
  }
  std::int32_t type = TYPE_MANAGER;
  processor_.reset(CreateVideoProcessor(&type));
  IOverlayManager* list = nullptr;
  if (!processor_ || processor_->GetParam(PARAM_MANAGER, &list) != RESULT_OK || list == nullptr) {
    throw RuntimeFailure("the library could not create an overlay manager");
  }
  processor_->SetFrameSize(frame.width, frame.height);
  SetExtensions(*processor_, extensions);
  if (time_source != nullptr) {
    KelvoTimeSource source = *time_source;
    if (processor_->SetParam(PARAM_TIME_SOURCE, &source) != RESULT_OK) {
      throw RuntimeFailure("the overlay manager refused the time source");
    }
  }
  // AddToManager requires feeds, but the kinds that would fill it were refused above.
  VideoFeeds feeds;
  // Id 1 is free because this manager is new and gets no other overlay.
  AddToManager(request, ListedOverlay{*processor_, *list, 1}, frame, LocalTimeOf(time_source),
               feeds);
}

void OverlayUnit::Process(YuyvFrame& frame, const FrameTime& time) {
  if (marquee_) {
    FrameTiming timing{1, 0, time.duration, time.timestamp};
    // The static_cast is unchecked, so it relies on marquee_ being true only for a processor made
    // as TYPE_MARQUEE.
    static_cast<CKelvoBaseVideoProcessor2&>(*processor_)
        .ProcessEx(frame.data(), frame.data(), frame.stride(), frame.stride(), &timing);
    return;
  }
  processor_->Process(frame.data(), frame.data(), frame.stride(), frame.stride());
}

}  // namespace kelvo_overlay
