// The mixing functions: secondary video streams mixed into a main YUY2 frame by plain calls.
// Stream 0 is the main frame; streams 1 and up are placed, scaled and blended into it.
#ifndef KELVO_VIDEO_MIX_H_
#define KELVO_VIDEO_MIX_H_

#include <cstdint>

#include "kelvo/export.h"
#include "kelvo/video_records.h"

extern "C" {

// Creates a mixer for count streams (at least 1), streams[0] being the main frame, and writes
// its handle to *handle. 0; -4 for a null pointer or a count of 0; -6 when memory runs out;
// -7 when a stream's placement is refused (the handle is then not written).
KELVO_API std::int32_t KelvoMixVideoInit(void** handle, const MixStreamDesc* streams,
                                         std::uint32_t count);
// Pushes frames[i - 1] into stream i for every stream from 1 on and draws them all into the
// main frame at frame. 0, or -4 when handle, frame or frames is null.
KELVO_API std::int32_t KelvoMixVideo(void* handle, void* frame, void* const* frames);
// Kelvo's own: sets one of Kelvo's extensions (a code from PARAM_EXTENSION_FIRST to
// PARAM_EXTENSION_LAST, with its record) on the mixer. The mixer's result (1 for an extension
// it does not take); -4 for a null handle or another code.
KELVO_API std::int32_t KelvoMixSetExtension(void* handle, std::uint32_t code, void* record);
// Destroys a mixer made by KelvoMixVideoInit; a null handle does nothing. Always 0.
KELVO_API std::int32_t KelvoMixVideoUninit(void* handle);

}  // extern "C"

#endif  // KELVO_VIDEO_MIX_H_
