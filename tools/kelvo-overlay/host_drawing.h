// The tool's own drawings for the drawing overlay, made the way a host makes them: with cairo,
// into an image surface whose cairo context is handed to the library. Each drawing fills its
// background with a key colour that the overlay keys out.
#ifndef KELVO_OVERLAY_HOST_DRAWING_H_
#define KELVO_OVERLAY_HOST_DRAWING_H_

#include <cstdint>
#include <memory>

#include <kelvo/kelvo.h>

#include "frame_size.h"
#include "overlay_request.h"

namespace kelvo_overlay {

// The badge is a red dot and "REC" on a dark pill, on magenta keyed out wholly; the lower
// third two lines of text beside an accent bar on a navy panel that lets the video through.
// The key colour (a COLORREF, 0x00BBGGRR) a drawing's background is filled with.
std::uint32_t DrawingKeyColour(DrawingKind kind);
// The key transparency a drawing has unless the command line gives one.
std::int32_t DrawingDefaultKeyTransparency(DrawingKind kind);

// One drawing, sized for frames of frame's size, alive as long as the object.
class HostDrawing {
 public:
  HostDrawing(DrawingKind kind, FrameSize frame);
  ~HostDrawing();
  HostDrawing(const HostDrawing&) = delete;
  HostDrawing& operator=(const HostDrawing&) = delete;

  // Null when cairo could not make the drawing.
  [[nodiscard]] KelvoDrawingContext context() const;
  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }

  struct Cairo;

 private:
  std::unique_ptr<Cairo> cairo_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_HOST_DRAWING_H_
