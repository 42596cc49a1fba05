// Text from the command line or from FFmpeg made safe to show on one line of a terminal.
#ifndef KELVO_OVERLAY_TERMINAL_TEXT_H_
#define KELVO_OVERLAY_TERMINAL_TEXT_H_

#include <string>
#include <string_view>

namespace kelvo_overlay {

// The text in single quotes, control characters written as \xNN and anything past 200 bytes
// cut to "...", so that a message quoting it stays one line.
std::string Quoted(std::string_view text);

// The text with every run of control characters (line breaks included) turned into one space
// and no spaces at either end.
std::string OneLine(std::string_view text);

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_TERMINAL_TEXT_H_
