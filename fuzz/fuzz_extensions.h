// Kelvo's picture extensions in the call sequences: a colour space or a mosaic mode set on a
// processor, with values that are mostly known (and now and then any bytes).
#ifndef KELVO_FUZZ_FUZZ_EXTENSIONS_H_
#define KELVO_FUZZ_FUZZ_EXTENSIONS_H_

#include <cstdint>

#include "fuzz_input.h"
#include "kelvo/kelvo.h"

namespace kelvo_fuzz {

inline void SetPictureExtension(FuzzInput& input, CKelvoBaseVideoProcessor& processor) {
  const bool mosaic = input.Small(1) != 0;
  // Matrices -1 to 3 and ranges 0 to 3: each known value and one beyond on either side.
  std::int32_t record[2] = {input.Small(4) - 1, input.Small(3)};
  if (input.Small(7) == 0) {
    record[0] = input.Int32();
    record[1] = input.Int32();
  }
  processor.SetParam(mosaic ? PARAM_MOSAIC_MODE : PARAM_COLOR_SPACE, record);
}

}  // namespace kelvo_fuzz

#endif  // KELVO_FUZZ_FUZZ_EXTENSIONS_H_
