// Sets or reads one of the text extensions' records (smooth text, drop shadow, smooth
// motion) on any processor, with values near the useful range or any bytes.
#ifndef KELVO_FUZZ_FUZZ_TEXT_EXTENSIONS_H_
#define KELVO_FUZZ_FUZZ_TEXT_EXTENSIONS_H_

#include <cstdint>

#include "fuzz_input.h"
#include "kelvo/kelvo.h"

namespace kelvo_fuzz {

template <class Processor>
void DriveTextExtension(FuzzInput& input, Processor& processor) {
  static constexpr std::uint32_t kCodes[] = {PARAM_SMOOTH_TEXT, PARAM_TEXT_SHADOW,
                                             PARAM_SMOOTH_MOTION};
  const std::uint32_t code = kCodes[input.Small(2)];
  KelvoTextShadow record{};
  if (code == PARAM_TEXT_SHADOW && input.Small(3) != 0) {
    record.show = input.Small(1);
    record.offsetX = input.Small(12) - 6;
    record.offsetY = input.Small(12) - 6;
    record.color = static_cast<std::uint32_t>(input.Int32()) & 0xFFFFFFu;
    record.transparency = input.Small(120) - 10;
  } else if (input.Small(3) != 0) {
    record.show = input.Small(1);  // the first int32: on or off
  } else {
    input.Fill(&record, sizeof record);
  }
  if (input.Small(3) == 0) {
    processor.GetParam(code, &record);
  } else {
    processor.SetParam(code, &record);
  }
}

}  // namespace kelvo_fuzz

#endif  // KELVO_FUZZ_FUZZ_TEXT_EXTENSIONS_H_
