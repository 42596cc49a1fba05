// The control file of a run (--control FILE): each complete version is parsed whole and its
// overlays made on the watching thread, reusing every overlay whose line did not change (a
// ticker keeps moving), then posted to the live overlays in one piece. A version that does not
// parse, or whose overlays the library refuses, is reported once and the overlays stay as
// they were.
#ifndef KELVO_OVERLAY_CONTROL_FILE_H_
#define KELVO_OVERLAY_CONTROL_FILE_H_

#include <map>
#include <memory>
#include <optional>
#include <string>

#include <kelvo/kelvo.h>

#include "frame_size.h"
#include "live_overlays.h"
#include "look.h"

namespace kelvo_overlay {

class ControlFile {
 public:
  ControlFile(std::string path, FrameSize frame, const KelvoTimeSource* time_source,
              LiveOverlays& target, std::size_t group,
              std::vector<ExtensionSetting> extensions = {});

  // A FileWatch reader: takes one version of the file.
  void Read(const std::optional<std::string>& contents);

 private:
  std::string path_;
  FrameSize frame_;
  const KelvoTimeSource* time_source_;
  LiveOverlays& target_;
  std::size_t group_;
  std::vector<ExtensionSetting> extensions_;  // set on every overlay made
  // The overlays posted last, by id, with the line that made them.
  std::map<std::string, std::pair<std::string, std::shared_ptr<OverlayUnit>>> current_;
  std::string last_refused_;  // the contents reported last, so a notice comes once
  bool reported_missing_ = false;
};

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_CONTROL_FILE_H_
