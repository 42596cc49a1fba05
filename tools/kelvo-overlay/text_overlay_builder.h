// The text, clock and countdown overlays of the command line as configured processors.
#ifndef KELVO_OVERLAY_TEXT_OVERLAY_BUILDER_H_
#define KELVO_OVERLAY_TEXT_OVERLAY_BUILDER_H_

#include <ctime>
#include <memory>
#include <string>

#include <kelvo/kelvo.h>

#include "frame_size.h"
#include "overlay_request.h"

namespace kelvo_overlay {

// Each throws ToolError: status 2 when the anchor point lies outside the frame, 1 when the
// library refuses the overlay or its font.
std::unique_ptr<CKelvoBaseVideoProcessor> BuildText(const TextRequest& request,
                                                    const std::string& argument, FrameSize frame);
std::unique_ptr<CKelvoBaseVideoProcessor> BuildClock(const ClockRequest& request,
                                                     const std::string& argument, FrameSize frame);
// Periods without a date fall on the day of now; "now" periods start at now.
std::unique_ptr<CKelvoBaseVideoProcessor> BuildCountdown(const CountdownRequest& request,
                                                         const std::string& argument,
                                                         FrameSize frame, std::time_t now);

// The local start of a period, relative to now.
KelvoLocalTime PeriodStart(const CountdownPeriod& period, std::time_t now);

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_TEXT_OVERLAY_BUILDER_H_
