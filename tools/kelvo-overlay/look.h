// The look of a run's overlays: with --look quality (the default) every extension of the
// library that improves the picture is on, with --look exact the library draws as its
// specification says, byte for byte.
#ifndef KELVO_OVERLAY_LOOK_H_
#define KELVO_OVERLAY_LOOK_H_

#include <cstdint>
#include <vector>

#include <kelvo/kelvo.h>

#include "options.h"
#include "video_format.h"

namespace kelvo_overlay {

// One extension as the manager and the marquee calls take it: a code and its record.
struct ExtensionSetting {
  std::uint32_t code = 0;
  std::vector<unsigned char> record;
};

// The colour space of the YUY2 frames the overlays draw into: the stream's matrix (BT.601
// below 720 rows and BT.709 from 720 up where it names none), limited range unless the frames
// are full-range YUY2 handed through unconverted.
KelvoColorSpace ColorSpaceOfFrames(const VideoFormat& format);

// The extensions every overlay of the run gets, in order.
std::vector<ExtensionSetting> LookExtensions(Look look, const VideoFormat& format);

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_LOOK_H_
