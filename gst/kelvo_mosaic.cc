// kelvomosaic: a rectangle of the video pixelated into blocks.
#include "elements.h"

#include "element_settings.h"
#include "option_limits.h"

namespace {

// The ids start at 1 because GObject reserves 0. Field maps each of them to a number of the
// request.
enum : guint { kPropertyLeft = 1, kPropertyTop, kPropertyRight, kPropertyBottom, kPropertyLevel };

// All five settings are int32 fields of the request, so Set and Get share one lookup, Field, and a
// new integer property needs only a case there and an entry in ClassInit. The caller holds
// SettingsLock, as the methods take no lock.
struct MosaicSettings {
  // The rectangle starts at 0, for which Describe adds nothing, and the 3 has to match the default
  // that ClassInit registers for level.
  kelvo_overlay::MosaicRequest request{0, 0, 0, 0, 3, -1};

  // Returns a pointer into this object, or null for an id that is not one of the five; Set and Get
  // turn that null into false.
  std::int32_t* Field(guint id) {
    switch (id) {
      case kPropertyLeft:
        return &request.left;
      case kPropertyTop:
        return &request.top;
      case kPropertyRight:
        return &request.right;
      case kPropertyBottom:
        return &request.bottom;
      case kPropertyLevel:
        return &request.level;
      default:
        return nullptr;
    }
  }

  bool Set(guint id, const GValue* value) {
    std::int32_t* field = Field(id);
    if (field != nullptr) {
      *field = g_value_get_int(value);
    }
    return field != nullptr;
  }

  bool Get(guint id, GValue* value) const {
    // Field is not const because Set writes through its result. Casting const away is harmless
    // here: Field only takes an address, and the pointer kept is const.
    const std::int32_t* field = const_cast<MosaicSettings*>(this)->Field(id);
    if (field != nullptr) {
      g_value_set_int(value, *field);
    }
    return field != nullptr;
  }

  // A rectangle of one pixel at the origin (all 0) draws nothing.
  std::string Describe(std::vector<kelvo_overlay::OverlayRequest>& requests) const {
    // Left and top play no part in this test: with right and bottom at 0, a left of -10 still adds
    // nothing. It comes before the check for an empty rectangle, so untouched settings are not an
    // error.
    if (request.right == 0 && request.bottom == 0) {
      return {};
    }
    requests.push_back({"kelvomosaic", request});
    // The edges are inclusive, so left 5 with right 5 is one column and passes, while left 10 with
    // right 9 is refused. The request is in the list by then, so the returned text has to be
    // checked first.
    if (request.right < request.left || request.bottom < request.top) {
      return "the rectangle is empty: right must not lie left of left, nor bottom above top";
    }
    return {};
  }
};

void ClassInit(GObjectClass* object_class, GstElementClass* element_class) {
  constexpr auto kFlags = static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS |
                                                   GST_PARAM_MUTABLE_PLAYING);
  constexpr gint kFar = kelvo_overlay::kLargestCoordinate;
  g_object_class_install_property(
      object_class, kPropertyLeft,
      g_param_spec_int("left", "Left", "Left column of the rectangle", -kFar, kFar, 0, kFlags));
  g_object_class_install_property(
      object_class, kPropertyTop,
      g_param_spec_int("top", "Top", "Top row of the rectangle", -kFar, kFar, 0, kFlags));
  g_object_class_install_property(
      object_class, kPropertyRight,
      g_param_spec_int("right", "Right",
                       "Right column of the rectangle, inclusive; right and bottom 0: nothing",
                       -kFar, kFar, 0, kFlags));
  g_object_class_install_property(
      object_class, kPropertyBottom,
      g_param_spec_int("bottom", "Bottom", "Bottom row of the rectangle, inclusive", -kFar, kFar, 0,
                       kFlags));
  g_object_class_install_property(
      object_class, kPropertyLevel,
      g_param_spec_int("level", "Level", "Block size level, 1 (finest) to 5 (coarsest)", 1,
                       kelvo_overlay::kHighestMosaicLevel, 3, kFlags));
  kelvo_gst::SetElementDetails(element_class, "Kelvo mosaic",
                               "Pixelates a rectangle of YUY2 video into blocks");
}

}  // namespace

KELVO_GST_DEFINE_ELEMENT(GstKelvoMosaic, gst_kelvo_mosaic, MosaicSettings)
