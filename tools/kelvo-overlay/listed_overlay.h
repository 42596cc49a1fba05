// One overlay of the command line in the run's overlay manager: the manager as a processor
// (for its records), its list interface and the id the overlay has there.
#ifndef KELVO_OVERLAY_LISTED_OVERLAY_H_
#define KELVO_OVERLAY_LISTED_OVERLAY_H_

#include <cstdint>

#include <kelvo/kelvo.h>

namespace kelvo_overlay {

// Every listed overlay has this priority: the manager keeps overlays of equal priority in the
// order they were added and draws them in that order, so later ones lie on top, as given on
// the command line.
inline constexpr std::uint32_t kListedPriority = 0;

struct ListedOverlay {
  CKelvoBaseVideoProcessor& manager;
  IOverlayManager& list;
  std::int32_t id;
};

// Sends an OverlayRecord with a layout (PARAM_CONTENT) or a style (PARAM_STYLED_OVERLAY) for
// the target's overlay of the given short type; returns the manager's result.
std::int32_t SendLayout(const ListedOverlay& target, std::int32_t type, void* content,
                        std::int32_t duration, const OverlayLayout& layout);
std::int32_t SendStyle(const ListedOverlay& target, std::int32_t type, void* content,
                       std::int32_t duration, void* style);

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_LISTED_OVERLAY_H_
