/*
 * Feeds a second video in step with the main one, from a file or the test pattern. At keeps two
 * decoded frames, the shown one and the one after it, and moves on only when the second is due.
 * Read fills either of them from the reader, skips items without a usable picture and turns
 * timestamps into time since the source's first frame.
 */
#include "video_source.h"

#include <cstring>
#include <utility>
#include <variant>

#include "frame_time.h"
#include "options.h"
#include "overlay_request.h"
#include "pipeline_item.h"
#include "test_pattern_source.h"
#include "video_reader.h"

namespace kelvo_overlay {
namespace {

constexpr AVRational kPatternFrameRate{25, 1};

std::unique_ptr<FrameSource> OpenFrames(const std::string& source, FrameSize pattern_size) {
  if (source == kPatternSource) {
    return std::make_unique<TestPatternSource>(pattern_size, kPatternFrameRate, kMostFrames);
  }
  return VideoReader::Open(source);
}

}  // namespace

// reader_ is declared first and so is opened first; the pool and both frames take their size from
// its format.
VideoSource::VideoSource(const std::string& source, FrameSize pattern_size)
    : reader_(OpenFrames(source, pattern_size)),
      recolour_(source == kPatternSource),
      pool_(reader_->format().size),
      shown_(reader_->format().size),
      next_(reader_->format().size) {}

const YuyvFrame& VideoSource::At(std::int64_t time) {
  if (!started_) {
    started_ = true;
    std::int64_t first_time = 0;
    if (Read(shown_, first_time)) {
      shown_number_ = 0;
      has_next_ = Read(next_, next_time_);
    }
  }
  // With frames at 0, 400000 and 800000, At(900000) swaps twice and shows number 2. Swapping hands
  // the old frame's buffer to Read for reuse, so the reference At returned earlier may then show
  // other content.
  while (has_next_ && next_time_ <= time) {
    std::swap(shown_, next_);
    ++shown_number_;
    has_next_ = Read(next_, next_time_);
  }
  return shown_;
}

bool VideoSource::Read(YuyvFrame& target, std::int64_t& time) {
  while (true) {
    PipelineItem item;
    if (!reader_->Next(item, pool_)) {
      return false;
    }
    auto* const video = std::get_if<VideoFrameItem>(&item);
    if (video == nullptr) {
      continue;  // no other streams are asked for; nothing else is expected
    }
    if (video->decoded) {
      converter_.ToYuyv(*video->decoded, target.size(), target);
    } else if (video->picture) {
      std::memcpy(target.data(), video->picture->data(), target.byte_count());
      pool_.Give(std::move(video->picture));
    } else {
      continue;
    }
    if (recolour_) {
      // U and V swap places: blues turn red and reds blue, so the pattern differs from the
      // main one.
      std::uint8_t* bytes = target.data();
      // Four bytes hold two pixels as Y U Y V, so the chroma sits at offsets 1 and 3.
      for (std::size_t i = 0; i + 3 < target.byte_count(); i += 4) {
        std::swap(bytes[i + 1], bytes[i + 3]);
      }
    }
    if (!first_timestamp_) {
      first_timestamp_ = video->timestamp;
    }
    time = FrameTimeUnitsSince(*first_timestamp_, video->timestamp, reader_->format().time_base);
    return true;
  }
}

}  // namespace kelvo_overlay
