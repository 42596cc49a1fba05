// The overlay manager's interface and records: listed overlays by id and priority, fixed
// slots, and the list of surfaces of all visible listed overlays.
#ifndef KELVO_OVERLAY_MANAGER_H_
#define KELVO_OVERLAY_MANAGER_H_

#include <cstddef>
#include <cstdint>

#include "kelvo/export.h"
#include "kelvo/records.h"

// The second interface of a manager, reached with GetParam(PARAM_MANAGER). Type codes are the
// short codes 0 to 7. The manager owns the interface: a host never destroys it.
class KELVO_INTERFACE IOverlayManager {
 public:
  IOverlayManager(const IOverlayManager&) = delete;
  IOverlayManager& operator=(const IOverlayManager&) = delete;

  // Adds an overlay with content and display time at priority 0, or gives an existing one of
  // the same type new content and display time.
  virtual std::int32_t AddOverlay(std::int32_t id, std::int32_t type, void* content,
                                  std::int32_t duration) = 0;
  // Moves an overlay to a priority; for a new id, creates an endless overlay without content.
  virtual std::int32_t SetOverlayPriority(std::int32_t id, std::int32_t type,
                                          std::uint32_t priority) = 0;
  virtual std::int32_t GetOverlayPriority(std::int32_t id, std::uint32_t* priority) = 0;
  // Hands a style record to an overlay; for a new id, creates an endless overlay with it.
  virtual std::int32_t SetOverlayStyle(std::int32_t id, std::int32_t type, void* style) = 0;
  virtual std::int32_t GetOverlayStyle(std::int32_t id, void* style) = 0;

 protected:
  IOverlayManager() = default;
  ~IOverlayManager() = default;
};

// The style pointer of an OverlayRecord given with PARAM_STYLED_OVERLAY. It lies four bytes
// into the place of the layout, so this part is packed to four-byte alignment.
#pragma pack(push, 4)
struct OverlayStyleLink {
  std::int32_t reserved;  // not read
  void* style;            // the overlay's PARAM_STYLE record
};
#pragma pack(pop)

// The record of the manager's PARAM_CONTENT (with layout) and PARAM_STYLED_OVERLAY (with
// styled.style): adds, updates or removes the listed overlay with this id.
struct OverlayRecord {
  std::int32_t type;  // any code of CreateVideoProcessor
  std::int32_t reserved;
  void* content;          // the overlay's PARAM_CONTENT record; needed to create it
  std::int32_t duration;  // seconds, passed with PARAM_DURATION
  std::int32_t id;
  std::uint32_t priority;
  union {
    OverlayLayout layout;     // PARAM_CONTENT: passed with PARAM_LAYOUT; show 0 removes
    OverlayStyleLink styled;  // PARAM_STYLED_OVERLAY: a style whose show (second int32) 0 removes
  };
};

// The record of PARAM_FIXED_OVERLAY: one of the five fixed slots by its long type code.
struct FixedOverlayRecord {
  std::int32_t reserved;
  std::int32_t type;      // 0x20000001 to 0x20000005
  void* content;          // set: the slot's PARAM_CONTENT record, or null
  std::int32_t duration;  // set: seconds; get: the slot's PARAM_DURATION reading
  void* style;            // the slot's PARAM_STYLE record, or null
};

// Written by the manager's GetParam(PARAM_BOUNDS): copies of the surface information of the
// visible listed overlays, valid until the next such call.
struct SurfaceList {
  SurfaceInfo* surfaces;
  std::int32_t count;
};

// Room for surface information copies in a SurfaceList.
inline constexpr std::int32_t MANAGER_SURFACE_CAPACITY = 100;

static_assert(sizeof(OverlayStyleLink) == 12);
static_assert(offsetof(OverlayStyleLink, style) == 4);

static_assert(sizeof(OverlayRecord) == 56);
static_assert(offsetof(OverlayRecord, type) == 0);
static_assert(offsetof(OverlayRecord, reserved) == 4);
static_assert(offsetof(OverlayRecord, content) == 8);
static_assert(offsetof(OverlayRecord, duration) == 16);
static_assert(offsetof(OverlayRecord, id) == 20);
static_assert(offsetof(OverlayRecord, priority) == 24);
static_assert(offsetof(OverlayRecord, layout) == 28);
static_assert(offsetof(OverlayRecord, styled) + offsetof(OverlayStyleLink, style) == 32);

static_assert(sizeof(FixedOverlayRecord) == 32);
static_assert(offsetof(FixedOverlayRecord, reserved) == 0);
static_assert(offsetof(FixedOverlayRecord, type) == 4);
static_assert(offsetof(FixedOverlayRecord, content) == 8);
static_assert(offsetof(FixedOverlayRecord, duration) == 16);
static_assert(offsetof(FixedOverlayRecord, style) == 24);

static_assert(sizeof(SurfaceList) == 16);
static_assert(offsetof(SurfaceList, surfaces) == 0);
static_assert(offsetof(SurfaceList, count) == 8);

#endif  // KELVO_OVERLAY_MANAGER_H_
