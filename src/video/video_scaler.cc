/*
 * Destroys a handle's scaler, through the emulated destructor slot or plain delete.
 */
#include "video/video_scaler.h"

namespace kelvo::video {

void ScalerDeleter::operator()(CKelvoBaseVideoProcessor* scaler) const {
#if KELVO_MSVC_VTABLE_EMULATION
  scaler->ScalarDeletingDestructor(1);
#else
  delete scaler;
#endif
}

}  // namespace kelvo::video
