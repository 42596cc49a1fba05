/*
 * Turns the text of a control file into overlay requests, or into one error that names the first
 * bad line. ParseControlText cuts the text into trimmed lines, skips blanks and comments, and
 * hands the rest to ParseLine, which splits off the kind and the id and passes the remaining
 * settings to the same option code that the dashed options use. Ids are checked for repeats across
 * the whole text, and a single bad line discards the overlays gathered before it.
 */
#include "control_lines.h"

#include <set>
#include <span>

#include "overlay_options.h"

namespace kelvo_overlay {
namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

bool IsIdCharacter(char letter) {
  return (letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z') ||
         (letter >= '0' && letter <= '9') || letter == '-' || letter == '_' || letter == '.';
}

// Parses one line that is neither blank nor a comment; removed collects the ids of remove
// lines. Returns an error without the line number.
std::string ParseLine(std::string_view line, ControlLine& parsed, std::string& removed) {
  const std::size_t space = line.find(' ');
  const std::string_view kind = line.substr(0, space);
  // The kind ends at the first space. A line with no space leaves rest empty, so a bare "text" is
  // answered with "text needs id=NAME first".
  std::string_view rest = space == std::string_view::npos ? std::string_view() : line.substr(space);
  rest = Trimmed(rest);
  if (!rest.starts_with("id=")) {
    return std::string(kind) + " needs id=NAME first";
  }
  rest.remove_prefix(3);
  std::size_t length = 0;
  while (length < rest.size() && IsIdCharacter(rest[length])) {
    ++length;
  }
  if (length == 0 || length > kLongestControlId) {
    return "an id is 1 to 64 letters, digits, '-', '_' or '.'";
  }
  parsed.id = rest.substr(0, length);
  rest.remove_prefix(length);
  if (kind == "remove") {
    if (!Trimmed(rest).empty()) {
      return "remove takes only id=NAME";
    }
    removed = parsed.id;
    return {};
  }
  // The id scan stops at the first character outside the id set, so "id=a/b" gives the id "a" with
  // "/b" left over. This check rejects it instead of reading "/b" as settings.
  if (!rest.empty() && rest.front() != ',' && rest.front() != ' ') {
    return "an id is 1 to 64 letters, digits, '-', '_' or '.'";
  }
  if (!rest.empty()) {
    rest.remove_prefix(1);
  }
  const std::string option_name = "--" + std::string(kind);
  const OverlayOption* const option = FindOverlayOption(option_name);
  if (option == nullptr) {
    return "unknown overlay " + std::string(kind) +
           " (text, clock, countdown, marquee, image, mosaic, draw or remove)";
  }
  if (kind == "pip" || kind == "mix") {
    return std::string(kind) + " is for the command line only";
  }
  std::vector<std::string_view> values;
  if (option->value_count == 1) {
    values.push_back(rest);
  } else {
    // Only the first space splits, so the second value may hold spaces. "image id=logo logo.png
    // 1200,40" gives "logo.png" and "1200,40".
    const std::size_t split = rest.find(' ');
    values.push_back(rest.substr(0, split));
    if (split != std::string_view::npos) {
      values.push_back(Trimmed(rest.substr(split + 1)));
    }
  }
  // A second space after the id, as in "image id=logo  1200,40", makes the first value empty and
  // is refused here.
  if (values.size() != static_cast<std::size_t>(option->value_count) ||
      (values.size() > 1 && values[0].empty())) {
    return option_name + " needs " + std::string(option->value_names);
  }
  std::vector<OverlayRequest> requests;
  std::string error = AddOverlayOption(*option, values, requests);
  if (!error.empty()) {
    return error;
  }
  // The id's separator is already gone, so "text id=a,x=4" and "text id=b x=4" both become "text
  // x=4".
  parsed.text = std::string(kind) + " " + std::string(rest);
  parsed.request = std::move(requests.front());
  parsed.request.argument = std::string(kind) + " id=" + parsed.id;
  return {};
}

}  // namespace

ControlParse ParseControlText(std::string_view text) {
  ControlParse parse;
  std::set<std::string> given;
  std::set<std::string> removed;
  std::size_t number = 0;
  while (!text.empty()) {
    ++number;
    const std::size_t end = text.find('\n');
    const std::string_view line = Trimmed(text.substr(0, end));
    // A last line without a newline consumes all that is left, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == '#') {
      continue;
    }
    ControlLine parsed;
    std::string removed_id;
    std::string error = ParseLine(line, parsed, removed_id);
    // Removed ids count too, so an id may not be both given and removed in one file, in either
    // order.
    if (error.empty() && (given.contains(parsed.id) || removed.contains(parsed.id))) {
      error = "id " + parsed.id + " is given twice";
    }
    if (error.empty() && parse.lines.size() == kMostControlLines) {
      error = "a control file holds at most 1000 overlays";
    }
    if (!error.empty()) {
      parse.lines.clear();
      parse.error = "line " + std::to_string(number) + ": " + error;
      return parse;
    }
    // A remove line adds nothing to the result; its id is kept just for the repeat check.
    if (!removed_id.empty()) {
      removed.insert(removed_id);
      continue;
    }
    given.insert(parsed.id);
    parse.lines.push_back(std::move(parsed));
  }
  return parse;
}

}  // namespace kelvo_overlay
