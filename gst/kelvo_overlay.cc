// kelvooverlay: any list of overlays in the tool's option syntax, through one overlay manager.
#include "elements.h"

#include "element_settings.h"
#include "overlay_options.h"

namespace {

enum : guint { kPropertyOverlays = 1 };

// Keeps the list as the text the user gave. Set does not check it, so a mistake in the syntax
// shows up only when Describe splits and parses the list.
struct OverlaySettings {
  std::string overlays;

  bool Set(guint id, const GValue* value) {
    if (id != kPropertyOverlays) {
      return false;
    }
    // NULL is stored as an empty list, since a std::string cannot be assigned a null pointer.
    const gchar* given = g_value_get_string(value);
    overlays = given != nullptr ? given : "";
    return true;
  }

  bool Get(guint id, GValue* value) const {
    if (id != kPropertyOverlays) {
      return false;
    }
    g_value_set_string(value, overlays.c_str());
    return true;
  }

  // The words of the list split as a shell splits them (quotes keep spaces and commas).
  std::string Describe(std::vector<kelvo_overlay::OverlayRequest>& requests) const {
    // g_shell_parse_argv reports a text without words as an error, so a blank list is caught first
    // and simply draws nothing.
    if (overlays.find_first_not_of(" \t\n") == std::string::npos) {
      return {};
    }
    gchar** argv = nullptr;
    GError* error = nullptr;
    // Splits only; variables and wildcards are not expanded. The example in the property's
    // description gives four words: --clock, x=16,y=16, --mosaic and 0,0,99,99,3.
    if (!g_shell_parse_argv(overlays.c_str(), nullptr, &argv, &error)) {
      // The message is copied into the string before g_error_free releases it; on failure no word
      // array is returned, so there is none to free.
      std::string message = std::string("overlays: ") + error->message;
      g_error_free(error);
      return message;
    }
    // The words are copied so that the array from GLib can be freed before parsing, whatever the
    // parser returns.
    std::vector<std::string> words;
    for (gchar** word = argv; *word != nullptr; ++word) {
      words.emplace_back(*word);
    }
    g_strfreev(argv);
    return kelvo_overlay::ParseOverlayList(words, requests);
  }
};

void ClassInit(GObjectClass* object_class, GstElementClass* element_class) {
  g_object_class_install_property(
      object_class, kPropertyOverlays,
      g_param_spec_string(
          "overlays", "Overlays",
          "Overlays as kelvo-overlay takes them, drawn in order: --text, --clock, --countdown, "
          "--marquee, --mosaic and --image, e.g. \"--clock x=16,y=16 --mosaic 0,0,99,99,3\"",
          "",
          static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS |
                                   GST_PARAM_MUTABLE_PLAYING)));
  kelvo_gst::SetElementDetails(element_class, "Kelvo overlays",
                               "Draws a list of Kelvo overlays into YUY2 video");
}

}  // namespace

KELVO_GST_DEFINE_ELEMENT(GstKelvoOverlay, gst_kelvo_overlay, OverlaySettings)
