// What --help and --version print.
#ifndef KELVO_OVERLAY_HELP_TEXT_H_
#define KELVO_OVERLAY_HELP_TEXT_H_

#include <string>

namespace kelvo_overlay {

std::string HelpText();
// "kelvo-overlay VERSION" and the FFmpeg libraries it runs with.
std::string VersionText();

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_HELP_TEXT_H_
