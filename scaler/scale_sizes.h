// The source and output sizes of one scaling.
#ifndef KELVO_SCALER_SCALE_SIZES_H_
#define KELVO_SCALER_SCALE_SIZES_H_

#include <cstdint>

namespace kelvo::scaler {

struct ScaleSizes {
  std::int32_t source_width = 0;
  std::int32_t source_height = 0;
  std::int32_t output_width = 0;
  std::int32_t output_height = 0;

  friend bool operator==(const ScaleSizes&, const ScaleSizes&) = default;
};

}  // namespace kelvo::scaler

#endif  // KELVO_SCALER_SCALE_SIZES_H_
