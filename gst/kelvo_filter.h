// The base of every Kelvo element: a GstVideoFilter that draws its overlays in place into
// YUY2 frames of even width, or attaches them as composition rectangles, and passes buffers
// through untouched when it has nothing to draw. A subclass describes its overlays as
// requests in the tool's option terms; the base builds them for the frame size and the
// stream's time, and rebuilds them between two frames whenever a setting changes.
#ifndef KELVO_GST_KELVO_FILTER_H_
#define KELVO_GST_KELVO_FILTER_H_

#include <gst/video/gstvideofilter.h>

#include <mutex>
#include <string>
#include <vector>

#include "overlay_request.h"

G_BEGIN_DECLS

#define GST_TYPE_KELVO_FILTER (gst_kelvo_filter_get_type())
G_DECLARE_DERIVABLE_TYPE(GstKelvoFilter, gst_kelvo_filter, GST, KELVO_FILTER, GstVideoFilter)

struct _GstKelvoFilterClass {
  GstVideoFilterClass parent_class;

  // Adds the overlays the element's settings describe, with the settings locked. Returns an
  // error text, or an empty string.
  std::string (*describe)(GstKelvoFilter* filter,
                          std::vector<kelvo_overlay::OverlayRequest>& requests);
};

G_END_DECLS

namespace kelvo_gst {

// The lock a subclass holds while it reads or writes its settings.
std::mutex& SettingsLock(GstKelvoFilter* filter);
// Tells the base, with the settings locked, that a setting changed: the overlays are rebuilt
// before the next frame.
void SettingsChanged(GstKelvoFilter* filter);

// The attach property of the elements that can hand their overlays downstream as composition
// rectangles; its id lies above every element's own.
inline constexpr guint kAttachPropertyId = 1000;
// With the settings locked; the caller reports the change with SettingsChanged.
void SetAttach(GstKelvoFilter* filter, bool attach);
bool Attach(GstKelvoFilter* filter);

// The pad templates and the metadata every element shares; an attachable element also gets the
// attach property and takes frames of any format.
void SetElementDetails(GstElementClass* element_class, const char* long_name,
                       const char* description, bool attachable = false);

}  // namespace kelvo_gst

#endif  // KELVO_GST_KELVO_FILTER_H_
