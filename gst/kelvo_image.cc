// kelvoimage: a picture file, optionally scaled, over the video.
#include "elements.h"

#include <cmath>

#include "element_settings.h"
#include "option_limits.h"

namespace {

// GObject reserves property id 0, so the ids start at 1; they must stay below kAttachPropertyId
// (1000), the id of the attach property this element also gets.
enum : guint {
  kPropertyLocation = 1,
  kPropertyOffsetX,
  kPropertyOffsetY,
  kPropertyOverlayWidth,
  kPropertyOverlayHeight,
  kPropertyAlpha,
};

// Holds the settings directly in the form of the request, so Describe can hand over a copy without
// translating anything. It takes no lock of its own: the caller holds SettingsLock around Set, Get
// and Describe. Set and Get return false for an id that is not listed here.
struct ImageSettings {
  kelvo_overlay::ImageRequest request;

  bool Set(guint id, const GValue* value) {
    switch (id) {
      case kPropertyLocation: {
        // A string property can be set to NULL, and a std::string cannot be built from a null
        // pointer, so NULL is stored as the empty path, which draws nothing.
        const gchar* given = g_value_get_string(value);
        request.path = given != nullptr ? given : "";
        return true;
      }
      case kPropertyOffsetX:
        request.x = g_value_get_int(value);
        return true;
      case kPropertyOffsetY:
        request.y = g_value_get_int(value);
        return true;
      case kPropertyOverlayWidth:
        request.width = g_value_get_int(value);
        return true;
      case kPropertyOverlayHeight:
        request.height = g_value_get_int(value);
        return true;
      case kPropertyAlpha:
        // The request counts transparency in whole percent, the reverse of alpha: 0.75 becomes 25.
        // Rounding matters, because (1.0 - 0.9) * 100 comes out just below 10 in floating point
        // and a plain cast would store 9.
        request.transparency =
            static_cast<std::int32_t>(std::lround((1.0 - g_value_get_double(value)) * 100));
        return true;
      default:
        return false;
    }
  }

  bool Get(guint id, GValue* value) const {
    switch (id) {
      case kPropertyLocation:
        g_value_set_string(value, request.path.c_str());
        return true;
      case kPropertyOffsetX:
        g_value_set_int(value, request.x);
        return true;
      case kPropertyOffsetY:
        g_value_set_int(value, request.y);
        return true;
      case kPropertyOverlayWidth:
        g_value_set_int(value, request.width);
        return true;
      case kPropertyOverlayHeight:
        g_value_set_int(value, request.height);
        return true;
      case kPropertyAlpha:
        // The way back from whole percent: 25 gives 0.75. An alpha set between two steps reads
        // back as the nearest one, so 0.004 is stored as 100 and read as 0.0.
        g_value_set_double(value, (100 - request.transparency) / 100.0);
        return true;
      default:
        return false;
    }
  }

  std::string Describe(std::vector<kelvo_overlay::OverlayRequest>& requests) const {
    if (request.path.empty()) {
      return {};
    }
    requests.push_back({"kelvoimage", request});
    // Two zeros or two sizes pass; 640 with 0 is an error. The request is already in the list by
    // then, so the returned text, not the list, tells whether the settings can be used.
    if ((request.width == 0) != (request.height == 0)) {
      return "overlay-width and overlay-height are both 0 (the picture's own size) or both given";
    }
    return {};
  }
};

// The properties are not construct properties, so GObject does not write these defaults into the
// settings. A fresh ImageRequest has to hold the same values, or a first read would differ from
// the registered default.
void ClassInit(GObjectClass* object_class, GstElementClass* element_class) {
  constexpr auto kFlags = static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS |
                                                   GST_PARAM_MUTABLE_PLAYING);
  constexpr gint kFar = kelvo_overlay::kLargestCoordinate;
  constexpr gint kEdge = kelvo_overlay::kLargestFrameEdge;
  g_object_class_install_property(
      object_class, kPropertyLocation,
      g_param_spec_string("location", "Location",
                          "The picture file (PNG, JPEG, BMP, ...); empty: nothing is drawn", "",
                          kFlags));
  g_object_class_install_property(
      object_class, kPropertyOffsetX,
      g_param_spec_int("offset-x", "Offset X", "Column of the picture's left edge", -kFar, kFar, 0,
                       kFlags));
  g_object_class_install_property(
      object_class, kPropertyOffsetY,
      g_param_spec_int("offset-y", "Offset Y", "Row of the picture's top edge", -kFar, kFar, 0,
                       kFlags));
  g_object_class_install_property(
      object_class, kPropertyOverlayWidth,
      g_param_spec_int("overlay-width", "Overlay width",
                       "Width to scale the picture to; 0: its own size", 0, kEdge, 0, kFlags));
  g_object_class_install_property(
      object_class, kPropertyOverlayHeight,
      g_param_spec_int("overlay-height", "Overlay height",
                       "Height to scale the picture to; 0: its own size", 0, kEdge, 0, kFlags));
  g_object_class_install_property(
      object_class, kPropertyAlpha,
      g_param_spec_double("alpha", "Alpha", "Opacity of the picture, in steps of 0.01", 0.0, 1.0,
                          1.0, kFlags));
  kelvo_gst::SetElementDetails(element_class, "Kelvo picture overlay",
                               "Draws a picture file into YUY2 video", true);
}

}  // namespace

KELVO_GST_DEFINE_ELEMENT(GstKelvoImage, gst_kelvo_image, ImageSettings)
