// The registration of every element of the plugin.
#include "elements.h"

namespace kelvo_gst {

// Pairs each element name with its GType and registers the pairs in table order, at a rank that
// keeps autoplugging from choosing them. The first failure ends the loop with false, and the
// elements before it stay registered.
bool RegisterElements(GstPlugin* plugin) {
  const struct {
    const char* name;
    GType type;
  } elements[] = {
      {"kelvotext", gst_kelvo_text_get_type()},
      {"kelvoclock", gst_kelvo_clock_get_type()},
      {"kelvocountdown", gst_kelvo_countdown_get_type()},
      {"kelvomarquee", gst_kelvo_marquee_get_type()},
      {"kelvoimage", gst_kelvo_image_get_type()},
      {"kelvomosaic", gst_kelvo_mosaic_get_type()},
      {"kelvooverlay", gst_kelvo_overlay_get_type()},
  };
  for (const auto& element : elements) {
    if (!gst_element_register(plugin, element.name, GST_RANK_NONE, element.type)) {
      return false;
    }
  }
  return true;
}

}  // namespace kelvo_gst
