// The overlays named on the command line, before they become the library's processors.
// A new overlay kind adds its parameters here, their parsing to options.cc and a builder
// overload to overlay_builder.cc.
#ifndef KELVO_OVERLAY_OVERLAY_SPEC_H_
#define KELVO_OVERLAY_OVERLAY_SPEC_H_

#include <cstdint>
#include <string>
#include <variant>

namespace kelvo_overlay {

// --mosaic LEFT,TOP,RIGHT,BOTTOM,LEVEL[,SECONDS]: an inclusive rectangle pixelated into blocks
// of the level's size, shown for SECONDS or for good (-1).
struct MosaicSpec {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  std::int32_t level = 0;
  std::int32_t seconds = -1;

  bool operator==(const MosaicSpec&) const = default;
};

struct OverlaySpec {
  // The option as given, e.g. "--mosaic 0,0,99,99,3", to name the overlay in messages.
  std::string argument;
  std::variant<MosaicSpec> parameters;

  bool operator==(const OverlaySpec&) const = default;
};

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_OVERLAY_SPEC_H_
