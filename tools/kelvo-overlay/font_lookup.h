// Whether a font face named on the command line is installed, asked of fontconfig as the
// library's Linux text stack matches faces.
#ifndef KELVO_OVERLAY_FONT_LOOKUP_H_
#define KELVO_OVERLAY_FONT_LOOKUP_H_

#include <optional>
#include <string>

namespace kelvo_overlay {

// Empty when a face of that family is installed, or the name is one of fontconfig's generic
// families (sans-serif, monospace...); otherwise the family fontconfig draws with instead
// ("" when it names none).
std::optional<std::string> FamilyUsedInstead(const std::string& face);

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_FONT_LOOKUP_H_
