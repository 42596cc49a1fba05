// Records shared by several processor classes. Every record has the fixed 64-bit layout that
// hosts compile against; the sizes and offsets are checked below.
#ifndef KELVO_RECORDS_H_
#define KELVO_RECORDS_H_

#include <cstddef>
#include <cstdint>

#include "kelvo/lock_object.h"
#include "kelvo/surface.h"

// The record of ProcessEx: frame timestamp and duration in 100-nanosecond units.
struct FrameTiming {
  std::int32_t version;
  std::int32_t reserved;
  std::int64_t frameDuration;
  std::int64_t timestamp;
};

// The record of PARAM_LAYOUT. Each class reads the members it needs.
struct OverlayLayout {
  std::int32_t show;
  std::int32_t fontSize;
  std::int32_t color;
  std::int32_t transparency;
  std::int32_t x;
  std::int32_t y;
  std::int32_t anchor;
};

// The record of PARAM_DEVICE: the host's devices, which overlays store but never own.
// 20 bytes are read; the size below includes the tail padding of the struct.
struct DeviceRecord {
  KelvoD3DDevice* d3dDevice;
  KelvoHdDevice* hdDevice;
  std::int32_t pool;
};

// A rectangle with exclusive right and bottom.
struct KelvoRect {
  std::int32_t left;
  std::int32_t top;
  std::int32_t right;
  std::int32_t bottom;
};

// Surface information held inside each overlay that reports bounds.
struct SurfaceInfo {
  KelvoSurface* surface;
  std::int32_t format;
  float alpha;
  KelvoLockObject* lock;
  KelvoRect source;
  KelvoRect target;
};

// Written by GetParam with PARAM_BOUNDS.
struct BoundsRecord {
  SurfaceInfo* surfaceInfo;
  std::int32_t visible;
};

// The record of PARAM_CONTENT for the mosaic: an inclusive region and a block-size level.
struct MosaicRegion {
  std::int32_t reserved;
  std::int32_t left;
  std::int32_t top;
  std::int32_t right;
  std::int32_t bottom;
  std::int32_t level;
};

static_assert(sizeof(FrameTiming) == 24);
static_assert(offsetof(FrameTiming, version) == 0);
static_assert(offsetof(FrameTiming, reserved) == 4);
static_assert(offsetof(FrameTiming, frameDuration) == 8);
static_assert(offsetof(FrameTiming, timestamp) == 16);

static_assert(sizeof(OverlayLayout) == 28);
static_assert(offsetof(OverlayLayout, show) == 0);
static_assert(offsetof(OverlayLayout, fontSize) == 4);
static_assert(offsetof(OverlayLayout, color) == 8);
static_assert(offsetof(OverlayLayout, transparency) == 12);
static_assert(offsetof(OverlayLayout, x) == 16);
static_assert(offsetof(OverlayLayout, y) == 20);
static_assert(offsetof(OverlayLayout, anchor) == 24);

static_assert(sizeof(DeviceRecord) == 24);
static_assert(offsetof(DeviceRecord, d3dDevice) == 0);
static_assert(offsetof(DeviceRecord, hdDevice) == 8);
static_assert(offsetof(DeviceRecord, pool) == 16);

static_assert(sizeof(KelvoRect) == 16);
static_assert(offsetof(KelvoRect, left) == 0);
static_assert(offsetof(KelvoRect, top) == 4);
static_assert(offsetof(KelvoRect, right) == 8);
static_assert(offsetof(KelvoRect, bottom) == 12);

static_assert(sizeof(SurfaceInfo) == 56);
static_assert(offsetof(SurfaceInfo, surface) == 0);
static_assert(offsetof(SurfaceInfo, format) == 8);
static_assert(offsetof(SurfaceInfo, alpha) == 12);
static_assert(offsetof(SurfaceInfo, lock) == 16);
static_assert(offsetof(SurfaceInfo, source) == 24);
static_assert(offsetof(SurfaceInfo, target) == 40);

static_assert(sizeof(BoundsRecord) == 16);
static_assert(offsetof(BoundsRecord, surfaceInfo) == 0);
static_assert(offsetof(BoundsRecord, visible) == 8);

static_assert(sizeof(MosaicRegion) == 24);
static_assert(offsetof(MosaicRegion, reserved) == 0);
static_assert(offsetof(MosaicRegion, left) == 4);
static_assert(offsetof(MosaicRegion, top) == 8);
static_assert(offsetof(MosaicRegion, right) == 12);
static_assert(offsetof(MosaicRegion, bottom) == 16);
static_assert(offsetof(MosaicRegion, level) == 20);

#endif  // KELVO_RECORDS_H_
