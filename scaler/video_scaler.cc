/*
 * Keeps one pair of source and output sizes and scales YUY2 frames and 8-bit planes with a
 * separate context for each, so alternating between them rebuilds neither. The setters only store
 * sizes; a context is built by the first Process or ScalePlane call that finds them changed. A
 * zero size means unset or refused, and mutex_ guards the sizes and both contexts.
 */
#include "video_scaler.h"

#include <cstring>

#include "kelvo/codes.h"
#include "kelvo/scaler.h"

namespace kelvo::scaler {
namespace {

bool ValidDimension(std::int32_t value) { return value >= 1 && value <= SCALER_MAX_DIMENSION; }

bool ValidSize(std::int32_t width, std::int32_t height) {
  return ValidDimension(width) && ValidDimension(height);
}

// YUY2 carries whole pairs of pixels.
bool ValidFrameWidth(std::int32_t width) { return (width & 1) == 0; }

}  // namespace

void CKelvoVideoScaler::SetFrameSize(std::int32_t width, std::int32_t height) {
  const std::scoped_lock guard(mutex_);
  width_ = width;
  height_ = height;
  // Width and height are zeroed together, so later checks test the width alone. Nothing is
  // returned here; a refused size shows up as RESULT_NOT_SUPPORTED when scaling.
  const bool valid = ValidSize(width, height);
  sizes_.source_width = valid ? width : 0;
  sizes_.source_height = valid ? height : 0;
}

std::int32_t CKelvoVideoScaler::SetParam(std::uint32_t code, void* record) {
  if (record == nullptr) {
    return RESULT_E_POINTER;
  }
  if (code != SCALER_PARAM_OUTPUT_SIZE) {
    return RESULT_NOT_HANDLED;
  }
  KelvoScalerOutputSize output{};
  std::memcpy(&output, record, sizeof output);
  const std::scoped_lock guard(mutex_);
  // A refused size clears the output size, so no frame is written at a size the caller
  // no longer expects.
  const bool valid = ValidSize(output.width, output.height);
  sizes_.output_width = valid ? output.width : 0;
  sizes_.output_height = valid ? output.height : 0;
  return valid ? RESULT_OK : RESULT_BAD_ARGUMENT;
}

std::int32_t CKelvoVideoScaler::GetParam(std::uint32_t code, void* record) {
  if (record == nullptr) {
    return RESULT_E_POINTER;
  }
  if (code != SCALER_PARAM_SCALE_PLANE) {
    return RESULT_NOT_HANDLED;
  }
  // ScalePlane takes mutex_ itself, after checking the request.
  return ScalePlane(record);
}

std::int32_t CKelvoVideoScaler::ScalePlane(const void* record) {
  KelvoScalerPlaneRequest request{};
  std::memcpy(&request, record, sizeof request);
  if (request.kind != SCALER_PLANE_8BIT) {
    return RESULT_NOT_SUPPORTED;
  }
  if (request.source == nullptr || request.destination == nullptr) {
    return RESULT_BAD_ARGUMENT;
  }
  const std::scoped_lock guard(mutex_);
  if (sizes_.source_width == 0 || sizes_.output_width == 0) {
    return RESULT_NOT_SUPPORTED;
  }
  // One byte per pixel, so pitches compare directly with widths, and odd widths are accepted.
  // Negative pitches fail here too.
  if (request.sourcePitch < sizes_.source_width || request.destinationPitch < sizes_.output_width) {
    return RESULT_BAD_ARGUMENT;
  }
  // Prepare also returns false for reductions beyond 32 to 1, so those report this code as well.
  if (!plane_context_.Prepare(sizes_, AV_PIX_FMT_GRAY8)) {
    return RESULT_OUT_OF_MEMORY;
  }
  return plane_context_.Scale(request.source, request.sourcePitch, request.destination,
                              request.destinationPitch)
             ? RESULT_OK
             : RESULT_E_FAIL;
}

std::int32_t CKelvoVideoScaler::Process(void* data, void* data2, std::int32_t stride,
                                        std::int32_t extra) {
  if (data == nullptr || data2 == nullptr) {
    return RESULT_BAD_ARGUMENT;
  }
  const std::scoped_lock guard(mutex_);
  // Both widths must be even: 101 pixels can be scaled as a plane but not as a frame.
  if (sizes_.source_width == 0 || sizes_.output_width == 0 ||
      !ValidFrameWidth(sizes_.source_width) || !ValidFrameWidth(sizes_.output_width)) {
    return RESULT_NOT_SUPPORTED;
  }
  // Sizes are at most SCALER_MAX_DIMENSION, so twice a width fits in 32 bits.
  if (stride < 2 * sizes_.source_width || extra < 2 * sizes_.output_width) {
    return RESULT_BAD_ARGUMENT;
  }
  if (!frame_context_.Prepare(sizes_, AV_PIX_FMT_YUYV422)) {
    return RESULT_OUT_OF_MEMORY;
  }
  // A failure here can leave the destination partly written when Scale writes straight into it.
  return frame_context_.Scale(static_cast<const std::uint8_t*>(data), stride,
                              static_cast<std::uint8_t*>(data2), extra)
             ? RESULT_OK
             : RESULT_E_FAIL;
}

}  // namespace kelvo::scaler
