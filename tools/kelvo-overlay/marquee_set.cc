/*
 * Drives the library's marquee calls behind one handle. The constructor makes the handle, sets the
 * extensions and then adds a marquee for each request; Process hands every frame to that same
 * handle. When a step throws, handle_ closes what was made so far.
 */
#include "marquee_set.h"

#include <string>
#include <vector>

#include "text_overlay_builder.h"
#include "tool_error.h"

namespace kelvo_overlay {

MarqueeSet::MarqueeSet(const std::vector<const OverlayRequest*>& requests, FrameSize frame,
                       const std::vector<ExtensionSetting>& extensions) {
  void* handle = nullptr;
  const std::int32_t made = KelvoMarqueeInit(&handle, frame.width, frame.height);
  // Taken over before the result is checked, so a handle that was set despite an error is still
  // closed.
  handle_.reset(handle);
  if (made != RESULT_OK) {
    throw RuntimeFailure("the library could not make the marquees (result " + std::to_string(made) +
                         ")");
  }
  for (const ExtensionSetting& extension : extensions) {
    // A copy, so that the shared settings cannot change through the writable pointer.
    std::vector<unsigned char> record = extension.record;
    const std::int32_t result =
        KelvoMarqueeSetExtension(handle_.get(), extension.code, record.data());
    if (result != RESULT_OK) {
      throw RuntimeFailure("the marquees refused extension " + std::to_string(extension.code) +
                           " (result " + std::to_string(result) + ")");
    }
  }
  std::int32_t id = 0;
  for (const OverlayRequest* overlay : requests) {
    // Throws std::bad_variant_access if the request holds another kind of overlay.
    const auto& request = std::get<MarqueeRequest>(overlay->parameters);
    const std::string& argument = overlay->argument;
    ++id;
    // In a 1920 wide frame a left edge of 1919 passes and 1920 does not. The right and bottom
    // edges are not checked here.
    if (request.clip && (request.clip->left >= frame.width || request.clip->top >= frame.height)) {
      throw BadArgument(argument + ": the clipping rectangle lies outside the " +
                        std::to_string(frame.width) + "x" + std::to_string(frame.height) +
                        " frame");
    }
    MarqueeContent content = MarqueeLayout(request, frame);
    // content only points to the text and the font, so both must live until the marquee is added.
    // The closing 0 ends the text.
    std::vector<KelvoWideChar> text(request.text.begin(), request.text.end());
    text.push_back(0);
    content.text = text.data();
    const FontHolder font = MakeFont(request.font_face, request.font_height, argument);
    content.font = font.get();
    // The marquee keeps copies of its own of the text and the font.
    RequireAccepted(KelvoAddMarquee(handle_.get(), id, &content), argument, "marquee");
    RequireAccepted(KelvoSetMarqueePriority(handle_.get(), id, request.priority), argument,
                    "priority");
  }
}

void MarqueeSet::Process(YuyvFrame& frame, const FrameTime& time) {
  KelvoMarqueeProcess(handle_.get(), frame.data(), frame.stride(), time.timestamp, time.duration);
}

}  // namespace kelvo_overlay
