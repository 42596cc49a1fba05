// The library's records that an overlay request turns into, for frames of a given size: what
// every host of the option syntax hands the library the same way.
#ifndef KELVO_OVERLAY_REQUEST_RECORDS_H_
#define KELVO_OVERLAY_REQUEST_RECORDS_H_

#include <kelvo/kelvo.h>

#include "frame_size.h"
#include "overlay_request.h"

namespace kelvo_overlay {

// The MarqueeContent of a request for frames of the given size: the clipping rectangle and
// the start position filled in where the request leaves them, text and font not set.
MarqueeContent MarqueeLayout(const MarqueeRequest& request, FrameSize frame);

// The local start of a countdown period, relative to now: a "now" period starts at now, one
// without a date on the day of now.
KelvoLocalTime PeriodStart(const CountdownPeriod& period, const KelvoLocalTime& now);

// The picture's placement, transparency, crop and size.
ImageStyle ImageStyleOf(const ImageRequest& image);

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_REQUEST_RECORDS_H_
