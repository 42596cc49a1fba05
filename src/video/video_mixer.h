// The multi-video mixer: any number of streams, each in its own rectangle, blended into the
// main frame in the order of their stream numbers (higher numbers on top). One buffer per
// stream, chained in that order.
#ifndef KELVO_VIDEO_VIDEO_MIXER_H_
#define KELVO_VIDEO_VIDEO_MIXER_H_

#include <cstdint>
#include <memory>

#include "core/common_parameters.h"
#include "core/processor_impl.h"
#include "kelvo/video_records.h"
#include "video/video_buffer.h"

namespace kelvo {

class CKelvoOverlayVideo final : public ProcessorImpl<CKelvoBaseVideoProcessor> {
 public:
  // scalers: where the stream buffers obtain scalers; null for the scaling library.
  explicit CKelvoOverlayVideo(video::ScalerSource* scalers = nullptr);
  ~CKelvoOverlayVideo() override;
  CKelvoOverlayVideo(const CKelvoOverlayVideo&) = delete;
  CKelvoOverlayVideo& operator=(const CKelvoOverlayVideo&) = delete;

  void SetFrameSize(std::int32_t width, std::int32_t height) override;
  std::int32_t GetParam(std::uint32_t code, void* record) override;
  std::int32_t SetParam(std::uint32_t code, void* record) override;
  std::int32_t Process(void* data, void* data2, std::int32_t stride, std::int32_t extra) override;

  // The table of a mixer made by KelvoMixVideoInit: element 0 the number of streams, element
  // i + 1 the row stride of stream i. Owned by the mixer.
  void SetStreamTable(std::unique_ptr<std::int32_t[]> table) { stream_table_ = std::move(table); }
  [[nodiscard]] const std::int32_t* stream_table() const { return stream_table_.get(); }

  [[nodiscard]] std::int32_t stream_count() const { return stream_count_; }

 private:
  struct HostContext {
    std::int64_t value = 0;
    void* pointer = nullptr;
    std::int32_t number = 0;
  };

  std::int32_t SetStream(const void* record);
  std::int32_t PushFrame(const void* record);
  [[nodiscard]] COverlayVideoBufferListNode* Find(std::int32_t id) const;
  // Unlinks and destroys the stream's buffer, if there is one.
  void Remove(std::int32_t id);
  // Links a new buffer in before the first one whose number is greater or equal (unsigned).
  void Link(std::unique_ptr<COverlayVideoBufferListNode> node);

  // The mixer has no display time (PARAM_DURATION is its own) and reads no clock: timed
  // streams are drawn by the host's present time, so PARAM_TIME_SOURCE answers 1.
  CommonParameters common_{CommonParameters::kGetLock};
  video::ScalerSource* scalers_;
  COverlayVideoBufferListNode* chain_ = nullptr;  // owned, with every buffer linked from it
  std::int32_t stream_count_ = 0;
  HostContext host_context_;
  std::int64_t present_time_ = 0;
  std::unique_ptr<std::int32_t[]> stream_table_;
  std::int32_t scale_filter_ = -1;  // none given: the scalers keep their default
};

}  // namespace kelvo

#endif  // KELVO_VIDEO_VIDEO_MIXER_H_
