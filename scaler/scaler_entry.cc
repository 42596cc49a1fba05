// The scaling library's exported factory.
#include <new>

#include "kelvo/scaler.h"
#include "video_scaler.h"

extern "C" KELVO_SCALER_API CKelvoBaseVideoProcessor* KelvoCreateVideoScalingProcessor() {
  return new (std::nothrow) kelvo::scaler::CKelvoVideoScaler();
}
