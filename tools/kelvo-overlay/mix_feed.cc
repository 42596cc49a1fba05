/*
 * Talks to the mixer slot through one kind of record, whose content pointer carries a frame and
 * whose style pointer carries a stream's description. The constructor opens the sources and
 * registers each under its place in sources_ plus one. Feed uses the same numbers later, so the
 * order of sources_ must not change.
 */
#include "mix_feed.h"

#include "tool_error.h"

namespace kelvo_overlay {
namespace {

// Both pointers are borrowed: what they point to must live until the call that takes the record
// returns.
FixedOverlayRecord MixerSlot(void* content, void* style) {
  return FixedOverlayRecord{0, TYPE_VIDEO_MIXER, content, DURATION_ENDLESS, style};
}

}  // namespace

MixFeed::MixFeed(CKelvoBaseVideoProcessor& manager, const MixRequest& request,
                 const std::string& argument, FrameSize frame)
    : manager_(manager) {
  for (const MixStream& stream : request.streams) {
    sources_.push_back(std::make_unique<VideoSource>(stream.source, frame));
    const FrameSize size = sources_.back()->size();
    // Read after the push_back, so the first stream gets id 1.
    const auto id = static_cast<std::int32_t>(sources_.size());
    VideoStreamDesc descriptor{
        id,          1,          size.width,   size.height,   FOURCC_YUY2,
        stream.left, stream.top, stream.right, stream.bottom, stream.transparency,
        0,           0};
    FixedOverlayRecord place = MixerSlot(nullptr, &descriptor);
    // The slot does not pass the mixer's answer on: the stream is read back to see it taken.
    VideoStreamDesc taken{};
    taken.id = id;
    FixedOverlayRecord read = MixerSlot(nullptr, &taken);
    if (manager_.SetParam(PARAM_FIXED_OVERLAY, &place) != RESULT_OK ||
        manager_.GetParam(PARAM_FIXED_OVERLAY, &read) != RESULT_OK) {
      throw RuntimeFailure(argument + ": the library refused the streams");
    }
  }
}

void MixFeed::Feed(std::int64_t time) {
  for (std::size_t index = 0; index < sources_.size(); ++index) {
    const YuyvFrame& frame = sources_[index]->At(time);
    // The id has to match the one the constructor registered, or the frame would go to another
    // stream.
    VideoFrameRecord record{static_cast<std::int32_t>(index + 1),
                            0,
                            frame.data(),
                            frame.stride(),
                            FRAME_LENGTH_UNKNOWN,
                            0,
                            0};
    FixedOverlayRecord push = MixerSlot(&record, nullptr);
    manager_.SetParam(PARAM_FIXED_OVERLAY, &push);
  }
}

}  // namespace kelvo_overlay
