// The path of the marquee API's logo: the library's folder followed by "QuenloLogo.bmp".
#ifndef KELVO_COMPOSE_LOGO_PATH_H_
#define KELVO_COMPOSE_LOGO_PATH_H_

#include <cstddef>

#include "kelvo/wide_char.h"
#include "platform/module_folder.h"

namespace kelvo {

inline constexpr std::size_t kLogoPathCapacity = 260;

// Writes folder + "QuenloLogo.bmp" as a NUL-terminated UTF-16 path (folder is UTF-16 on
// Windows, UTF-8 elsewhere). False, with path empty, when it would not fit the capacity or the
// folder is empty or not valid UTF-8: the logo is then left out, never cut to another name.
bool FormLogoPath(const platform::PathChar* folder, KelvoWideChar (&path)[kLogoPathCapacity]);

}  // namespace kelvo

#endif  // KELVO_COMPOSE_LOGO_PATH_H_
