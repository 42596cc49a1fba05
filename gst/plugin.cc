// The kelvo plugin: one element per overlay.
#include "elements.h"

namespace {

gboolean PluginInit(GstPlugin* plugin) {
  return kelvo_gst::RegisterElements(plugin) ? TRUE : FALSE;
}

}  // namespace

// GST_PLUGIN_DEFINE puts PACKAGE into the plugin's description as its source module, so it must be
// defined here or the macro will not compile.
#define PACKAGE "kelvo"
GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, kelvo,
                  "Kelvo's overlays: text, clock, countdown, marquee, picture and mosaic",
                  PluginInit, KELVO_GST_VERSION, "Proprietary", "Kelvo", "Kelvo")
