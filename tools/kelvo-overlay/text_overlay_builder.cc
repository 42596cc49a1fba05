#include "text_overlay_builder.h"

#include <cstdint>
#include <vector>

#include "tool_error.h"
#include "utf16_text.h"

namespace kelvo_overlay {
namespace {

void Require(std::int32_t result, const std::string& argument, const char* what) {
  if (result != RESULT_OK) {
    throw RuntimeFailure(argument + ": the library refused the " + what + " (result " +
                         std::to_string(result) + ")");
  }
}

// A font of the face and character height asked for; the caller deletes it.
KelvoFontHandle MakeFont(const TextLook& look, const std::string& argument) {
  KelvoLogFont description{};
  description.lfHeight = -look.font_height;
  description.lfCharSet = KELVO_DEFAULT_CHARSET;
  std::u16string face;
  Utf8ToUtf16(look.font_face, &face);  // checked when parsed
  for (std::size_t i = 0; i < face.size() && i + 1 < std::size(description.lfFaceName); ++i) {
    description.lfFaceName[i] = static_cast<KelvoWideChar>(face[i]);
  }
  KelvoFontHandle font = KelvoCreateFont(&description);
  if (font == nullptr) {
    throw RuntimeFailure(argument + ": no font could be made for it");
  }
  return font;
}

// Layout (or style with a font of its own) and display time; the overlay renders here.
void ApplyLook(CKelvoBaseVideoProcessor& processor, const TextLook& look,
               const std::string& argument) {
  OverlayLayout current{};
  processor.GetParam(PARAM_LAYOUT, &current);
  const std::int32_t transparency =
      look.transparency >= 0 ? look.transparency : current.transparency;
  OverlayLayout layout{
      1,      look.font_size, static_cast<std::int32_t>(look.color), transparency, look.x,
      look.y, look.anchor};
  Require(processor.SetParam(PARAM_LAYOUT, &layout), argument, "layout");
  if (!look.font_face.empty() || look.font_height > 0) {
    TextStyle style{0,
                    1,
                    look.font_size,
                    look.color,
                    static_cast<std::uint32_t>(transparency),
                    look.x,
                    look.y,
                    look.anchor,
                    MakeFont(look, argument)};
    const std::int32_t result = processor.SetParam(PARAM_STYLE, &style);
    KelvoDeleteFont(style.font);  // the overlay draws with its own copy
    Require(result, argument, "font");
  }
  std::int32_t seconds = look.seconds;
  Require(processor.SetParam(PARAM_DURATION, &seconds), argument, "display time");
}

}  // namespace

void CheckAnchorPoint(const TextLook& look, const std::string& argument, FrameSize frame) {
  if (look.x < 0 || look.x > frame.width || look.y < 0 || look.y >= frame.height) {
    throw BadArgument(argument + ": the point " + std::to_string(look.x) + "," +
                      std::to_string(look.y) + " lies outside the " + std::to_string(frame.width) +
                      "x" + std::to_string(frame.height) + " frame");
  }
}

void ConfigureText(CKelvoBaseVideoProcessor& processor, const TextRequest& request,
                   const std::string& argument, FrameSize frame) {
  processor.SetFrameSize(frame.width, frame.height);
  std::vector<KelvoWideChar> text(request.text.begin(), request.text.end());
  text.push_back(0);
  Require(processor.SetParam(PARAM_CONTENT, text.data()), argument, "text");
  ApplyLook(processor, request.look, argument);
}

void ConfigureClock(CKelvoBaseVideoProcessor& processor, const ClockRequest& request,
                    const std::string& argument, FrameSize frame) {
  processor.SetFrameSize(frame.width, frame.height);
  std::int32_t flags = request.flags;
  Require(processor.SetParam(PARAM_CONTENT, &flags), argument, "clock flags");
  ApplyLook(processor, request.look, argument);
}

KelvoLocalTime PeriodStart(const CountdownPeriod& period, const KelvoLocalTime& now) {
  KelvoLocalTime start = now;
  start.milliseconds = 0;
  if (period.now) {
    return start;
  }
  if (period.dated) {
    start.year = static_cast<std::uint16_t>(period.year);
    start.month = static_cast<std::uint16_t>(period.month);
    start.day = static_cast<std::uint16_t>(period.day);
  }
  start.hour = static_cast<std::uint16_t>(period.hour);
  start.minute = static_cast<std::uint16_t>(period.minute);
  start.second = static_cast<std::uint16_t>(period.second);
  return start;
}

void ConfigureCountdown(CKelvoBaseVideoProcessor& processor, const CountdownRequest& request,
                        const std::string& argument, FrameSize frame, const KelvoLocalTime& now) {
  processor.SetFrameSize(frame.width, frame.height);
  std::vector<CountdownEntry> entries;
  for (const CountdownPeriod& period : request.periods) {
    entries.push_back(CountdownEntry{PeriodStart(period, now), period.seconds});
  }
  CountdownContent content{0,
                           request.flags,
                           request.show_clock ? 1 : 0,
                           request.line_anchor,
                           static_cast<std::uint32_t>(entries.size()),
                           0,
                           entries.empty() ? nullptr : entries.data()};
  Require(processor.SetParam(PARAM_CONTENT, &content), argument, "schedule");
  ApplyLook(processor, request.look, argument);
}

}  // namespace kelvo_overlay
