// The scaling library (libqnscaler.so / qnscaler.dll): one factory whose object scales YUY2
// frames and 8-bit planes behind the processor interface.
//
// Use: create, call ReservedA once, SetFrameSize with the source size, SetParam with
// SCALER_PARAM_OUTPUT_SIZE, then Process(source, destination, source stride, destination
// stride) for each YUY2 frame and GetParam with SCALER_PARAM_SCALE_PLANE for each 8-bit plane;
// destroy it with delete. Sizes run from 1 to SCALER_MAX_DIMENSION; YUY2 widths are even.
#ifndef KELVO_SCALER_H_
#define KELVO_SCALER_H_

#include <cstddef>
#include <cstdint>

#include "kelvo/processor.h"

#if defined(_WIN32)
#if defined(KELVO_BUILDING_SCALER)
#define KELVO_SCALER_API __declspec(dllexport)
#else
#define KELVO_SCALER_API __declspec(dllimport)
#endif
#else
#define KELVO_SCALER_API __attribute__((visibility("default")))
#endif

// SetParam code: the output size, a KelvoScalerOutputSize record.
inline constexpr std::uint32_t SCALER_PARAM_OUTPUT_SIZE = 0x20000001;
// GetParam code: scale one 8-bit plane as a KelvoScalerPlaneRequest describes.
inline constexpr std::uint32_t SCALER_PARAM_SCALE_PLANE = 0x20000005;
// The request kind of KelvoScalerPlaneRequest: an 8-bit plane.
inline constexpr std::int32_t SCALER_PLANE_8BIT = 1;
// The largest width or height the scaler accepts, for sources and outputs.
inline constexpr std::int32_t SCALER_MAX_DIMENSION = 16384;

// The output size: width and height, which callers give three times over; only the first
// pair is read.
struct KelvoScalerOutputSize {
  std::int32_t width;
  std::int32_t height;
  std::int32_t repeated[4];
};

// Scales the 8-bit plane at source (source width x source height, rows sourcePitch bytes
// apart) into destination (output width x output height, rows destinationPitch apart).
struct KelvoScalerPlaneRequest {
  std::int32_t kind;  // SCALER_PLANE_8BIT
  std::int32_t reserved;
  const std::uint8_t* source;
  std::uint8_t* destination;
  std::int32_t sourcePitch;
  std::int32_t destinationPitch;
};

static_assert(sizeof(KelvoScalerOutputSize) == 24);
static_assert(offsetof(KelvoScalerOutputSize, width) == 0);
static_assert(offsetof(KelvoScalerOutputSize, height) == 4);
static_assert(offsetof(KelvoScalerOutputSize, repeated) == 8);
static_assert(sizeof(KelvoScalerPlaneRequest) == 32);
static_assert(offsetof(KelvoScalerPlaneRequest, kind) == 0);
static_assert(offsetof(KelvoScalerPlaneRequest, reserved) == 4);
static_assert(offsetof(KelvoScalerPlaneRequest, source) == 8);
static_assert(offsetof(KelvoScalerPlaneRequest, destination) == 16);
static_assert(offsetof(KelvoScalerPlaneRequest, sourcePitch) == 24);
static_assert(offsetof(KelvoScalerPlaneRequest, destinationPitch) == 28);

extern "C" {
// Creates a scaler with no sizes set, or returns null when the heap is exhausted.
KELVO_SCALER_API CKelvoBaseVideoProcessor* KelvoCreateVideoScalingProcessor();
}

#endif  // KELVO_SCALER_H_
