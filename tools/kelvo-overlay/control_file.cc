/*
 * Turns each version of a control file into overlay units and posts them to the live overlays as
 * one set. The units are built aside in next and units, and current_ and the target change only
 * once all of them exist, so a failure half way leaves both as they were. Each entry of current_
 * pairs a unit with its line text, which is how the following version finds units to reuse.
 */
#include "control_file.h"

#include <utility>
#include <vector>

#include "control_lines.h"
#include "run_summary.h"
#include "terminal_text.h"
#include "tool_error.h"

namespace kelvo_overlay {

ControlFile::ControlFile(std::string path, FrameSize frame, const KelvoTimeSource* time_source,
                         LiveOverlays& target, std::size_t group,
                         std::vector<ExtensionSetting> extensions)
    : path_(std::move(path)),
      frame_(frame),
      time_source_(time_source),
      target_(target),
      group_(group),
      extensions_(std::move(extensions)) {}

void ControlFile::Read(const std::optional<std::string>& contents) {
  const std::string name = "control file " + Quoted(path_);
  if (!contents) {
    if (!reported_missing_) {
      ReportNotice(name + " cannot be read; its overlays come once it is written");
      reported_missing_ = true;
    }
    return;
  }
  reported_missing_ = false;
  const auto refuse = [&](const std::string& reason) {
    if (*contents != last_refused_) {
      ReportNotice(name + ": " + reason + "; the overlays stay as they were");
      last_refused_ = *contents;
    }
  };
  const ControlParse parse = ParseControlText(*contents);
  if (!parse.ok()) {
    refuse(parse.error);
    return;
  }
  std::map<std::string, std::pair<std::string, std::shared_ptr<OverlayUnit>>> next;
  OverlayUnits units;
  int made = 0;
  try {
    for (const ControlLine& line : parse.lines) {
      std::shared_ptr<OverlayUnit> unit;
      const auto previous = current_.find(line.id);
      // The id alone is not enough: the same id with different text gets a new unit, which counts
      // as made.
      if (previous != current_.end() && previous->second.first == line.text) {
        unit = previous->second.second;
      } else {
        unit = std::make_shared<OverlayUnit>(line.request, frame_, time_source_, extensions_);
        ++made;
      }
      units.push_back(unit);
      next.emplace(line.id, std::make_pair(line.text, unit));
    }
  } catch (const ToolError& error) {
    refuse(error.what());
    return;
  }
  std::size_t gone = 0;
  for (const auto& [id, entry] : current_) {
    gone += next.contains(id) ? 0 : 1;
  }
  // Forgetting the refused contents here means that the same bad version is reported again if it
  // returns after a good one.
  last_refused_.clear();
  if (made == 0 && gone == 0 && next.size() == current_.size()) {
    return;  // nothing changed
  }
  current_ = std::move(next);
  // Units are shared, so current_ still holds them for reuse after the list is moved away.
  target_.Post(group_, std::move(units));
  ReportNotice(name + ": " + std::to_string(current_.size()) + " overlays (" +
               std::to_string(made) + " new or changed, " + std::to_string(gone) + " gone)");
}

}  // namespace kelvo_overlay
