// kelvotext: a line of static text.
#include "elements.h"

#include "element_settings.h"
#include "text_look_properties.h"
#include "text_options.h"

namespace {

// kPropertyLook is the first id of a block that the shared text look properties take up, so it has
// to stay last; a further property of this element goes before it.
enum : guint { kPropertyText = 1, kPropertyLook };

struct TextSettings {
  std::string text;
  kelvo_overlay::TextLook look;

  // Ids from kPropertyLook on are passed as offsets into the look: 2 becomes 0 and 3 becomes 1.
  // The comparison must come first, because the ids are unsigned and a smaller one would wrap
  // round to a huge offset.
  bool Set(guint id, const GValue* value) {
    if (id == kPropertyText) {
      const gchar* given = g_value_get_string(value);
      text = given != nullptr ? given : "";
      return true;
    }
    return id >= kPropertyLook && kelvo_gst::SetTextLookProperty(look, id - kPropertyLook, value);
  }

  bool Get(guint id, GValue* value) const {
    if (id == kPropertyText) {
      g_value_set_string(value, text.c_str());
      return true;
    }
    return id >= kPropertyLook && kelvo_gst::GetTextLookProperty(look, id - kPropertyLook, value);
  }

  std::string Describe(std::vector<kelvo_overlay::OverlayRequest>& requests) const {
    if (text.empty()) {
      return {};
    }
    kelvo_overlay::TextRequest request;
    request.look = look;
    // Converts and checks the text first and looks at the look only if that went well, so one
    // error is reported at a time. The request is added in either case, so the error has to be
    // checked before the list is used.
    std::string error =
        kelvo_gst::ReadText(text, kelvo_overlay::kLongestText, "text", request.text);
    if (error.empty()) {
      error = kelvo_gst::CheckTextLook(look);
    }
    requests.push_back({"kelvotext", request});
    return error;
  }
};

void ClassInit(GObjectClass* object_class, GstElementClass* element_class) {
  g_object_class_install_property(
      object_class, kPropertyText,
      g_param_spec_string("text", "Text", "The text to show (UTF-8); empty: nothing is drawn", "",
                          static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS |
                                                   GST_PARAM_MUTABLE_PLAYING)));
  // The first id given here has to be the one Set and Get subtract, or the offsets would select
  // the wrong look property.
  kelvo_gst::InstallTextLookProperties(object_class, kPropertyLook);
  kelvo_gst::SetElementDetails(element_class, "Kelvo text overlay",
                               "Draws a line of text into YUY2 video");
}

}  // namespace

KELVO_GST_DEFINE_ELEMENT(GstKelvoText, gst_kelvo_text, TextSettings)
