/*
 * Mixes one frame of each source into the main frame with a single library call. The constructor
 * describes the main frame first and the sources after it, and Process lists the source frames in
 * that same order.
 */
#include "mix_overlay.h"

#include "tool_error.h"

namespace kelvo_overlay {

MixOverlay::MixOverlay(const MixRequest& request, const std::string& argument, FrameSize frame) {
  std::vector<MixStreamDesc> streams;
  // Entry 0 is the main frame. YUY2 takes two bytes a pixel, so a packed row of 640 pixels is 1280
  // bytes long.
  streams.push_back(MixStreamDesc{0, frame.width, frame.height, 2 * frame.width, 0, 0, 0, 0, 0});
  for (const MixStream& stream : request.streams) {
    sources_.push_back(std::make_unique<VideoSource>(stream.source, frame));
    const FrameSize size = sources_.back()->size();
    streams.push_back(MixStreamDesc{0, size.width, size.height, 2 * size.width, stream.left,
                                    stream.top, stream.right, stream.bottom, stream.transparency});
  }
  // There is no slot for the main frame, which Process passes separately as data.
  frames_.resize(sources_.size());
  const std::int32_t result =
      KelvoMixVideoInit(&mixer_, streams.data(), static_cast<std::uint32_t>(streams.size()));
  if (result != RESULT_OK) {
    throw RuntimeFailure(argument + ": the library refused the streams (result " +
                         std::to_string(result) + ")");
  }
}

MixOverlay::~MixOverlay() { KelvoMixVideoUninit(mixer_); }

std::int32_t MixOverlay::Process(void* data, void* /*data2*/, std::int32_t /*stride*/,
                                 std::int32_t /*extra*/) {
  for (std::size_t i = 0; i < sources_.size(); ++i) {
    // The mixer only reads the frames; its array holds plain pointers.
    frames_[i] = const_cast<std::uint8_t*>(sources_[i]->Next().data());
  }
  return KelvoMixVideo(mixer_, data, frames_.data());
}

}  // namespace kelvo_overlay
