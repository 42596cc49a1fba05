// The properties of the text elements' look (kelvotext, kelvoclock, kelvocountdown), named as
// GStreamer's own text overlays name them where the meaning is the same.
#ifndef KELVO_GST_TEXT_LOOK_PROPERTIES_H_
#define KELVO_GST_TEXT_LOOK_PROPERTIES_H_

#include <glib-object.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "overlay_request.h"

namespace kelvo_gst {

// The enum type of left, center and right, for halignment and line-alignment.
GType AlignmentType();

// An anchor of the library from an alignment value and back.
std::int32_t AnchorOfAlignment(gint alignment);
gint AlignmentOfAnchor(std::int32_t anchor);

// GStreamer's 0xAARRGGBB colours and the library's COLORREF (0x00BBGGRR); alpha is not read.
std::uint32_t ColorrefOfArgb(guint argb);
guint ArgbOfColorref(std::uint32_t colorref);

// Installs x, y, halignment, color, transparency, size, font, height and seconds with ids from
// first_id on; returns the id after the last.
guint InstallTextLookProperties(GObjectClass* object_class, guint first_id);

// Sets or reads one of those properties (offset: its id less first_id); false for another id.
bool SetTextLookProperty(kelvo_overlay::TextLook& look, guint offset, const GValue* value);
bool GetTextLookProperty(const kelvo_overlay::TextLook& look, guint offset, GValue* value);

// The face name checked as the tool checks it; an error text, or an empty string.
std::string CheckTextLook(const kelvo_overlay::TextLook& look);

// UTF-8 text of at most longest UTF-16 units into units; an error text naming what, or an
// empty string.
std::string ReadText(const std::string& text, std::size_t longest, const char* what,
                     std::u16string& units);

}  // namespace kelvo_gst

#endif  // KELVO_GST_TEXT_LOOK_PROPERTIES_H_
