// Turns decoded pictures upright by their stream's display matrix before the overlays draw,
// as FFmpeg's command line does by default: transpose for quarter turns, hflip and vflip for
// mirrors and half turns, run through libavfilter.
#ifndef KELVO_OVERLAY_FRAME_ROTATION_H_
#define KELVO_OVERLAY_FRAME_ROTATION_H_

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

extern "C" {
struct AVFilterContext;
struct AVFilterGraph;
}

#include "ffmpeg_pointers.h"

namespace kelvo_overlay {

// The libavfilter chain that shows a picture as the display matrix says: empty for none,
// unset when the matrix turns by an angle that is no multiple of 90 degrees (or is no turn).
std::optional<std::string> RotationFilters(const std::array<std::int32_t, 9>& display_matrix);

// Whether the chain swaps width and height (a quarter turn).
bool SwapsSides(const std::string& filters);

class FrameRotation {
 public:
  explicit FrameRotation(std::string filters);
  ~FrameRotation();
  FrameRotation(const FrameRotation&) = delete;
  FrameRotation& operator=(const FrameRotation&) = delete;

  // The picture turned upright, with its timestamps and colour details. Throws ToolError.
  FramePointer Apply(FramePointer picture);

 private:
  // Builds the filter graph for pictures like this one.
  void Configure(const AVFrame& picture);

  struct GraphDeleter {
    void operator()(AVFilterGraph* graph) const;
  };

  std::string filters_;
  std::unique_ptr<AVFilterGraph, GraphDeleter> graph_;
  AVFilterContext* source_ = nullptr;  // owned by graph_
  AVFilterContext* sink_ = nullptr;    // owned by graph_
  int width_ = 0;
  int height_ = 0;
  int format_ = -1;
};

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_FRAME_ROTATION_H_
