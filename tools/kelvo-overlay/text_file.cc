/*
 * Turns each version of a watched file into a text overlay and posts it to the live overlays. Read
 * takes the contents, FirstLine extracts and checks the text, and a new overlay is built only when
 * that text differs from the one last posted. A bad version leaves the shown overlay alone, while
 * a missing file clears it.
 */
#include "text_file.h"

#include <memory>
#include <utility>
#include <variant>

#include "run_summary.h"
#include "terminal_text.h"
#include "text_options.h"
#include "tool_error.h"
#include "utf16_text.h"

namespace kelvo_overlay {

// target and time_source are not copied, so both must outlive this object.
TextFile::TextFile(OverlayRequest request, FrameSize frame, const KelvoTimeSource* time_source,
                   LiveOverlays& target, std::size_t group,
                   std::vector<ExtensionSetting> extensions)
    : request_(std::move(request)),
      frame_(frame),
      time_source_(time_source),
      target_(target),
      group_(group),
      extensions_(std::move(extensions)) {}

std::string TextFile::FirstLine(const std::string& contents, std::u16string& text) {
  std::string_view line(contents);
  line = line.substr(0, line.find('\n'));
  if (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  if (line.starts_with("\xEF\xBB\xBF")) {
    line.remove_prefix(3);  // a byte order mark
  }
  if (!Utf8ToUtf16(line, &text)) {
    return "its first line is not UTF-8";
  }
  if (text.size() > kLongestText) {
    // Cut at the longest text, never inside a surrogate pair.
    std::size_t length = kLongestText;
    // A high surrogate in the last kept place has its other half beyond the cut, so it is dropped
    // as well.
    if (text[length - 1] >= 0xD800 && text[length - 1] <= 0xDBFF) {
      --length;
    }
    text.resize(length);
  }
  return {};
}

void TextFile::Read(const std::optional<std::string>& contents) {
  const auto& file = std::get<TextRequest>(request_.parameters).file;
  const auto report = [&](const std::string& problem) {
    // A problem that repeats with each new version is reported once, until a posted text clears
    // it.
    if (problem != last_problem_) {
      ReportNotice(request_.argument + ": " + Quoted(file) + " " + problem);
      last_problem_ = problem;
    }
  };
  if (!contents) {
    report("cannot be read; the text shows once it is written");
    if (shown_) {
      target_.Post(group_, {});
      shown_.reset();
    }
    return;
  }
  std::u16string text;
  const std::string problem = FirstLine(*contents, text);
  if (!problem.empty()) {
    report(problem + "; the text stays as it was");
    return;
  }
  // An empty first line differs from nothing shown, so it is still posted the first time.
  if (shown_ == text) {
    return;
  }
  OverlayRequest request = request_;
  std::get<TextRequest>(request.parameters).text = text;
  try {
    auto unit = std::make_shared<OverlayUnit>(request, frame_, time_source_, extensions_);
    target_.Post(group_, {std::move(unit)});
  } catch (const ToolError& error) {
    report(std::string("gives a text the library refuses: ") + error.what());
    return;
  }
  // Recorded only after the post, so a refused text is tried again at the next read.
  shown_ = std::move(text);
  last_problem_.clear();
}

}  // namespace kelvo_overlay
