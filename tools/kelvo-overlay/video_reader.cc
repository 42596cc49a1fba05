/*
 * Opens an input with FFmpeg, picks its best video stream and hands out decoded frames, mixed with
 * untouched packets of the other streams that were asked for. Open builds the demuxer, decoder,
 * format description and optional rotation and passes them to the constructor. Next then pulls: it
 * asks the decoder for a frame and has ReadPacket feed it only when it needs more input.
 * CopyStreams belongs before the first Next, since packets of unselected streams are dropped as
 * they are read. Timestamps and damage counts gathered on the way serve the check at the end and
 * ConcealedDamage.
 */
#include "video_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/pixdesc.h>
}

#include "ffmpeg_error.h"
#include "input_watch.h"
#include "interrupt.h"
#include "live_address.h"
#include "run_summary.h"
#include "terminal_text.h"
#include "tool_error.h"

namespace kelvo_overlay {
namespace {

// The color space of the YUY2 frames made from the stream: the stream's own for YUV, BT.601
// for RGB, which libswscale converts with BT.601 coefficients.
AVColorSpace ColorSpaceOf(const AVCodecContext& decoder) {
  const AVPixFmtDescriptor* const descriptor = av_pix_fmt_desc_get(decoder.pix_fmt);
  if (descriptor != nullptr && (descriptor->flags & AV_PIX_FMT_FLAG_RGB) != 0) {
    return AVCOL_SPC_SMPTE170M;
  }
  return decoder.colorspace;
}

// Lets a read that waits on a pipe or a network give up once an interrupt has arrived.
int StopOnInterrupt(void* /*unused*/) { return Interrupted() ? 1 : 0; }

std::optional<std::array<std::int32_t, 9>> DisplayMatrixOf(const AVStream& stream) {
  std::size_t size = 0;
  const std::uint8_t* const data =
      av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
  std::array<std::int32_t, 9> matrix{};
  // The matrix is nine 32-bit values, so side data under 36 bytes counts as no matrix and the copy
  // stays within it.
  if (data == nullptr || size < sizeof matrix) {
    return std::nullopt;
  }
  std::memcpy(matrix.data(), data, sizeof matrix);
  return matrix;
}

// The duration a Matroska track states in its DURATION tag ("HH:MM:SS.fraction"), in
// microseconds, or AV_NOPTS_VALUE.
std::int64_t TaggedDuration(const AVStream& stream) {
  const AVDictionaryEntry* const tag = av_dict_get(stream.metadata, "DURATION", nullptr, 0);
  int hours = 0;
  int minutes = 0;
  double seconds = 0;
  // All three fields must parse and none may be negative; "00:01:30.5" gives 60 + 30.5 seconds, so
  // 90500000.
  if (tag == nullptr || std::sscanf(tag->value, "%d:%d:%lf", &hours, &minutes, &seconds) != 3 ||
      hours < 0 || minutes < 0 || seconds < 0) {
    return AV_NOPTS_VALUE;
  }
  constexpr double kMicroseconds = 1e6;
  return static_cast<std::int64_t>((hours * 3600.0 + minutes * 60.0 + seconds) * kMicroseconds);
}

// The input format or device named by -f, with the devices registered once.
const AVInputFormat* InputFormatNamed(const std::string& format) {
  // The initializer runs on the first call only. It has to come before the lookup, which finds
  // device names only once they are registered.
  static const bool registered = [] {
    avdevice_register_all();
    return true;
  }();
  (void)registered;
  const AVInputFormat* const found = av_find_input_format(format.c_str());
  if (found == nullptr) {
    throw BadArgument("-f " + format + ": FFmpeg knows no input format or device of that name");
  }
  return found;
}

// A failed wait of a watched input: given up after its timeout, or failed for its own reason.
[[noreturn]] void ThrowReadFailure(const InputWatch* watch, int result, const std::string& what) {
  // The timeout is asked about first, because the FFmpeg result of a wait that was given up only
  // says that the callback ended it. InputStalled keeps this case apart from other failures for
  // the caller.
  if (watch != nullptr && watch->timed_out()) {
    throw InputStalled(what + ": nothing arrived within " +
                       std::to_string(watch->timeout().count() / 1000) + " s");
  }
  throw RuntimeFailure(what + ": " + DescribeFfmpegError(result));
}

// Arms the watch for one wait and disarms it when the wait is over.
class WatchedWait {
 public:
  explicit WatchedWait(InputWatch* watch) : watch_(watch) {
    if (watch_ != nullptr) {
      watch_->Arm();
    }
  }
  ~WatchedWait() {
    if (watch_ != nullptr) {
      watch_->Disarm();
    }
  }
  WatchedWait(const WatchedWait&) = delete;
  WatchedWait& operator=(const WatchedWait&) = delete;

 private:
  InputWatch* watch_;
};

}  // namespace

std::unique_ptr<VideoReader> VideoReader::Open(const std::string& path,
                                               const InputSettings& settings) {
  const std::string name = Quoted(path);
  if (settings.watch != nullptr) {
    settings.watch->Reset();
  }
  // Looked up before the context is allocated, so an unknown name throws with nothing to free.
  // Null lets libavformat detect the format itself.
  const AVInputFormat* const input_format =
      settings.format.empty() ? nullptr : InputFormatNamed(settings.format);
  // Allocated here rather than by avformat_open_input, because the interrupt callback must be in
  // place before the opening, which can already block.
  AVFormatContext* opened = avformat_alloc_context();
  if (opened == nullptr) {
    throw std::bad_alloc();
  }
  opened->interrupt_callback = settings.watch != nullptr
                                   ? AVIOInterruptCB{&InputWatch::Check, settings.watch}
                                   : AVIOInterruptCB{&StopOnInterrupt, nullptr};
  AVDictionary* open_options = nullptr;
  if (IsNetworkAddress(path)) {
    // A burst the reader cannot take at once loses packets instead of ending the run.
    av_dict_set(&open_options, "overrun_nonfatal", "1", 0);
  }
  int result = 0;
  {
    const WatchedWait wait(settings.watch);
    // On failure this call frees the context and sets the pointer to null, so the container takes
    // ownership only after the result is checked.
    result = avformat_open_input(&opened, path.c_str(), input_format, &open_options);
  }
  av_dict_free(&open_options);
  if (result < 0) {
    ThrowReadFailure(settings.watch, result, "cannot open input " + name);
  }
  InputContainerPointer container(opened);
  {
    const WatchedWait wait(settings.watch);
    result = avformat_find_stream_info(container.get(), nullptr);
  }
  if (result < 0) {
    ThrowReadFailure(settings.watch, result, "cannot read the streams of " + name);
  }
  const AVCodec* codec = nullptr;
  const int stream_index =
      av_find_best_stream(container.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (stream_index == AVERROR_STREAM_NOT_FOUND) {
    throw RuntimeFailure(name + " has no video stream");
  }
  if (stream_index < 0 || codec == nullptr) {
    throw RuntimeFailure("no decoder for the video of " + name + ": " +
                         DescribeFfmpegError(stream_index));
  }
  AVStream* const stream = container->streams[stream_index];
  // Until an output asks for them, the other streams are not read.
  for (unsigned index = 0; index < container->nb_streams; ++index) {
    if (static_cast<int>(index) != stream_index) {
      container->streams[index]->discard = AVDISCARD_ALL;
    }
  }

  CodecContextPointer decoder(avcodec_alloc_context3(codec));
  if (!decoder) {
    throw std::bad_alloc();
  }
  result = avcodec_parameters_to_context(decoder.get(), stream->codecpar);
  if (result < 0) {
    throw RuntimeFailure("cannot set up the " + std::string(codec->name) + " decoder for " + name +
                         ": " + DescribeFfmpegError(result));
  }
  decoder->thread_count = 0;  // as many threads as the machine has
  decoder->pkt_timebase = stream->time_base;
  result = avcodec_open2(decoder.get(), codec, nullptr);
  if (result < 0) {
    throw RuntimeFailure("cannot open the " + std::string(codec->name) + " decoder for " + name +
                         ": " + DescribeFfmpegError(result));
  }

  VideoFormat format;
  format.size = FrameSize{decoder->width, decoder->height};
  if (format.size.width <= 0 || format.size.height <= 0) {
    throw RuntimeFailure("the video of " + name + " has no frame size");
  }
  format.frame_rate = av_guess_frame_rate(container.get(), stream, nullptr);
  // FFmpeg gives 0/1 for a rate it cannot guess; 25 fps in its place keeps the later inversion of
  // the rate from a zero denominator.
  if (format.frame_rate.num <= 0 || format.frame_rate.den <= 0) {
    format.frame_rate = AVRational{25, 1};
  }
  format.time_base = stream->time_base;
  format.color_space = ColorSpaceOf(*decoder);
  format.from_file = true;
  format.pixel_format = decoder->pix_fmt;
  format.color_range = decoder->color_range;
  format.color_primaries = decoder->color_primaries;
  format.color_transfer = decoder->color_trc;
  format.chroma_location = decoder->chroma_sample_location;
  format.sample_aspect_ratio = av_guess_sample_aspect_ratio(container.get(), stream, nullptr);
  format.field_order = stream->codecpar->field_order;
  format.display_matrix = DisplayMatrixOf(*stream);
  std::unique_ptr<FrameRotation> rotation;
  // RotationFilters has three outcomes: no value for an angle it cannot do, an empty string when
  // the pictures need no filter, and otherwise the filters that FrameRotation applies. Only the
  // first keeps the matrix.
  if (settings.autorotate && format.display_matrix) {
    const std::optional<std::string> filters = RotationFilters(*format.display_matrix);
    if (!filters) {
      char angle[32];
      std::snprintf(angle, sizeof angle, "%.1f",
                    -av_display_rotation_get(format.display_matrix->data()));
      ReportNotice("the display matrix of " + name + " turns its pictures by " + angle +
                   " degrees, no multiple of 90: the overlays draw on them as stored, and the "
                   "matrix is kept");
    } else {
      if (!filters->empty()) {
        if (SwapsSides(*filters)) {
          // A quarter turn makes 1920x1080 into 1080x1920 and a pixel aspect of 4:3 into 3:4. An
          // unknown 0/1 would become 1/0, hence the reset below.
          std::swap(format.size.width, format.size.height);
          std::swap(format.sample_aspect_ratio.num, format.sample_aspect_ratio.den);
          if (format.sample_aspect_ratio.den == 0) {
            format.sample_aspect_ratio = AVRational{0, 1};  // still unknown
          }
        }
        rotation = std::make_unique<FrameRotation>(*filters);
      }
      // The pictures now come out upright, so a matrix left in the format would have them turned
      // twice by an output that keeps it.
      format.display_matrix.reset();
    }
  }
  std::optional<std::int64_t> frame_count;
  if (stream->nb_frames > 0) {
    frame_count = stream->nb_frames;
  }
  return std::make_unique<VideoReader>(path, std::move(container), std::move(decoder), stream_index,
                                       format, frame_count, std::move(rotation), settings.watch);
}

// copied_ is sized from the member container_, as the parameter has been moved from by then; this
// relies on container_ being declared before copied_.
VideoReader::VideoReader(std::string path, InputContainerPointer container,
                         CodecContextPointer decoder, int stream_index, const VideoFormat& format,
                         std::optional<std::int64_t> frame_count,
                         std::unique_ptr<FrameRotation> rotation, InputWatch* watch)
    : path_(std::move(path)),
      container_(std::move(container)),
      decoder_(std::move(decoder)),
      rotation_(std::move(rotation)),
      packet_(AllocatePacket()),
      stream_index_(stream_index),
      format_(format),
      frame_count_(frame_count),
      copied_(container_->nb_streams, false),
      last_timestamp_(AV_NOPTS_VALUE),
      watch_(watch) {}

// The streams still belong to the container, so the pointers are valid only while the reader
// lives.
std::vector<const AVStream*> VideoReader::other_streams() const {
  std::vector<const AVStream*> streams;
  for (unsigned index = 0; index < container_->nb_streams; ++index) {
    if (static_cast<int>(index) != stream_index_) {
      streams.push_back(container_->streams[index]);
    }
  }
  return streams;
}

void VideoReader::CopyStreams(const std::vector<int>& stream_indices) {
  for (const int index : stream_indices) {
    // Indices out of range and the video's own are skipped silently. Calls add up: nothing here
    // turns a stream off again.
    if (index >= 0 && index < static_cast<int>(copied_.size()) && index != stream_index_) {
      copied_[index] = true;
      container_->streams[index]->discard = AVDISCARD_DEFAULT;
    }
  }
}

// Yields one item a call: a frame or a packet to copy. Frames already waiting in the decoder come
// first, so it is emptied before it gets another packet and avcodec_send_packet does not turn that
// packet away as one too many.
bool VideoReader::Next(PipelineItem& item, YuyvFramePool& /*pool*/) {
  FramePointer decoded = AllocateFrame();
  while (true) {
    const int result = avcodec_receive_frame(decoder_.get(), decoded.get());
    if (result >= 0) {
      if (decoded->decode_error_flags != 0 || (decoded->flags & AV_FRAME_FLAG_CORRUPT) != 0) {
        ++damaged_frames_;
      }
      VideoFrameItem frame;
      frame.number = frames_++;
      frame.timestamp = NextTimestamp(decoded->best_effort_timestamp);
      frame.interlaced = decoded->interlaced_frame != 0;
      frame.top_field_first = decoded->top_field_first != 0;
      // Read before the next line moves the frame away; CheckDeclaredEnd needs the duration of the
      // last one.
      last_duration_ = decoded->pkt_duration;
      frame.decoded = rotation_ ? rotation_->Apply(std::move(decoded)) : std::move(decoded);
      item = std::move(frame);
      return true;
    }
    if (result == AVERROR_EOF) {
      CheckDeclaredEnd();
      return false;
    }
    if (result == AVERROR_INVALIDDATA) {
      ++damaged_packets_;  // the decoder conceals it and goes on
      continue;
    }
    if (result != AVERROR(EAGAIN)) {
      throw RuntimeFailure("cannot decode " + Quoted(path_) + ": " + DescribeFfmpegError(result));
    }
    if (ReadPacket()) {
      // The filled packet leaves with the item and a fresh one takes its place, so the next read
      // cannot touch what was handed out.
      item = CopiedPacket{std::exchange(packet_, AllocatePacket())};
      return true;
    }
  }
}

// False stands for both a sent packet and the end of the stream; Next finds out which by asking
// the decoder again.
bool VideoReader::ReadPacket() {
  while (true) {
    int result = 0;
    {
      const WatchedWait wait(watch_);
      result = av_read_frame(container_.get(), packet_.get());
    }
    if (result == AVERROR_EOF) {
      // libavformat can report a failed read as a plain end. The error kept in the I/O context
      // tells the two apart, so a broken connection is not taken for a complete video. Some
      // devices have no I/O context.
      if (container_->pb != nullptr && container_->pb->error < 0) {
        result = container_->pb->error;
      } else {
        result = avcodec_send_packet(decoder_.get(), nullptr);  // drain the decoder
        if (result < 0 && result != AVERROR_EOF) {
          throw RuntimeFailure("cannot decode " + Quoted(path_) + ": " +
                               DescribeFfmpegError(result));
        }
        return false;
      }
    }
    if (result < 0) {
      // AVERROR_EXIT comes from the interrupt callback; without a timeout behind it, an interrupt
      // is the cause.
      if (result == AVERROR_EXIT && (watch_ == nullptr || !watch_->timed_out())) {
        throw RuntimeFailure("interrupted");
      }
      ThrowReadFailure(watch_, result, "cannot read " + Quoted(path_) + " on");
    }
    if (packet_->stream_index == stream_index_) {
      result = avcodec_send_packet(decoder_.get(), packet_.get());
      // The decoder keeps its own reference to the data, so the packet is released for the next
      // read whatever the result was.
      av_packet_unref(packet_.get());
      if (result == AVERROR_INVALIDDATA) {
        ++damaged_packets_;
        continue;
      }
      if (result < 0) {
        throw RuntimeFailure("cannot decode " + Quoted(path_) + ": " + DescribeFfmpegError(result));
      }
      return false;
    }
    // A container can gain streams while it is read, and their indices lie beyond copied_; such
    // packets are dropped below.
    if (packet_->stream_index >= 0 && packet_->stream_index < static_cast<int>(copied_.size()) &&
        copied_[packet_->stream_index]) {
      return true;
    }
    av_packet_unref(packet_.get());
  }
}

std::int64_t VideoReader::NextTimestamp(std::int64_t decoded) {
  // A frame without a time follows the one before it by a frame; times never go backwards.
  const std::int64_t frame_duration =
      std::max<std::int64_t>(1, av_rescale_q(1, av_inv_q(format_.frame_rate), format_.time_base));
  std::int64_t timestamp = decoded;
  // With 25 fps and a time base of 1/90000 a frame lasts 3600. After 7200, a frame without a time
  // gets 10800 and one stamped 7200 again gets 7201; a first frame without a time gets 0. Each
  // result is thus above the last.
  if (last_timestamp_ != AV_NOPTS_VALUE &&
      (timestamp == AV_NOPTS_VALUE || timestamp <= last_timestamp_)) {
    timestamp = last_timestamp_ + (timestamp == AV_NOPTS_VALUE ? frame_duration : 1);
  } else if (timestamp == AV_NOPTS_VALUE) {
    timestamp = 0;
  }
  last_timestamp_ = timestamp;
  return timestamp;
}

void VideoReader::CheckDeclaredEnd() const {
  // Only a duration the file states for its video counts (the stream's own, or Matroska's
  // DURATION tag, which gives the track's end): an estimate, or the length of a longer audio
  // stream, says nothing.
  const AVStream& stream = *container_->streams[stream_index_];
  const std::int64_t start = stream.start_time != AV_NOPTS_VALUE
                                 ? av_rescale_q(stream.start_time, stream.time_base, AV_TIME_BASE_Q)
                                 : 0;
  std::int64_t declared_end = AV_NOPTS_VALUE;
  if (stream.duration != AV_NOPTS_VALUE && stream.duration > 0 &&
      container_->duration_estimation_method == AVFMT_DURATION_FROM_STREAM) {
    declared_end = start + av_rescale_q(stream.duration, stream.time_base, AV_TIME_BASE_Q);
  } else {
    declared_end = TaggedDuration(stream);
  }
  // Without frames, last_timestamp_ holds no time to reckon with.
  if (declared_end == AV_NOPTS_VALUE || frames_ == 0) {
    return;
  }
  const std::int64_t frame_duration =
      std::max<std::int64_t>(1, av_rescale_q(1, av_inv_q(format_.frame_rate), stream.time_base));
  // The last frame's duration may be 0 or too short, so at least one frame at the nominal rate is
  // counted after its timestamp.
  const std::int64_t reached_end = av_rescale_q(
      last_timestamp_ + std::max(last_duration_, frame_duration), stream.time_base, AV_TIME_BASE_Q);
  // Two frames of slack for rounding and a last frame without a duration.
  const std::int64_t slack = 2 * av_rescale_q(frame_duration, stream.time_base, AV_TIME_BASE_Q);
  // At 25 fps the slack is 80 ms. With a declared end of 10 s, a last frame at 9.88 s reaches 9.92
  // s and passes; one at 9.84 s reaches 9.88 s and throws. The decoded frames have all been handed
  // out by then.
  if (reached_end + slack < declared_end) {
    char times[96];
    std::snprintf(times, sizeof times, "%.2f s of the %.2f s it declares",
                  static_cast<double>(reached_end - start) / AV_TIME_BASE,
                  static_cast<double>(declared_end - start) / AV_TIME_BASE);
    throw RuntimeFailure(Quoted(path_) + " ends early: its video stops at " + times);
  }
}

// An empty result means that no damage was counted. The packet count takes in data refused both on
// sending and on receiving.
std::string VideoReader::ConcealedDamage() const {
  if (damaged_packets_ == 0 && damaged_frames_ == 0) {
    return {};
  }
  return "the decoder concealed damage in " + Quoted(path_) + ": " +
         std::to_string(damaged_packets_) + " packets it could not decode, " +
         std::to_string(damaged_frames_) + " frames decoded with errors";
}

}  // namespace kelvo_overlay
