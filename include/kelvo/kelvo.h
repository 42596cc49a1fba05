// Kelvo: overlays drawn into live YUY2 video. The one header a host includes.
#ifndef KELVO_KELVO_H_
#define KELVO_KELVO_H_

#include "kelvo/codes.h"
#include "kelvo/color_space.h"
#include "kelvo/drawing_context.h"
#include "kelvo/export.h"
#include "kelvo/font.h"
#include "kelvo/lock_object.h"
#include "kelvo/marquee.h"
#include "kelvo/marquee_api.h"
#include "kelvo/overlay_manager.h"
#include "kelvo/picture_records.h"
#include "kelvo/processor.h"
#include "kelvo/records.h"
#include "kelvo/surface.h"
#include "kelvo/text_quality.h"
#include "kelvo/text_records.h"
#include "kelvo/time_source.h"
#include "kelvo/video_mix.h"
#include "kelvo/video_records.h"
#include "kelvo/wide_char.h"

#endif  // KELVO_KELVO_H_
