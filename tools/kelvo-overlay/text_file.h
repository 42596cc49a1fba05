// A text overlay whose text is the first line of a file (--text ...,file=PATH): each complete
// version of the file makes a new overlay on the watching thread, posted to the live overlays.
// A missing file shows nothing until it is written.
#ifndef KELVO_OVERLAY_TEXT_FILE_H_
#define KELVO_OVERLAY_TEXT_FILE_H_

#include <optional>
#include <string>

#include <kelvo/kelvo.h>

#include "frame_size.h"
#include "live_overlays.h"
#include "look.h"
#include "overlay_request.h"

namespace kelvo_overlay {

class TextFile {
 public:
  // request holds a TextRequest with its file set.
  TextFile(OverlayRequest request, FrameSize frame, const KelvoTimeSource* time_source,
           LiveOverlays& target, std::size_t group, std::vector<ExtensionSetting> extensions = {});

  // A FileWatch reader: takes one version of the file.
  void Read(const std::optional<std::string>& contents);

  // The first line of contents as the overlay's text (UTF-8, cut at the longest text), or an
  // error text.
  static std::string FirstLine(const std::string& contents, std::u16string& text);

 private:
  OverlayRequest request_;
  FrameSize frame_;
  const KelvoTimeSource* time_source_;
  LiveOverlays& target_;
  std::size_t group_;
  std::vector<ExtensionSetting> extensions_;  // set on every overlay made
  std::optional<std::u16string> shown_;
  std::string last_problem_;
};

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_TEXT_FILE_H_
