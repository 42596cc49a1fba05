// The lines of a control file: one overlay a line in the tool's own option syntax, each with
// an id, e.g.
//   marquee id=ticker,speed=4,y=680,text=Breaking news
//   text id=score,x=40,y=40,text=2 : 1
//   image id=logo logo.png 1200,40
//   remove id=score
// KIND is an overlay option without its dashes (text, clock, countdown, marquee, image,
// mosaic, draw); id=NAME comes first, then a comma and the option's KEY=VALUE settings, or a
// space and its values. Blank lines and lines starting with # are skipped; remove id=NAME
// says outright that an overlay goes (leaving its line out does the same).
#ifndef KELVO_OVERLAY_CONTROL_LINES_H_
#define KELVO_OVERLAY_CONTROL_LINES_H_

#include <string>
#include <string_view>
#include <vector>

#include "overlay_request.h"

namespace kelvo_overlay {

struct ControlLine {
  std::string id;
  std::string text;  // the line as written, without the id: equal texts are equal overlays
  OverlayRequest request;
};

struct ControlParse {
  std::vector<ControlLine> lines;  // in file order (later ones on top)
  std::string error;               // "line N: ...", empty when the whole file is good

  [[nodiscard]] bool ok() const { return error.empty(); }
};

// The most lines and the longest id a control file may hold.
inline constexpr std::size_t kMostControlLines = 1000;
inline constexpr std::size_t kLongestControlId = 64;

ControlParse ParseControlText(std::string_view text);

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_CONTROL_LINES_H_
