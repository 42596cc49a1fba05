// The element types of the plugin, each defined in a file of its own.
#ifndef KELVO_GST_ELEMENTS_H_
#define KELVO_GST_ELEMENTS_H_

#include <gst/gst.h>

G_BEGIN_DECLS

GType gst_kelvo_text_get_type();
GType gst_kelvo_clock_get_type();
GType gst_kelvo_countdown_get_type();
GType gst_kelvo_marquee_get_type();
GType gst_kelvo_image_get_type();
GType gst_kelvo_mosaic_get_type();
GType gst_kelvo_overlay_get_type();

G_END_DECLS

namespace kelvo_gst {

// Registers every element with the plugin (null: in the program itself); false when one fails.
bool RegisterElements(GstPlugin* plugin);

}  // namespace kelvo_gst

#endif  // KELVO_GST_ELEMENTS_H_
