// kelvoclock: the local time of the stream (the start time plus the running time).
#include "elements.h"

#include "element_settings.h"
#include "text_look_properties.h"

namespace {

// Keeps the clock's settings directly in the overlay request: property calls edit or read that
// request in place, and Describe hands a copy of it to the base, which builds the overlay from it.
// All three run with the base's settings lock held, so none of them takes a lock. Ids from
// kPropertyLook up belong to the shared text look, so kPropertyLook must stay last in the enum.
enum : guint { kPropertyDate = 1, kPropertyTwelveHour, kPropertyLook };

struct ClockSettings {
  kelvo_overlay::ClockRequest request;

  bool Set(guint id, const GValue* value) {
    if (id == kPropertyDate || id == kPropertyTwelveHour) {
      const std::int32_t flag = id == kPropertyDate ? TIME_SHOW_DATE : TIME_12_HOUR;
      // Changes one bit and keeps the rest, so the date and 12-hour settings can be set in either
      // order.
      request.flags = g_value_get_boolean(value) ? request.flags | flag : request.flags & ~flag;
      return true;
    }
    // The range check comes first because the ids are unsigned: an id below kPropertyLook would
    // wrap to a huge look index. Id 3 becomes index 0.
    return id >= kPropertyLook &&
           kelvo_gst::SetTextLookProperty(request.look, id - kPropertyLook, value);
  }

  bool Get(guint id, GValue* value) const {
    if (id == kPropertyDate || id == kPropertyTwelveHour) {
      const std::int32_t flag = id == kPropertyDate ? TIME_SHOW_DATE : TIME_12_HOUR;
      g_value_set_boolean(value, (request.flags & flag) != 0 ? TRUE : FALSE);
      return true;
    }
    return id >= kPropertyLook &&
           kelvo_gst::GetTextLookProperty(request.look, id - kPropertyLook, value);
  }

  std::string Describe(std::vector<kelvo_overlay::OverlayRequest>& requests) const {
    requests.push_back({"kelvoclock", request});
    return kelvo_gst::CheckTextLook(request.look);
  }
};

void ClassInit(GObjectClass* object_class, GstElementClass* element_class) {
  constexpr auto kFlags = static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS |
                                                   GST_PARAM_MUTABLE_PLAYING);
  g_object_class_install_property(
      object_class, kPropertyDate,
      g_param_spec_boolean("date", "Date", "Show the date before the time", FALSE, kFlags));
  g_object_class_install_property(
      object_class, kPropertyTwelveHour,
      g_param_spec_boolean("twelve-hour", "Twelve hour", "Show the time on the 12-hour clock",
                           FALSE, kFlags));
  kelvo_gst::InstallTextLookProperties(object_class, kPropertyLook);
  kelvo_gst::SetElementDetails(element_class, "Kelvo clock overlay",
                               "Draws the local time of the stream into YUY2 video", true);
}

}  // namespace

// Stands after ClassInit, which the generated class_init calls, and outside the unnamed namespace,
// so that the type function is the one elements.h declares.
KELVO_GST_DEFINE_ELEMENT(GstKelvoClock, gst_kelvo_clock, ClockSettings)
