// Font descriptions for tests: a height and a face name, everything else left to the mapper.
#ifndef KELVO_TESTS_SUPPORT_FONT_DESCRIPTION_H_
#define KELVO_TESTS_SUPPORT_FONT_DESCRIPTION_H_

#include <cstddef>
#include <cstdint>

#include "kelvo/font.h"

namespace kelvo::testing {

inline KelvoLogFont FontDescriptionOf(std::int32_t height, const KelvoWideChar* face) {
  KelvoLogFont description{};
  description.lfHeight = height;
  description.lfCharSet = KELVO_DEFAULT_CHARSET;
  for (std::size_t i = 0; i < 31 && face[i] != 0; ++i) {
    description.lfFaceName[i] = face[i];
  }
  return description;
}

}  // namespace kelvo::testing

#endif  // KELVO_TESTS_SUPPORT_FONT_DESCRIPTION_H_
