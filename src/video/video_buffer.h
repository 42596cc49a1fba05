// One foreign video stream carried into the main YUY2 frame: configured by a stream
// descriptor, fed one frame at a time (YUY2 or BGRA), converted and scaled to its placement
// into a two-entry queue, and blended into the main frame. The list node chains one buffer
// per stream for the mixer.
#ifndef KELVO_VIDEO_VIDEO_BUFFER_H_
#define KELVO_VIDEO_VIDEO_BUFFER_H_

#include <array>
#include <cstdint>
#include <memory>

#include "core/yuv_constants.h"
#include "kelvo/video_records.h"
#include "platform/lock.h"
#include "video/bgra_intake.h"
#include "video/video_scaler.h"

namespace kelvo {

class COverlayVideoBuffer {
 public:
  // Where the part of the converted frame that is drawn lies, on both sides.
  struct Placement {
    std::int32_t source_x = 0;
    std::int32_t source_y = 0;
    std::int32_t target_x = 0;
    std::int32_t target_y = 0;
    std::int32_t draw_width = 0;
    std::int32_t draw_height = 0;
  };

  // scalers: where scalers come from; null for the scaling library.
  explicit COverlayVideoBuffer(video::ScalerSource* scalers = nullptr);
  virtual ~COverlayVideoBuffer();
  COverlayVideoBuffer(const COverlayVideoBuffer&) = delete;
  COverlayVideoBuffer& operator=(const COverlayVideoBuffer&) = delete;

  // Takes the descriptor, sizes the buffer to its placement, sets up or drops the scaler,
  // places it and empties the queue. 0, or -6 when no scaler could be obtained: the buffer is
  // then hidden and refuses frames until it is configured again.
  std::int32_t Configure(const VideoStreamDesc& descriptor);
  // Configure with the intake and queue locks held.
  std::int32_t ConfigureLocked(const VideoStreamDesc& descriptor);
  // Stores the main frame's size and places the buffer on it, under the draw lock.
  std::int32_t SetTargetSize(std::int32_t width, std::int32_t height);
  // Copies the last descriptor to out (nothing when out is null).
  void GetDesc(VideoStreamDesc* out) const;
  // Converts one frame into the queue. fourcc FOURCC_BGRA takes 32-bit pixels with alpha,
  // any other code YUY2, keyed by key when it is given and not switched off. 0; -7 when the
  // frame is for another stream, or cannot hold the declared size (null data, a stride or a
  // known length too small), or the buffer has no usable configuration; -6 when memory ran
  // out and E_FAIL when the scaler refused or failed the frame. A frame that fails is not
  // shown: the frame pushed before it stays the freshest.
  std::int32_t PushFrame(const VideoFrameRecord& frame, std::uint32_t fourcc, std::int32_t unused,
                         const ColorKey* key);
  // The constants BGRA frames are converted with from the next frame on (kStudioRangeBt601
  // by default), under the intake lock.
  void SetColorConstants(const YuvConstants& constants);
  // The filter of PARAM_SCALE_FILTER for this buffer's scaler, now and for every scaler it
  // makes later. Until one is given the scaler keeps its own default and gets no such call.
  void SetScaleFilter(std::int32_t filter);
  // Blends the freshest queued frame. 0, or E_FAIL when none is queued.
  std::int32_t DrawFreshest(std::uint8_t* data, std::int32_t stride);

  [[nodiscard]] std::int32_t id() const { return id_; }
  [[nodiscard]] bool visible() const { return visible_; }
  [[nodiscard]] Placement placement() const { return placement_; }
  [[nodiscard]] std::int32_t buffer_width() const { return buffer_width_; }
  [[nodiscard]] std::int32_t buffer_height() const { return buffer_height_; }
  [[nodiscard]] bool has_scaler() const { return scaler_ != nullptr; }
  [[nodiscard]] int queued() const { return queued_; }

 protected:
  struct QueuedFrame {
    std::unique_ptr<std::uint8_t[]> image;  // YUY2, width x height, rows 2 * width apart
    std::unique_ptr<std::uint8_t[]> mask;   // one byte a pixel, rows width apart; or null
    std::int32_t width = 0;                 // the size the image was made for
    std::int32_t height = 0;
    bool drawable = false;  // the last intake into it wrote a whole frame
    std::int64_t timestamp = 0;
    int stale = 0;
  };

  // Stores the main frame's size and recomputes the placement; the caller holds a lock.
  void PlaceOn(std::int32_t width, std::int32_t height);
  // The queue index chosen for drawing, or -1 for nothing to draw.
  [[nodiscard]] int ChooseFreshest() const;
  [[nodiscard]] int ChooseTimed(std::int64_t present_time) const;
  // After a timed draw: fresh entries with a negative timestamp are marked stale and moved to
  // the back.
  void Sweep();
  // Blends one entry at the current placement; nothing for an entry of another size or one
  // whose last intake failed.
  void Blend(const QueuedFrame& entry, std::uint8_t* data, std::int32_t stride) const;
  [[nodiscard]] bool timed() const { return (descriptor_.flags & STREAM_FLAG_TIMED) != 0; }
  [[nodiscard]] const QueuedFrame& entry(int index) const { return queue_[index]; }

  platform::Lock intake_lock_;
  platform::Lock queue_lock_;
  platform::Lock draw_lock_;

 private:
  void Hide();
  void EmptyQueue();
  // Whether frames of the declared size fit this frame record for the pixel format.
  [[nodiscard]] bool FrameFits(const VideoFrameRecord& frame, std::uint32_t fourcc) const;
  // Converts the frame into entry's image and mask. 0; RESULT_OUT_OF_MEMORY when an
  // allocation failed, RESULT_E_FAIL when the scaler refused or failed the frame: the entry
  // may then hold part of it.
  std::int32_t Intake(QueuedFrame& entry, const std::uint8_t* source, std::int32_t stride,
                      std::uint32_t fourcc, const ColorKey* key);
  bool EnsureWorkingPlane();

  // BGRA frames' constants and their plan, under the intake lock.
  video::BgraConversion bgra_conversion_{kStudioRangeBt601};

  video::ScalerSource* scalers_;
  std::int32_t id_ = 0;
  bool visible_ = false;
  bool accepts_frames_ = false;  // configured with sizes frames can be converted at
  std::int32_t frame_width_ = 0;
  std::int32_t frame_height_ = 0;
  std::int32_t buffer_width_ = 0;
  std::int32_t buffer_height_ = 0;
  VideoStreamDesc descriptor_{};
  Placement placement_;
  std::array<QueuedFrame, 2> queue_;
  int queued_ = 0;
  std::unique_ptr<std::uint8_t[]> working_plane_;  // a scaled BGRA frame converted, then its alpha
  std::int32_t working_width_ = 0;
  std::int32_t working_height_ = 0;
  video::ScalerHandle scaler_;
  std::int32_t scale_filter_ = -1;  // none given
};

// A buffer with a link to the next buffer of the mixer's chain (not owned).
class COverlayVideoBufferListNode final : public COverlayVideoBuffer {
 public:
  using COverlayVideoBuffer::COverlayVideoBuffer;

  // Places this buffer and every one after it on the main frame, each under its queue lock,
  // holding it while the next one's is entered.
  std::int32_t SetTargetSizeChain(std::int32_t width, std::int32_t height);
  // Blends each buffer of the chain in turn: a timed one the frame due at the present time, an
  // untimed one its freshest frame. 0, or E_FAIL at the first buffer with nothing to draw (the
  // ones after it are not drawn).
  std::int32_t DrawChain(std::uint8_t* data, std::int32_t stride, std::int64_t present_time);

  COverlayVideoBufferListNode* next = nullptr;
};

}  // namespace kelvo

#endif  // KELVO_VIDEO_VIDEO_BUFFER_H_
