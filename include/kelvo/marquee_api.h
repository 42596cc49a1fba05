// Scrolling texts over a logo through plain calls: a handle holds an overlay manager whose
// image slot shows the logo "QuenloLogo.bmp" from the library's folder and whose list holds
// the marquees, drawn highest priority first with the logo over them.
#ifndef KELVO_MARQUEE_API_H_
#define KELVO_MARQUEE_API_H_

#include <cstdint>

#include "kelvo/export.h"
#include "kelvo/marquee.h"

extern "C" {
// Makes a manager for frames of width x height with the logo at the top-left corner, shown
// for good, and stores it in *handle. -4 for a null handle pointer, -6 when no manager can be
// made (nothing is stored). A missing logo picture is no error: nothing is drawn for it.
KELVO_API std::int32_t KelvoMarqueeInit(void** handle, std::int32_t width, std::int32_t height);
// Adds a marquee under id with priority 0, shown until it hides itself, or gives the marquee
// under id new content (its motion restarts, its priority stays). -4 for a null handle or
// content or an id that holds another type; the marquee's own result when it refuses content.
KELVO_API std::int32_t KelvoAddMarquee(void* handle, std::int32_t id, MarqueeContent* content);
// Hides the marquee under id at once; the manager removes it in the next frame.
KELVO_API std::int32_t KelvoRemoveMarquee(void* handle, std::int32_t id);
KELVO_API std::int32_t KelvoSetMarqueePriority(void* handle, std::int32_t id,
                                               std::uint32_t priority);
// -4 when the id is not present or priority is null.
KELVO_API std::int32_t KelvoGetMarqueePriority(void* handle, std::int32_t id,
                                               std::uint32_t* priority);
// Draws every marquee and the logo into one YUY2 frame; timestamp and frameDuration in
// 100-nanosecond units (the time of the frame first).
KELVO_API std::int32_t KelvoMarqueeProcess(void* handle, void* data, std::int32_t stride,
                                           std::int64_t timestamp, std::int64_t frameDuration);
// Kelvo's own: sets one of Kelvo's extensions (a code from PARAM_EXTENSION_FIRST to
// PARAM_EXTENSION_LAST, with its record) on the manager, which hands it to the logo and every
// marquee, present and future. The manager's result; -4 for a null handle or another code.
KELVO_API std::int32_t KelvoMarqueeSetExtension(void* handle, std::uint32_t code, void* record);
// Destroys the manager with the logo and every marquee; a null handle does nothing. 0.
KELVO_API std::int32_t KelvoMarqueeUninit(void* handle);
}

#endif  // KELVO_MARQUEE_API_H_
