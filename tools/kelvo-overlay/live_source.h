// A live input (a network stream or a capture device) read through VideoReader, opened again
// when it stalls past its timeout or ends, up to a number of attempts. Frame and packet times
// go on from where the last connection left off, so the outputs see one unbroken stream.
#ifndef KELVO_OVERLAY_LIVE_SOURCE_H_
#define KELVO_OVERLAY_LIVE_SOURCE_H_

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame_source.h"
#include "input_watch.h"
#include "video_reader.h"

namespace kelvo_overlay {

class LiveSource final : public FrameSource {
 public:
  // Opens the input for the watch it is given (VideoReader::Open with InputSettings in the
  // tool; tests hand in their own sources).
  using Opener = std::function<std::unique_ptr<FrameSource>(InputWatch& watch)>;

  // Opens the input once (throws as VideoReader::Open does, after reconnect_attempts more
  // tries when it does not answer in time).
  LiveSource(std::string name, Opener opener, std::chrono::milliseconds timeout,
             std::int64_t reconnect_attempts);

  [[nodiscard]] const VideoFormat& format() const override { return format_; }
  [[nodiscard]] std::optional<std::int64_t> frame_count() const override { return std::nullopt; }
  [[nodiscard]] std::vector<const AVStream*> other_streams() const override;
  void CopyStreams(const std::vector<int>& stream_indices) override;
  // Throws InputStalled once the input has stopped and every reconnect has failed.
  bool Next(PipelineItem& item, YuyvFramePool& pool) override;
  [[nodiscard]] std::string ConcealedDamage() const override;

  [[nodiscard]] std::int64_t reconnects() const { return reconnects_; }

 private:
  // Opens the input again, up to the attempts left. False when none answered.
  bool Reconnect(const std::string& reason);
  // Moves a time of the current connection (in time_base) onto the run's line.
  std::int64_t Shifted(std::int64_t time, AVRational time_base) const;

  std::string name_;
  Opener opener_;
  InputWatch watch_;
  std::int64_t attempts_left_;
  std::unique_ptr<FrameSource> reader_;
  VideoFormat format_;
  std::vector<int> copied_;
  std::vector<std::string> damage_;
  std::int64_t reconnects_ = 0;
  std::int64_t frames_ = 0;
  // The run's last frame time and its duration, in format_.time_base.
  std::int64_t last_timestamp_ = 0;
  std::int64_t frame_duration_ = 1;
  // Added to the current connection's times (in format_.time_base); unset until its first
  // frame after a reconnect.
  std::optional<std::int64_t> offset_ = 0;
  // The offset in the time base of each copied stream, by its index (empty: no shift).
  std::map<int, std::int64_t> packet_shifts_;
};

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_LIVE_SOURCE_H_
