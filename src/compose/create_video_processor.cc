// CreateVideoProcessor: maps a type code to a new processor object. The composition root: the
// one file that includes every overlay class, so that no lower layer needs to.
#include <new>

#include "compose/overlay_manager.h"
#include "kelvo/codes.h"
#include "kelvo/processor.h"
#include "picture/drawing_overlay.h"
#include "picture/image_overlay.h"
#include "text/clock_overlay.h"
#include "text/countdown_overlay.h"
#include "text/marquee_overlay.h"
#include "text/text_overlay.h"
#include "video/mosaic_overlay.h"
#include "video/single_video_overlay.h"
#include "video/video_mixer.h"

// Only reads the code behind the pointer. The object comes from plain new and nothing here keeps a
// reference to it. Null comes back for a null pointer, an unknown code or failed allocation, and
// the caller cannot tell these apart.
extern "C" KELVO_API CKelvoBaseVideoProcessor* CreateVideoProcessor(std::int32_t* type) {
  if (type == nullptr) {
    return nullptr;
  }
  switch (*type) {
    // A type with a _LONG code gets the same class from either code, and the object is not told
    // which one was used.
    case TYPE_MOSAIC:
    case TYPE_MOSAIC_LONG:
      return new (std::nothrow) kelvo::CKelvoOverlayMosaic();
    case TYPE_IMAGE:
    case TYPE_IMAGE_LONG:
      return new (std::nothrow) kelvo::CKelvoOverlayImage();
    case TYPE_DC:
    case TYPE_DC_LONG:
      return new (std::nothrow) kelvo::CKelvoOverlayDC();
    case TYPE_MARQUEE:
      return new (std::nothrow) kelvo::CKelvoOverlayMarquee();
    case TYPE_MANAGER:
      return new (std::nothrow) kelvo::CKelvoOverlayManager();
    case TYPE_SINGLE_VIDEO:
      return new (std::nothrow) kelvo::CKelvoOverlaySingleVideo();
    case TYPE_VIDEO_MIXER:
      return new (std::nothrow) kelvo::CKelvoOverlayVideo();
    case TYPE_TEXT:
    case TYPE_TEXT_LONG:
      return new (std::nothrow) kelvo::text::CKelvoOverlayText();
    case TYPE_TIME:
    case TYPE_TIME_LONG:
      return new (std::nothrow) kelvo::text::CKelvoOverlayTime();
    case TYPE_COUNTDOWN:
    case TYPE_COUNTDOWN_LONG:
      return new (std::nothrow) kelvo::text::CKelvoOverlayCountDown();
    // A new type needs its own case above and its class's header included; until then its code
    // ends here and yields null.
    default:
      return nullptr;
  }
}
