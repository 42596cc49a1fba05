// kelvomarquee: a text scrolling through a clipping rectangle, moved by the buffers'
// timestamps and durations.
#include "elements.h"

#include <cmath>

#include "element_settings.h"
#include "marquee_options.h"
#include "option_items.h"
#include "text_look_properties.h"

namespace {

// The ids start at 1 because GObject reserves 0. Set, Get and ClassInit each name them one by one,
// so a new property needs an entry in all three.
enum : guint {
  kPropertyText = 1,
  kPropertyDirection,
  kPropertySpeed,
  kPropertyScrollTime,
  kPropertyDelay,
  kPropertyColor,
  kPropertyTransparency,
  kPropertyOutlineColor,
  kPropertyOutlineWidth,
  kPropertyBoxColor,
  kPropertyBoxTransparency,
  kPropertyClipLeft,
  kPropertyClipTop,
  kPropertyClipRight,
  kPropertyClipBottom,
  kPropertyFont,
  kPropertyHeight,
};

// The upper bound of the speed property, in pixels per frame; Set stores it as 100000 hundredths,
// well inside an int32.
constexpr double kFastestPixels = 1000.0;

// Registers the enum type on the first call and returns the same type from then on. A type name
// can be registered only once in a process, so g_once_init_enter lets one thread do it while
// others wait for g_once_init_leave.
GType DirectionType() {
  static GType type = 0;
  if (g_once_init_enter(&type)) {
    // GObject keeps a pointer to this table instead of copying it, so it has to be static. The
    // entry with null names ends it, and the third field of each entry is the nick by which a
    // pipeline description can name the value.
    static const GEnumValue kValues[] = {
        {static_cast<gint>(SCROLL_LEFT), "Right to left", "left"},
        {static_cast<gint>(SCROLL_RIGHT), "Left to right", "right"},
        {static_cast<gint>(SCROLL_UP), "Bottom to top", "up"},
        {static_cast<gint>(SCROLL_DOWN), "Top to bottom", "down"},
        {0, nullptr, nullptr},
    };
    g_once_init_leave(&type, g_enum_register_static("GstKelvoScrollDirection", kValues));
  }
  return type;
}

// 0x00RRGGBB from 0xAARRGGBB, and back, opaque.
std::uint32_t RgbOfArgb(guint argb) { return argb & 0xFFFFFFu; }
// Only the low 24 bits of a text or outline colour are stored, so one set as 0x80FF8000 is read
// back as 0xFFFF8000.
guint ArgbOfRgb(std::uint32_t rgb) { return 0xFF000000u | rgb; }

// Keeps most settings in the request itself. Text and font stay apart as the UTF-8 strings the
// user gave, so that Get returns them unchanged and Describe converts them afresh each time. The
// box colour and the clip stay apart because the request holds them only when they are in use. The
// caller holds SettingsLock around the methods, as they take no lock.
struct MarqueeSettings {
  std::string text;
  std::string font;
  // Starts from the request's own defaults and replaces only the speed: 200 hundredths, which is
  // 2.0 pixels per frame.
  kelvo_overlay::MarqueeRequest request = [] {
    kelvo_overlay::MarqueeRequest defaults;
    defaults.speed = 200;
    return defaults;
  }();
  kelvo_overlay::MarqueeClip clip;  // all 0: the whole frame
  // Kept with its alpha, unlike the other colours, since the alpha decides whether there is a box
  // and Get has to return it.
  guint box_color = 0;              // alpha 0: no box

  bool Set(guint id, const GValue* value) {
    switch (id) {
      case kPropertyText:
      case kPropertyFont: {
        // NULL is a legal value of a string property but not of a std::string, so it is stored as
        // an empty string: no text to draw, or the default face.
        const gchar* given = g_value_get_string(value);
        (id == kPropertyText ? text : font) = given != nullptr ? given : "";
        return true;
      }
      case kPropertyDirection:
        request.direction = static_cast<std::uint32_t>(g_value_get_enum(value));
        return true;
      case kPropertySpeed:
        // Speed is stored in hundredths of a pixel. It is rounded because 0.29 * 100 is slightly
        // less than 29 in floating point and a plain cast would store 28.
        request.speed = static_cast<std::int32_t>(std::lround(g_value_get_double(value) * 100));
        return true;
      case kPropertyScrollTime:
        request.scroll_time = g_value_get_uint(value);
        return true;
      case kPropertyDelay:
        request.delay = g_value_get_uint(value);
        return true;
      case kPropertyColor:
        request.color = RgbOfArgb(g_value_get_uint(value));
        return true;
      case kPropertyTransparency:
        request.transparency = g_value_get_int(value);
        return true;
      case kPropertyOutlineColor:
        request.outline_color = RgbOfArgb(g_value_get_uint(value));
        return true;
      case kPropertyOutlineWidth:
        request.outline_width = g_value_get_int(value);
        return true;
      case kPropertyBoxColor:
        box_color = g_value_get_uint(value);
        return true;
      case kPropertyBoxTransparency:
        request.box_transparency = g_value_get_int(value);
        return true;
      case kPropertyClipLeft:
        clip.left = g_value_get_int(value);
        return true;
      case kPropertyClipTop:
        clip.top = g_value_get_int(value);
        return true;
      case kPropertyClipRight:
        clip.right = g_value_get_int(value);
        return true;
      case kPropertyClipBottom:
        clip.bottom = g_value_get_int(value);
        return true;
      case kPropertyHeight:
        request.font_height = g_value_get_int(value);
        return true;
      default:
        return false;
    }
  }

  bool Get(guint id, GValue* value) const {
    switch (id) {
      case kPropertyText:
      case kPropertyFont:
        g_value_set_string(value, (id == kPropertyText ? text : font).c_str());
        return true;
      case kPropertyDirection:
        g_value_set_enum(value, static_cast<gint>(request.direction));
        return true;
      case kPropertySpeed:
        // Turns the hundredths back into pixels, so the default of 200 reads as 2.0.
        g_value_set_double(value, request.speed / 100.0);
        return true;
      case kPropertyScrollTime:
        g_value_set_uint(value, request.scroll_time);
        return true;
      case kPropertyDelay:
        g_value_set_uint(value, request.delay);
        return true;
      case kPropertyColor:
        g_value_set_uint(value, ArgbOfRgb(request.color));
        return true;
      case kPropertyTransparency:
        g_value_set_int(value, request.transparency);
        return true;
      case kPropertyOutlineColor:
        g_value_set_uint(value, ArgbOfRgb(request.outline_color));
        return true;
      case kPropertyOutlineWidth:
        g_value_set_int(value, request.outline_width);
        return true;
      case kPropertyBoxColor:
        g_value_set_uint(value, box_color);
        return true;
      case kPropertyBoxTransparency:
        g_value_set_int(value, request.box_transparency);
        return true;
      case kPropertyClipLeft:
        g_value_set_int(value, clip.left);
        return true;
      case kPropertyClipTop:
        g_value_set_int(value, clip.top);
        return true;
      case kPropertyClipRight:
        g_value_set_int(value, clip.right);
        return true;
      case kPropertyClipBottom:
        g_value_set_int(value, clip.bottom);
        return true;
      case kPropertyHeight:
        g_value_set_int(value, request.font_height);
        return true;
      default:
        return false;
    }
  }

  // Builds a complete request from the settings without changing them. Once there is a text, a
  // request is added even if an error is returned, so a caller has to look at the error before it
  // uses the list.
  std::string Describe(std::vector<kelvo_overlay::OverlayRequest>& requests) const {
    if (text.empty()) {
      return {};
    }
    // Works on a copy, because the converted text, the face, the box and the clip belong to this
    // description only; the settings keep what the user set.
    kelvo_overlay::MarqueeRequest described = request;
    std::string error =
        kelvo_gst::ReadText(text, kelvo_overlay::kLongestMarqueeText, "text", described.text);
    // The font is read only if the text was accepted, so the first error is the one reported. An
    // empty font skips the check and leaves the request's own face in place.
    if (error.empty() && !font.empty()) {
      error = kelvo_overlay::ReadFontFace(kelvo_overlay::Item{"font", font}, described.font_face);
    }
    // Any alpha except 0 asks for a box, but how far the video shows through comes from
    // box-transparency. So 0x80FF0000 and 0xFFFF0000 both give the box colour 0xFF0000, and
    // 0x00FF0000 gives no box.
    if (box_color >> 24 != 0) {
      described.box = RgbOfArgb(box_color);
    }
    // One edge other than 0 is enough to set the clip. With clip-left at 100 and the rest at 0,
    // the clip goes out as 100, 0, 0, 0, and its zero right and bottom stand for the frame's
    // edges.
    if (clip != kelvo_overlay::MarqueeClip{}) {
      described.clip = clip;
    }
    requests.push_back({"kelvomarquee", described});
    return error;
  }
};

void ClassInit(GObjectClass* object_class, GstElementClass* element_class) {
  constexpr auto kFlags = static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS |
                                                   GST_PARAM_MUTABLE_PLAYING);
  // The registered defaults are read from a fresh settings object, so they cannot drift from what
  // a new element holds. GObject does not write them into the settings itself, as none of these is
  // a construct property.
  const MarqueeSettings defaults;
  const kelvo_overlay::MarqueeRequest& request = defaults.request;
  // The largest value of a clip edge. GObject checks the range before a value is set: an edge
  // below 0 or above this is refused with a warning and never reaches Set.
  constexpr gint kFar = 65535;
  g_object_class_install_property(
      object_class, kPropertyText,
      g_param_spec_string("text", "Text", "The text that scrolls (UTF-8); empty: nothing is drawn",
                          "", kFlags));
  g_object_class_install_property(
      object_class, kPropertyDirection,
      g_param_spec_enum("direction", "Direction", "The way the text moves", DirectionType(),
                        static_cast<gint>(request.direction), kFlags));
  // The lower bound is 0.01 and not 0, so the smallest speed still rounds to 1 hundredth and a
  // text moved by speed never stands still.
  g_object_class_install_property(
      object_class, kPropertySpeed,
      g_param_spec_double("speed", "Speed", "Pixels per frame (0.01 steps), when scroll-time is 0",
                          0.01, kFastestPixels, request.speed / 100.0, kFlags));
  g_object_class_install_property(
      object_class, kPropertyScrollTime,
      g_param_spec_uint("scroll-time", "Scroll time",
                        "Milliseconds for the whole way; 0: moved by speed, for good", 0,
                        G_MAXUINT32, request.scroll_time, kFlags));
  g_object_class_install_property(
      object_class, kPropertyDelay,
      g_param_spec_uint("delay", "Delay", "Milliseconds before the text shows and moves", 0,
                        G_MAXUINT32, request.delay, kFlags));
  // The default goes through ArgbOfRgb because Get reports the colour that way; registered without
  // the alpha, it would differ from the value read from a new element.
  g_object_class_install_property(
      object_class, kPropertyColor,
      g_param_spec_uint("color", "Color", "Colour of the text as 0xAARRGGBB (alpha not read)", 0,
                        G_MAXUINT32, ArgbOfRgb(request.color), kFlags));
  g_object_class_install_property(
      object_class, kPropertyTransparency,
      g_param_spec_int("transparency", "Transparency",
                       "Percent of the video that shows through the text", 0, 100,
                       request.transparency, kFlags));
  g_object_class_install_property(
      object_class, kPropertyOutlineColor,
      g_param_spec_uint("outline-color", "Outline color",
                        "Colour of the outline as 0xAARRGGBB (alpha not read)", 0, G_MAXUINT32,
                        ArgbOfRgb(request.outline_color), kFlags));
  g_object_class_install_property(
      object_class, kPropertyOutlineWidth,
      g_param_spec_int("outline-width", "Outline width", "Outline width in pixels; 0: none", 0,
                       kelvo_overlay::kWidestOutline, request.outline_width, kFlags));
  g_object_class_install_property(
      object_class, kPropertyBoxColor,
      g_param_spec_uint("box-color", "Box color",
                        "Colour of the box behind the text as 0xAARRGGBB; alpha 0: no box", 0,
                        G_MAXUINT32, defaults.box_color, kFlags));
  g_object_class_install_property(
      object_class, kPropertyBoxTransparency,
      g_param_spec_int("box-transparency", "Box transparency",
                       "Percent of the video that shows through the box", 0, 100,
                       request.box_transparency, kFlags));
  // The four edges differ only in their id and texts, so one loop registers them from this table,
  // all with the range 0 to kFar and the default 0, which matches a clip that is not set.
  const struct {
    guint id;
    const char* name;
    const char* nick;
    const char* blurb;
  } clips[] = {
      {kPropertyClipLeft, "clip-left", "Clip left", "Left column of the clipping rectangle"},
      {kPropertyClipTop, "clip-top", "Clip top", "Top row of the clipping rectangle"},
      {kPropertyClipRight, "clip-right", "Clip right",
       "Right column (inclusive) of the clipping rectangle; 0: the frame's edge"},
      {kPropertyClipBottom, "clip-bottom", "Clip bottom",
       "Bottom row (inclusive) of the clipping rectangle; 0: the frame's edge"},
  };
  for (const auto& clip : clips) {
    // Without G_PARAM_STATIC_STRINGS, GObject keeps copies of the nick and the blurb and does not
    // rely on the table's pointers after this function returns.
    g_object_class_install_property(
        object_class, clip.id,
        g_param_spec_int(clip.name, clip.nick, clip.blurb, 0, kFar, 0,
                         static_cast<GParamFlags>(G_PARAM_READWRITE | GST_PARAM_MUTABLE_PLAYING)));
  }
  g_object_class_install_property(
      object_class, kPropertyFont,
      g_param_spec_string("font", "Font", "Face name of the font; empty: the default face", "",
                          kFlags));
  // The range begins at 1, so a height of 0 cannot be set; the default is the request's own font
  // height.
  g_object_class_install_property(
      object_class, kPropertyHeight,
      g_param_spec_int("height", "Height", "Character height of the font in pixels", 1,
                       static_cast<gint>(kelvo_overlay::kTallestFont), request.font_height,
                       kFlags));
  kelvo_gst::SetElementDetails(element_class, "Kelvo marquee overlay",
                               "Scrolls a text through a rectangle of YUY2 video");
}

}  // namespace

KELVO_GST_DEFINE_ELEMENT(GstKelvoMarquee, gst_kelvo_marquee, MarqueeSettings)
