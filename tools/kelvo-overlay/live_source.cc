/*
 * Reads from one connection after another and rewrites the times so that the frames form a single
 * rising line. Next passes on what the current reader gives. When that reader stalls, fails or
 * ends, Reconnect puts a new one in its place and clears offset_, and the next frame then sets the
 * shift for itself and all that follows. The format comes from the first connection that opens,
 * and later frame times are rescaled to its time base.
 */
#include "live_source.h"

#include <algorithm>
#include <utility>
#include <variant>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "interrupt.h"
#include "run_summary.h"
#include "tool_error.h"

namespace kelvo_overlay {

LiveSource::LiveSource(std::string name, Opener opener, std::chrono::milliseconds timeout,
                       std::int64_t reconnect_attempts)
    : name_(std::move(name)),
      opener_(std::move(opener)),
      watch_(name_, timeout),
      attempts_left_(reconnect_attempts) {
  // Only a stall leads to another try here; a different error of the first opening leaves the
  // constructor.
  try {
    reader_ = opener_(watch_);
  } catch (const InputStalled& stalled) {
    if (!Reconnect(stalled.what())) {
      throw RuntimeFailure(std::string(stalled.what()) + ", and no reconnect answered");
    }
  }
  format_ = reader_->format();
  // One frame's length in ticks: 25 frames per second in a time base of 1/90000 give 3600. At
  // least 1, so that a coarse time base still moves time forward.
  frame_duration_ =
      std::max<std::int64_t>(1, av_rescale_q(1, av_inv_q(format_.frame_rate), format_.time_base));
}

std::vector<const AVStream*> LiveSource::other_streams() const { return reader_->other_streams(); }

void LiveSource::CopyStreams(const std::vector<int>& stream_indices) {
  // Kept because Reconnect has to tell each new reader again which streams to copy.
  copied_ = stream_indices;
  reader_->CopyStreams(stream_indices);
}

bool LiveSource::Reconnect(const std::string& reason) {
  ReportNotice(reason);
  while (attempts_left_ > 0 && !Interrupted()) {
    // Counted before opening, so a failed try uses up an attempt. Attempts are not given back
    // after a success: the limit holds for the whole run.
    --attempts_left_;
    ++reconnects_;
    ReportNotice("opening " + name_ + " again (" + std::to_string(attempts_left_) +
                 (attempts_left_ == 1 ? " attempt" : " attempts") + " left after this one)");
    // The damage report goes away with the reader, so it is saved first. After a failed try
    // reader_ is null and nothing is added twice.
    if (reader_) {
      damage_.push_back(reader_->ConcealedDamage());
    }
    reader_.reset();
    try {
      reader_ = opener_(watch_);
    } catch (const InputStalled& stalled) {
      ReportNotice(stalled.what());
      continue;
    } catch (const ToolError& error) {
      ReportNotice(error.what());
      continue;
    }
    reader_->CopyStreams(copied_);
    offset_.reset();  // set by the first frame of the new connection
    return true;
  }
  return false;
}

// While offset_ is unset this gives the bare rescaled time, which Next needs to work out a new
// offset.
std::int64_t LiveSource::Shifted(std::int64_t time, AVRational time_base) const {
  const bool same = av_cmp_q(time_base, format_.time_base) == 0;
  return (same ? time : av_rescale_q(time, time_base, format_.time_base)) + offset_.value_or(0);
}

// Loops until there is an item to hand on. False comes back only after an interrupt, because the
// end of a live input counts as a stop to recover from.
bool LiveSource::Next(PipelineItem& item, YuyvFramePool& pool) {
  while (true) {
    bool more = false;
    std::string stopped;
    try {
      more = reader_->Next(item, pool);
      if (!more) {
        stopped = name_ + " ended";
      }
    } catch (const InputStalled& stalled) {
      stopped = stalled.what();
    } catch (const ToolError& dropped) {
      // A connection that broke off (a peer that hung up, a network error) is opened again.
      if (Interrupted()) {
        throw;
      }
      stopped = dropped.what();
    }
    if (!more) {
      // Without this check Reconnect would give up at once and the stop request would surface as a
      // stall error.
      if (Interrupted()) {
        return false;
      }
      if (!Reconnect(stopped)) {
        throw InputStalled(stopped + (reconnects_ > 0 ? ", and no reconnect answered"
                                                      : "; no reconnects were allowed"));
      }
      continue;
    }
    if (auto* const frame = std::get_if<VideoFrameItem>(&item)) {
      const AVRational base = reader_->format().time_base;
      // Example: with the last frame at 9000, a frame duration of 3600 and a new connection
      // starting at 500, the offset is 12100 and the frame lands on 12600.
      if (!offset_) {
        // The first frame after a reconnect follows the last one by a frame.
        offset_ = last_timestamp_ + frame_duration_ - Shifted(frame->timestamp, base);
        // The same shift for the copied streams' packets, in each stream's time base.
        packet_shifts_.clear();
        for (const AVStream* const stream : reader_->other_streams()) {
          packet_shifts_[stream->index] =
              av_rescale_q(*offset_, format_.time_base, stream->time_base);
        }
      }
      std::int64_t timestamp = Shifted(frame->timestamp, base);
      // Frame times must rise strictly, so a repeated or backward time becomes one tick more than
      // the last. The run's first frame has nothing before it to compare with.
      if (frames_ > 0 && timestamp <= last_timestamp_) {
        timestamp = last_timestamp_ + 1;
      }
      frame->timestamp = timestamp;
      frame->number = frames_++;
      last_timestamp_ = timestamp;
      return true;
    }
    if (auto* const copied = std::get_if<CopiedPacket>(&item); copied && offset_) {
      AVPacket* const packet = copied->packet.get();
      const auto shift = packet_shifts_.find(packet->stream_index);
      if (shift != packet_shifts_.end()) {
        // AV_NOPTS_VALUE marks a missing time; adding the shift would turn it into a false one.
        if (packet->pts != AV_NOPTS_VALUE) {
          packet->pts += shift->second;
        }
        if (packet->dts != AV_NOPTS_VALUE) {
          packet->dts += shift->second;
        }
      }
      return true;
    }
    // A packet of another stream before the new connection's first frame: its times are not
    // known on the run's line yet.
    if (std::holds_alternative<CopiedPacket>(item)) {
      continue;
    }
    return true;
  }
}

std::string LiveSource::ConcealedDamage() const {
  std::string all;
  for (const std::string& part : damage_) {
    if (!part.empty()) {
      all += (all.empty() ? "" : "; ") + part;
    }
  }
  // No reader is left once Reconnect has failed.
  const std::string current = reader_ ? reader_->ConcealedDamage() : std::string();
  if (!current.empty()) {
    all += (all.empty() ? "" : "; ") + current;
  }
  return all;
}

}  // namespace kelvo_overlay
