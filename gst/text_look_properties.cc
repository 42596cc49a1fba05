/*
 * Carries a text overlay's look between GObject properties and a TextLook record. Installation
 * gives each property an id at a fixed offset from the caller's first id, and the setter and
 * getter switch on that same offset, so the three must agree. Alignment, size and colour are
 * translated on the way in and back on the way out, while the other values are stored nearly as
 * given. Setting does not check a font name or text; the two functions at the end do that and
 * return an error text, empty on success.
 */
#include "text_look_properties.h"

#include <gst/gst.h>

#include <kelvo/kelvo.h>

#include "option_items.h"
#include "option_limits.h"
#include "utf16_text.h"

namespace kelvo_gst {
namespace {

// Offsets from first_id, not ids themselves. kLookCount must stay last, because installation adds
// it to first_id to get the next free id. A new entry needs an install call and a case in both the
// setter and the getter.
enum LookOffset : guint {
  kX,
  kY,
  kHAlignment,
  kColor,
  kTransparency,
  kSize,
  kFont,
  kHeight,
  kSeconds,
  kLookCount,
};

GType FontSizeType() {
  static GType type = 0;
  // g_once_init_enter lets one thread register the type while others wait, since a type name can
  // be registered only once.
  if (g_once_init_enter(&type)) {
    // GLib keeps a pointer to this table instead of copying it, so it must be static. The entry
    // with null names ends it.
    static const GEnumValue kValues[] = {
        {0, "The library's small font", "small"},
        {1, "The library's large font", "large"},
        {0, nullptr, nullptr},
    };
    g_once_init_leave(&type, g_enum_register_static("GstKelvoFontSize", kValues));
  }
  return type;
}

}  // namespace

GType AlignmentType() {
  static GType type = 0;
  if (g_once_init_enter(&type)) {
    static const GEnumValue kValues[] = {
        {0, "Left: x is the left edge", "left"},
        {1, "Center: x is the middle", "center"},
        {2, "Right: x is the right edge", "right"},
        {0, nullptr, nullptr},
    };
    g_once_init_leave(&type, g_enum_register_static("GstKelvoAlignment", kValues));
  }
  return type;
}

// Works because the three anchors are consecutive in the same order as the enum: right is 2, and
// 0x20000001 + 2 is ANCHOR_RIGHT, 0x20000003.
std::int32_t AnchorOfAlignment(gint alignment) { return ANCHOR_LEFT + alignment; }
gint AlignmentOfAnchor(std::int32_t anchor) { return anchor - ANCHOR_LEFT; }

// Swaps red and blue and drops alpha: 0xFF112233 gives 0x11, 0x2200 and 0x330000, together
// 0x00332211.
std::uint32_t ColorrefOfArgb(guint argb) {
  return (argb >> 16 & 0xFFu) | (argb & 0xFF00u) | (argb & 0xFFu) << 16;
}

// Alpha is filled in as opaque, so a colour set as 0x00112233 reads back as 0xFF112233.
guint ArgbOfColorref(std::uint32_t colorref) {
  return 0xFF000000u | (colorref & 0xFFu) << 16 | (colorref & 0xFF00u) | (colorref >> 16 & 0xFFu);
}

guint InstallTextLookProperties(GObjectClass* object_class, guint first_id) {
  // G_PARAM_STATIC_STRINGS makes GLib keep the name, nick and description pointers without
  // copying, so these must stay literals or otherwise outlive the class.
  constexpr auto kFlags = static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS |
                                                   GST_PARAM_MUTABLE_PLAYING);
  // Defaults come from a fresh TextLook, so the properties and the record cannot drift apart. Each
  // must lie within its property's range, or GLib refuses to create the spec.
  const kelvo_overlay::TextLook defaults;
  constexpr gint kFar = kelvo_overlay::kLargestCoordinate;
  g_object_class_install_property(
      object_class, first_id + kX,
      g_param_spec_int("x", "X", "Column of the anchor point, in pixels from the left", 0, kFar,
                       defaults.x, kFlags));
  g_object_class_install_property(
      object_class, first_id + kY,
      g_param_spec_int("y", "Y", "Top row of the text, in pixels from the top", 0, kFar, defaults.y,
                       kFlags));
  g_object_class_install_property(
      object_class, first_id + kHAlignment,
      g_param_spec_enum("halignment", "Horizontal alignment", "Which part of the text lies at x",
                        AlignmentType(), AlignmentOfAnchor(defaults.anchor), kFlags));
  g_object_class_install_property(
      object_class, first_id + kColor,
      g_param_spec_uint("color", "Color", "Colour of the text as 0xAARRGGBB (alpha not read)", 0,
                        G_MAXUINT32, ArgbOfColorref(defaults.color), kFlags));
  g_object_class_install_property(
      object_class, first_id + kTransparency,
      g_param_spec_int("transparency", "Transparency",
                       "Percent of the video that shows through the box behind the text; -1: the "
                       "overlay's own (text 50, clock and countdown 100: no box)",
                       -1, 100, defaults.transparency, kFlags));
  g_object_class_install_property(
      object_class, first_id + kSize,
      g_param_spec_enum("size", "Size", "The library's built-in font size, without font and height",
                        FontSizeType(), defaults.font_size - FONT_SMALL, kFlags));
  g_object_class_install_property(
      object_class, first_id + kFont,
      g_param_spec_string("font", "Font",
                          "Face name of a font of its own (with height); empty: "
                          "the built-in font",
                          "", kFlags));
  g_object_class_install_property(
      object_class, first_id + kHeight,
      g_param_spec_int("height", "Height",
                       "Character height in pixels of a font of its own; 0: the built-in font", 0,
                       static_cast<gint>(kelvo_overlay::kTallestFont), defaults.font_height,
                       kFlags));
  g_object_class_install_property(
      object_class, first_id + kSeconds,
      g_param_spec_int("seconds", "Seconds",
                       "Seconds the overlay shows for from the start or its last change; -1: for "
                       "good",
                       -1, kelvo_overlay::kLongestSeconds, defaults.seconds, kFlags));
  return first_id + kLookCount;
}

// The offset is unsigned, so an id below first_id wraps to a huge number and ends in the default
// case.
bool SetTextLookProperty(kelvo_overlay::TextLook& look, guint offset, const GValue* value) {
  switch (offset) {
    case kX:
      look.x = g_value_get_int(value);
      return true;
    case kY:
      look.y = g_value_get_int(value);
      return true;
    case kHAlignment:
      look.anchor = AnchorOfAlignment(g_value_get_enum(value));
      return true;
    case kColor:
      look.color = ColorrefOfArgb(g_value_get_uint(value));
      return true;
    case kTransparency:
      look.transparency = g_value_get_int(value);
      return true;
    case kSize:
      look.font_size = FONT_SMALL + g_value_get_enum(value);
      return true;
    case kFont: {
      const gchar* face = g_value_get_string(value);
      // A string property can be set to null, which std::string must not be built from; null
      // therefore counts as empty and reads back as an empty string.
      look.font_face = face != nullptr ? face : "";
      return true;
    }
    case kHeight:
      look.font_height = g_value_get_int(value);
      return true;
    case kSeconds:
      // 0 would never show it: it counts as for good.
      look.seconds = g_value_get_int(value) == 0 ? -1 : g_value_get_int(value);
      return true;
    default:
      return false;
  }
}

bool GetTextLookProperty(const kelvo_overlay::TextLook& look, guint offset, GValue* value) {
  switch (offset) {
    case kX:
      g_value_set_int(value, look.x);
      return true;
    case kY:
      g_value_set_int(value, look.y);
      return true;
    case kHAlignment:
      g_value_set_enum(value, AlignmentOfAnchor(look.anchor));
      return true;
    case kColor:
      g_value_set_uint(value, ArgbOfColorref(look.color));
      return true;
    case kTransparency:
      g_value_set_int(value, look.transparency);
      return true;
    case kSize:
      g_value_set_enum(value, look.font_size - FONT_SMALL);
      return true;
    case kFont:
      g_value_set_string(value, look.font_face.c_str());
      return true;
    case kHeight:
      g_value_set_int(value, look.font_height);
      return true;
    case kSeconds:
      g_value_set_int(value, look.seconds);
      return true;
    default:
      return false;
  }
}

std::string CheckTextLook(const kelvo_overlay::TextLook& look) {
  // An empty name means the built-in font, so there is nothing to check.
  if (look.font_face.empty()) {
    return {};
  }
  // Only the error text is wanted; the parsed name is discarded and look stays unchanged.
  std::string face;
  return kelvo_overlay::ReadFontFace(kelvo_overlay::Item{"font", look.font_face}, face);
}

std::string ReadText(const std::string& text, std::size_t longest, const char* what,
                     std::u16string& units) {
  if (!kelvo_overlay::Utf8ToUtf16(text, &units)) {
    return std::string(what) + " is not UTF-8";
  }
  // The limit applies after conversion, so a character outside the Basic Multilingual Plane counts
  // twice: three of them make 6 units and fail a limit of 5. On this failure units already holds
  // the overlong text, so callers must test the result first.
  if (units.size() > longest) {
    return std::string(what) + " is " + std::to_string(units.size()) +
           " UTF-16 units long; the most is " + std::to_string(longest);
  }
  return {};
}

}  // namespace kelvo_gst
