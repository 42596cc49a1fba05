// Transparency percentages of the video routines.
#ifndef KELVO_VIDEO_PERCENT_H_
#define KELVO_VIDEO_PERCENT_H_

#include <cstdint>

namespace kelvo::video {

// A transparency from a host record, limited to 0 (opaque) to 100 (invisible): a value
// outside would make the blend weights leave the byte range.
inline int ClampPercent(std::int32_t percent) {
  if (percent < 0) {
    return 0;
  }
  return percent > 100 ? 100 : static_cast<int>(percent);
}

}  // namespace kelvo::video

#endif  // KELVO_VIDEO_PERCENT_H_
