// The kelvo plugin: one element per overlay.
#include <gst/gst.h>

#include "elements.h"

namespace {

gboolean PluginInit(GstPlugin* plugin) {
  struct Element {
    const char* name;
    GType type;
  };
  const Element elements[] = {
      {"kelvotext", gst_kelvo_text_get_type()},
      {"kelvoclock", gst_kelvo_clock_get_type()},
      {"kelvocountdown", gst_kelvo_countdown_get_type()},
      {"kelvomarquee", gst_kelvo_marquee_get_type()},
      {"kelvoimage", gst_kelvo_image_get_type()},
      {"kelvomosaic", gst_kelvo_mosaic_get_type()},
      {"kelvooverlay", gst_kelvo_overlay_get_type()},
  };
  for (const Element& element : elements) {
    if (!gst_element_register(plugin, element.name, GST_RANK_NONE, element.type)) {
      return FALSE;
    }
  }
  return TRUE;
}

}  // namespace

#define PACKAGE "kelvo"
GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, kelvo,
                  "Kelvo's overlays: text, clock, countdown, marquee, picture and mosaic",
                  PluginInit, KELVO_GST_VERSION, "Proprietary", "Kelvo", "Kelvo")
