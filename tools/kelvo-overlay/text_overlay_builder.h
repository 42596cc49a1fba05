// The text, clock and countdown overlays of the command line, added to the manager's list, and
// the fonts the tool makes for them and for the marquees.
#ifndef KELVO_OVERLAY_TEXT_OVERLAY_BUILDER_H_
#define KELVO_OVERLAY_TEXT_OVERLAY_BUILDER_H_

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include <kelvo/kelvo.h>

#include "frame_size.h"
#include "listed_overlay.h"
#include "overlay_request.h"
#include "request_records.h"

namespace kelvo_overlay {

struct FontDeleter {
  void operator()(KelvoFont* font) const { KelvoDeleteFont(font); }
};
using FontHolder = std::unique_ptr<std::remove_pointer_t<KelvoFontHandle>, FontDeleter>;

// A font of the face (UTF-8, empty for the default) and character height in pixels; a notice
// names the face drawn with instead when no face of that name is installed. Throws ToolError
// with status 1 when none can be made.
FontHolder MakeFont(const std::string& face, std::int32_t height, const std::string& argument);

// Throws ToolError with status 2 when the anchor point lies outside the frame.
void CheckAnchorPoint(const TextLook& look, const std::string& argument, FrameSize frame);

// Each adds a new overlay of its type under the target's id (content, display time, layout,
// and a style when it has a font of its own); throws ToolError with status 1 when the library
// refuses the overlay or its font.
void AddText(const ListedOverlay& target, const TextRequest& request, const std::string& argument);
void AddClock(const ListedOverlay& target, const ClockRequest& request,
              const std::string& argument);
// Periods without a date fall on the day of now; "now" periods start at now. Without periods a
// notice says that it shows 00:00:00.
void AddCountdown(const ListedOverlay& target, const CountdownRequest& request,
                  const std::string& argument, const KelvoLocalTime& now);

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_TEXT_OVERLAY_BUILDER_H_
