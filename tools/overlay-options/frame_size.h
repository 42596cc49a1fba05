// The width and height of a frame in pixels.
#ifndef KELVO_OVERLAY_FRAME_SIZE_H_
#define KELVO_OVERLAY_FRAME_SIZE_H_

namespace kelvo_overlay {

struct FrameSize {
  int width = 0;
  int height = 0;

  bool operator==(const FrameSize&) const = default;
};

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_FRAME_SIZE_H_
