#include "video_source.h"

#include <cstring>
#include <utility>
#include <variant>

#include "options.h"
#include "overlay_request.h"
#include "pipeline_item.h"
#include "test_pattern_source.h"
#include "video_reader.h"

namespace kelvo_overlay {
namespace {

std::unique_ptr<FrameSource> OpenFrames(const std::string& source, FrameSize pattern_size) {
  if (source == kPatternSource) {
    return std::make_unique<TestPatternSource>(pattern_size, AVRational{25, 1}, kMostFrames);
  }
  return VideoReader::Open(source);
}

}  // namespace

VideoSource::VideoSource(const std::string& source, FrameSize pattern_size)
    : reader_(OpenFrames(source, pattern_size)),
      recolour_(source == kPatternSource),
      pool_(reader_->format().size),
      frame_(reader_->format().size) {}

const YuyvFrame& VideoSource::Next() {
  while (!ended_) {
    PipelineItem item;
    if (!reader_->Next(item, pool_)) {
      ended_ = true;
      break;
    }
    auto* const video = std::get_if<VideoFrameItem>(&item);
    if (video == nullptr) {
      continue;  // no other streams are asked for; nothing else is expected
    }
    if (video->decoded) {
      converter_.ToYuyv(*video->decoded, frame_.size(), frame_);
    } else if (video->picture) {
      std::memcpy(frame_.data(), video->picture->data(), frame_.byte_count());
      pool_.Give(std::move(video->picture));
    } else {
      continue;
    }
    if (recolour_) {
      // U and V swap places: blues turn red and reds blue, so the pattern differs from the
      // main one.
      std::uint8_t* bytes = frame_.data();
      for (std::size_t i = 0; i + 3 < frame_.byte_count(); i += 4) {
        std::swap(bytes[i + 1], bytes[i + 3]);
      }
    }
    break;
  }
  return frame_;
}

}  // namespace kelvo_overlay
