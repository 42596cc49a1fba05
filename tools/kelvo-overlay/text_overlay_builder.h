// The text, clock and countdown overlays of the command line as configured processors.
#ifndef KELVO_OVERLAY_TEXT_OVERLAY_BUILDER_H_
#define KELVO_OVERLAY_TEXT_OVERLAY_BUILDER_H_

#include <memory>
#include <string>

#include <kelvo/kelvo.h>

#include "frame_size.h"
#include "overlay_request.h"

namespace kelvo_overlay {

// Throws ToolError with status 2 when the anchor point lies outside the frame.
void CheckAnchorPoint(const TextLook& look, const std::string& argument, FrameSize frame);

// Each configures a new processor of its type (sized, content, layout or style, display
// time); throws ToolError with status 1 when the library refuses the overlay or its font.
void ConfigureText(CKelvoBaseVideoProcessor& processor, const TextRequest& request,
                   const std::string& argument, FrameSize frame);
void ConfigureClock(CKelvoBaseVideoProcessor& processor, const ClockRequest& request,
                    const std::string& argument, FrameSize frame);
// Periods without a date fall on the day of now; "now" periods start at now.
void ConfigureCountdown(CKelvoBaseVideoProcessor& processor, const CountdownRequest& request,
                        const std::string& argument, FrameSize frame, const KelvoLocalTime& now);

// The local start of a period, relative to now.
KelvoLocalTime PeriodStart(const CountdownPeriod& period, const KelvoLocalTime& now);

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_TEXT_OVERLAY_BUILDER_H_
