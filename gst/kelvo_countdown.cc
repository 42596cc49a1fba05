// kelvocountdown: the time left in a schedule of periods, under a clock line.
#include "elements.h"

#include "element_settings.h"
#include "text_look_properties.h"
#include "text_options.h"

namespace {

// Holds the schedule as the text the user gave, and the other countdown settings in a ready
// overlay request. A property set only stores values; Describe turns the text into periods each
// time the base asks, which happens after every change and again when the overlays are rebuilt. A
// schedule that does not parse is therefore accepted by the set and reported as an element error
// at the next frame. The base holds the settings lock around all of these calls.
enum : guint {
  kPropertyPeriods = 1,
  kPropertyShowClock,
  kPropertyLineAlignment,
  kPropertyDate,
  kPropertyTwelveHour,
  kPropertyLook,
};

struct CountdownSettings {
  // Kept unparsed so that reading the property gives back exactly what was set, even when it does
  // not parse.
  std::string periods;
  kelvo_overlay::CountdownRequest request;

  bool Set(guint id, const GValue* value) {
    switch (id) {
      case kPropertyPeriods: {
        const gchar* given = g_value_get_string(value);
        // A null string property counts as an empty schedule, since std::string cannot be built
        // from null.
        periods = given != nullptr ? given : "";
        return true;
      }
      case kPropertyShowClock:
        request.show_clock = g_value_get_boolean(value) != FALSE;
        return true;
      case kPropertyLineAlignment:
        request.line_anchor = kelvo_gst::AnchorOfAlignment(g_value_get_enum(value));
        return true;
      case kPropertyDate:
      case kPropertyTwelveHour: {
        const std::int32_t flag = id == kPropertyDate ? TIME_SHOW_DATE : TIME_12_HOUR;
        request.flags = g_value_get_boolean(value) ? request.flags | flag : request.flags & ~flag;
        return true;
      }
      default:
        // Look properties are numbered from kPropertyLook, so id 6 is look index 0; the check
        // keeps a smaller id from wrapping in the unsigned subtraction.
        return id >= kPropertyLook &&
               kelvo_gst::SetTextLookProperty(request.look, id - kPropertyLook, value);
    }
  }

  bool Get(guint id, GValue* value) const {
    switch (id) {
      case kPropertyPeriods:
        g_value_set_string(value, periods.c_str());
        return true;
      case kPropertyShowClock:
        g_value_set_boolean(value, request.show_clock ? TRUE : FALSE);
        return true;
      case kPropertyLineAlignment:
        g_value_set_enum(value, kelvo_gst::AlignmentOfAnchor(request.line_anchor));
        return true;
      case kPropertyDate:
      case kPropertyTwelveHour: {
        const std::int32_t flag = id == kPropertyDate ? TIME_SHOW_DATE : TIME_12_HOUR;
        g_value_set_boolean(value, (request.flags & flag) != 0 ? TRUE : FALSE);
        return true;
      }
      default:
        return id >= kPropertyLook &&
               kelvo_gst::GetTextLookProperty(request.look, id - kPropertyLook, value);
    }
  }

  // The periods read as the tool reads period= items, one per comma-separated entry.
  std::string Describe(std::vector<kelvo_overlay::OverlayRequest>& requests) const {
    // Works on a copy: the stored request never receives the parsed periods, so the text stays
    // their only source.
    kelvo_overlay::CountdownRequest described = request;
    std::string error = kelvo_gst::CheckTextLook(request.look);
    // An empty schedule skips the parser and is no error; the request still goes out with the
    // periods it was created with.
    if (error.empty() && !periods.empty()) {
      std::string items;
      // The bound includes periods.size() so that an empty entry after a trailing comma still
      // reaches the parser instead of being dropped. For "now+90,18:00:00+3600" the entries start
      // at 0 and 7; the second ends at 20, start becomes 21 and the loop stops.
      for (std::size_t start = 0; start <= periods.size();) {
        const std::size_t comma = periods.find(',', start);
        const std::size_t end = comma == std::string::npos ? periods.size() : comma;
        // Only the first entry finds items empty, so the others get a leading comma: the example
        // becomes "period=now+90,period=18:00:00+3600".
        items += (items.empty() ? "period=" : ",period=") + periods.substr(start, end - start);
        start = end + 1;
      }
      // Parsed into a request of its own, from which only the periods are taken, so the parser's
      // defaults cannot overwrite the look, flags or alignment set through properties.
      kelvo_overlay::CountdownRequest parsed;
      error = kelvo_overlay::ParseCountdownRequest(items, parsed);
      described.periods = parsed.periods;
    }
    requests.push_back({"kelvocountdown", described});
    return error.empty() ? error : "periods: " + error;
  }
};

void ClassInit(GObjectClass* object_class, GstElementClass* element_class) {
  constexpr auto kFlags = static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS |
                                                   GST_PARAM_MUTABLE_PLAYING);
  g_object_class_install_property(
      object_class, kPropertyPeriods,
      g_param_spec_string(
          "periods", "Periods",
          "The schedule: comma-separated START+SECONDS, START now, HH:MM:SS (today) or "
          "YYYY-MM-DDTHH:MM:SS, local time; e.g. \"now+90,18:00:00+3600\"",
          "", kFlags));
  g_object_class_install_property(
      object_class, kPropertyShowClock,
      g_param_spec_boolean("show-clock", "Show clock", "Show the clock line above the countdown",
                           TRUE, kFlags));
  g_object_class_install_property(object_class, kPropertyLineAlignment,
                                  g_param_spec_enum("line-alignment", "Line alignment",
                                                    "Where the countdown lies under the clock line",
                                                    kelvo_gst::AlignmentType(), 0, kFlags));
  g_object_class_install_property(
      object_class, kPropertyDate,
      g_param_spec_boolean("date", "Date", "Show the date on the clock line", FALSE, kFlags));
  g_object_class_install_property(
      object_class, kPropertyTwelveHour,
      g_param_spec_boolean("twelve-hour", "Twelve hour", "Show the clock line on the 12-hour clock",
                           FALSE, kFlags));
  // The base id given here must be the one Set and Get subtract, or look properties would reach
  // the wrong fields.
  kelvo_gst::InstallTextLookProperties(object_class, kPropertyLook);
  kelvo_gst::SetElementDetails(element_class, "Kelvo countdown overlay",
                               "Draws the time left in a schedule of periods into YUY2 video",
                               true);
}

}  // namespace

KELVO_GST_DEFINE_ELEMENT(GstKelvoCountdown, gst_kelvo_countdown, CountdownSettings)
