// The colour space a processor converts its colours into: the default conversions, or the
// constants of one matrix and range.
#ifndef KELVO_CORE_COLOR_SPACE_H_
#define KELVO_CORE_COLOR_SPACE_H_

#include <cstdint>
#include <optional>

#include "core/yuv_constants.h"
#include "kelvo/color_space.h"

namespace kelvo {

// The record, or nothing when its values are refused.
std::optional<KelvoColorSpace> ReadColorSpace(const void* record);

// The constants of a matrix and range (neither the default), in 15-bit fixed point rounded to
// nearest; the coefficients of Y sum to the range's span and those of U and V to 0, so greys
// have no chroma and no colour leaves the range.
YuvConstants MakeYuvConstants(std::int32_t matrix, std::int32_t range);

// The constants a conversion whose default is fallback takes in space.
YuvConstants ConstantsFor(const KelvoColorSpace& space, const YuvConstants& fallback);

// The constants of a PARAM_COLOR_SPACE record (not null) for a conversion whose default is
// fallback, or nothing when the record is refused.
std::optional<YuvConstants> ConstantsOfRecord(const void* record, const YuvConstants& fallback);

}  // namespace kelvo

#endif  // KELVO_CORE_COLOR_SPACE_H_
