// The bounds the overlay options hold their numbers to.
#ifndef KELVO_OVERLAY_OPTION_LIMITS_H_
#define KELVO_OVERLAY_OPTION_LIMITS_H_

#include <cstdint>

namespace kelvo_overlay {

inline constexpr int kLargestFrameEdge = 16384;
inline constexpr std::int32_t kLargestCoordinate = 65535;
inline constexpr std::int32_t kHighestMosaicLevel = 5;
inline constexpr std::int32_t kLongestSeconds = 1'000'000;

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_OPTION_LIMITS_H_
