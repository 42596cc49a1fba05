/*
 * Puts text, clock and countdown overlays into the library's list, all by the same sequence.
 * AddText, AddClock and AddCountdown turn a request into the content block of one overlay type and
 * hand it to AddWithLook, which adds the overlay, sends its layout and, when a font is asked for,
 * a style as well. The content blocks are locals of these three callers, so they live until the
 * last library call has returned. A refused step throws and ends the sequence there.
 */
#include "text_overlay_builder.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "font_lookup.h"
#include "run_summary.h"
#include "terminal_text.h"
#include "tool_error.h"
#include "utf16_text.h"

namespace kelvo_overlay {
namespace {

// Content and display time, then the layout (and a style with a font of its own) of a new
// text overlay under the target's id; it renders with each of these.
void AddWithLook(const ListedOverlay& target, std::int32_t type, void* content,
                 const TextLook& look, const std::string& argument, const char* what) {
  RequireAccepted(target.list.AddOverlay(target.id, type, content, look.seconds), argument, what);
  TextStyle current{};
  RequireAccepted(target.list.GetOverlayStyle(target.id, &current), argument, "style reading");
  // A negative transparency stands for the overlay's own value, which is why the style is read
  // back after the overlay is added. With -1 asked for and 0 read, the layout carries 0.
  const std::int32_t transparency =
      look.transparency >= 0 ? look.transparency : static_cast<std::int32_t>(current.transparency);
  const OverlayLayout layout{
      1,      look.font_size, static_cast<std::int32_t>(look.color), transparency, look.x,
      look.y, look.anchor};
  RequireAccepted(SendLayout(target, type, content, look.seconds, layout), argument, "layout");
  // A face or a height alone is enough to make a font; with neither, no style is sent.
  if (!look.font_face.empty() || look.font_height > 0) {
    const FontHolder font = MakeFont(look.font_face, look.font_height, argument);
    TextStyle style{
        0,      1,      look.font_size, look.color, static_cast<std::uint32_t>(transparency),
        look.x, look.y, look.anchor,    font.get()};
    // The overlay draws with its own copy of the font.
    RequireAccepted(SendStyle(target, type, content, look.seconds, &style), argument, "font");
  }
}

}  // namespace

void CheckAnchorPoint(const TextLook& look, const std::string& argument, FrameSize frame) {
  if (look.x < 0 || look.x > frame.width || look.y < 0 || look.y >= frame.height) {
    throw BadArgument(argument + ": the point " + std::to_string(look.x) + "," +
                      std::to_string(look.y) + " lies outside the " + std::to_string(frame.width) +
                      "x" + std::to_string(frame.height) + " frame");
  }
}

FontHolder MakeFont(const std::string& face, std::int32_t height, const std::string& argument) {
  KelvoLogFont description{};
  description.lfHeight = -height;
  description.lfCharSet = KELVO_DEFAULT_CHARSET;
  std::u16string units;
  Utf8ToUtf16(face, &units);  // checked when parsed
  // Stops one element short of the field, whose last zero from the initialization then ends the
  // name; a longer face is cut, not refused.
  for (std::size_t i = 0; i < units.size() && i + 1 < std::size(description.lfFaceName); ++i) {
    description.lfFaceName[i] = static_cast<KelvoWideChar>(units[i]);
  }
  FontHolder font(KelvoCreateFont(&description));
  if (!font) {
    throw RuntimeFailure(argument + ": no font could be made for it");
  }
  if (const std::optional<std::string> instead = FamilyUsedInstead(face)) {
    ReportNotice(argument + ": no font " + Quoted(face) + " is installed; the text is drawn in " +
                 (instead->empty() ? "the default font" : Quoted(*instead)));
  }
  return font;
}

void AddText(const ListedOverlay& target, const TextRequest& request, const std::string& argument) {
  // A copy, because the content goes on through a non-const pointer while the request is const.
  std::vector<KelvoWideChar> text(request.text.begin(), request.text.end());
  text.push_back(0);
  AddWithLook(target, TYPE_TEXT, text.data(), request.look, argument, "text");
}

void AddClock(const ListedOverlay& target, const ClockRequest& request,
              const std::string& argument) {
  std::int32_t flags = request.flags;
  AddWithLook(target, TYPE_TIME, &flags, request.look, argument, "clock flags");
}

void AddCountdown(const ListedOverlay& target, const CountdownRequest& request,
                  const std::string& argument, const KelvoLocalTime& now) {
  if (request.periods.empty()) {
    ReportNotice(argument + ": no period= given, so it shows 00:00:00 throughout");
  }
  std::vector<CountdownEntry> entries;
  for (const CountdownPeriod& period : request.periods) {
    entries.push_back(CountdownEntry{PeriodStart(period, now), period.seconds});
  }
  // The content points into entries, so the vector is filled before data() is taken and must
  // outlive the call below. Two periods give a count of 2 and a pointer to the first; none give 0
  // and null.
  CountdownContent content{0,
                           request.flags,
                           request.show_clock ? 1 : 0,
                           request.line_anchor,
                           static_cast<std::uint32_t>(entries.size()),
                           0,
                           entries.empty() ? nullptr : entries.data()};
  AddWithLook(target, TYPE_COUNTDOWN, &content, request.look, argument, "schedule");
}

}  // namespace kelvo_overlay
