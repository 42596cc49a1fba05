/*
 * Validates a scale filter record before storing its value, so a refused one leaves the caller's
 * filter unchanged, and destroys scalers on behalf of ScalerHandle.
 */
#include "video/video_scaler.h"

#include <cstring>

namespace kelvo::video {

std::int32_t ReadScaleFilter(const void* record, std::int32_t& filter) {
  std::int32_t value = 0;
  std::memcpy(&value, record, sizeof value);
  if (!IsScaleFilter(value)) {
    return RESULT_BAD_ARGUMENT;
  }
  filter = value;
  return RESULT_OK;
}

void ScalerDeleter::operator()(CKelvoBaseVideoProcessor* scaler) const {
#if KELVO_MSVC_VTABLE_EMULATION
  scaler->ScalarDeletingDestructor(1);
#else
  delete scaler;
#endif
}

}  // namespace kelvo::video
