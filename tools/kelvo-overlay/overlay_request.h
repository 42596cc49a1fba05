// The overlays named on the command line, before they become the library's processors.
// A new overlay kind adds its parameters here, their parsing to options.cc and a builder
// overload to overlay_builder.cc.
#ifndef KELVO_OVERLAY_OVERLAY_REQUEST_H_
#define KELVO_OVERLAY_OVERLAY_REQUEST_H_

#include <cstdint>
#include <string>
#include <variant>

namespace kelvo_overlay {

// --mosaic LEFT,TOP,RIGHT,BOTTOM,LEVEL[,SECONDS]: an inclusive rectangle pixelated into blocks
// of the level's size, shown for SECONDS or for good (-1).
struct MosaicRequest {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  std::int32_t level = 0;
  std::int32_t seconds = -1;

  bool operator==(const MosaicRequest&) const = default;
};

struct OverlayRequest {
  // The option as given, e.g. "--mosaic 0,0,99,99,3", to name the overlay in messages.
  std::string argument;
  std::variant<MosaicRequest> parameters;

  bool operator==(const OverlayRequest&) const = default;
};

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_OVERLAY_REQUEST_H_
