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

bool ValidFilter(std::int32_t filter) {
  return filter == SCALE_FILTER_FAST || filter == SCALE_FILTER_BALANCED ||
         filter == SCALE_FILTER_BEST;
}

// The libswscale filter of a scaling, or 0 for the resampler: bicubic for best, fast bilinear
// for fast, and for balanced its bilinear filter where an axis grows (measured faster than the
// resampler's interpolation at equal quality; bench/scaler_bench.cc); the resampler's area
// filter where both axes shrink or keep their size.
int LibswscaleFlags(std::int32_t filter, const ScaleSizes& sizes) {
  if (filter == SCALE_FILTER_BEST) {
    return SwscaleContext::kBestFlags;
  }
  if (filter == SCALE_FILTER_FAST) {
    return SwscaleContext::kFastFlags;
  }
  const bool grows =
      sizes.output_width > sizes.source_width || sizes.output_height > sizes.source_height;
  return grows ? SwscaleContext::kBilinearFlags : 0;
}

// Where the resampler scales: fast interpolates both ways; balanced, and best beyond
// libswscale's reach, average areas where an axis shrinks and interpolate where it grows or
// keeps its size.
AxisFilter ChooseAxisFilter(std::int32_t filter, std::int32_t source, std::int32_t output) {
  return filter != SCALE_FILTER_FAST && source >= output ? AxisFilter::kArea
                                                         : AxisFilter::kBilinear;
}

// libswscale's filters reach as far as 32 to 1 reductions; beyond, the resampler's filters
// (the area filter for best) take over.
bool LibswscaleReaches(const ScaleSizes& sizes) {
  constexpr std::int64_t kLargestReduction = 32;
  return sizes.source_width <= kLargestReduction * sizes.output_width &&
         sizes.source_height <= kLargestReduction * sizes.output_height;
}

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
  if (code == PARAM_SCALE_FILTER) {
    std::int32_t filter = 0;
    std::memcpy(&filter, record, sizeof filter);
    if (!ValidFilter(filter)) {
      return RESULT_BAD_ARGUMENT;
    }
    const std::scoped_lock guard(mutex_);
    filter_ = filter;
    return RESULT_OK;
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
  if (code == PARAM_SCALE_FILTER) {
    const std::scoped_lock guard(mutex_);
    std::memcpy(record, &filter_, sizeof filter_);
    return RESULT_OK;
  }
  if (code != SCALER_PARAM_SCALE_PLANE) {
    return RESULT_NOT_HANDLED;
  }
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
  if (request.sourcePitch < sizes_.source_width || request.destinationPitch < sizes_.output_width) {
    return RESULT_BAD_ARGUMENT;
  }
  return ScalePicture(PixelLayout::kPlane, request.source, request.sourcePitch, request.destination,
                      request.destinationPitch);
}

std::int32_t CKelvoVideoScaler::Process(void* data, void* data2, std::int32_t stride,
                                        std::int32_t extra) {
  if (data == nullptr || data2 == nullptr) {
    return RESULT_BAD_ARGUMENT;
  }
  const std::scoped_lock guard(mutex_);
  if (sizes_.source_width == 0 || sizes_.output_width == 0 ||
      !ValidFrameWidth(sizes_.source_width) || !ValidFrameWidth(sizes_.output_width)) {
    return RESULT_NOT_SUPPORTED;
  }
  // Sizes are at most SCALER_MAX_DIMENSION, so twice a width fits in 32 bits.
  if (stride < 2 * sizes_.source_width || extra < 2 * sizes_.output_width) {
    return RESULT_BAD_ARGUMENT;
  }
  return ScalePicture(PixelLayout::kYuy2, static_cast<const std::uint8_t*>(data), stride,
                      static_cast<std::uint8_t*>(data2), extra);
}

std::int32_t CKelvoVideoScaler::ScalePicture(PixelLayout layout, const std::uint8_t* source,
                                             std::int32_t stride, std::uint8_t* destination,
                                             std::int32_t destination_stride) {
  const bool frame = layout == PixelLayout::kYuy2;
  const int flags = LibswscaleFlags(filter_, sizes_);
  if (flags != 0 && LibswscaleReaches(sizes_)) {
    // Sizes libswscale does not take (such as a single pixel grown) go to the resampler.
    SwscaleContext& context = frame ? frame_context_ : plane_context_;
    if (context.Prepare(sizes_, frame ? AV_PIX_FMT_YUYV422 : AV_PIX_FMT_GRAY8, flags)) {
      return context.Scale(source, stride, destination, destination_stride) ? RESULT_OK
                                                                            : RESULT_E_FAIL;
    }
  }
  ResampleScaler& resampler = frame ? frame_resampler_ : plane_resampler_;
  if (!resampler.Prepare(sizes_, layout,
                         ChooseAxisFilter(filter_, sizes_.source_width, sizes_.output_width),
                         ChooseAxisFilter(filter_, sizes_.source_height, sizes_.output_height))) {
    return RESULT_OUT_OF_MEMORY;
  }
  resampler.Scale(source, stride, destination, destination_stride);
  return RESULT_OK;
}

}  // namespace kelvo::scaler
