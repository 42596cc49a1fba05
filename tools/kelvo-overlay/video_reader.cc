#include "video_reader.h"

#include <algorithm>
#include <new>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

#include "ffmpeg_error.h"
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

}  // namespace

std::unique_ptr<VideoReader> VideoReader::Open(const std::string& path) {
  const std::string name = Quoted(path);
  AVFormatContext* opened = nullptr;
  int result = avformat_open_input(&opened, path.c_str(), nullptr, nullptr);
  if (result < 0) {
    throw RuntimeFailure("cannot open input " + name + ": " + DescribeFfmpegError(result));
  }
  InputContainerPointer container(opened);
  result = avformat_find_stream_info(container.get(), nullptr);
  if (result < 0) {
    throw RuntimeFailure("cannot read the streams of " + name + ": " + DescribeFfmpegError(result));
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
  if (format.size.width % 2 != 0) {
    throw BadArgument("the video of " + name + " is " + std::to_string(format.size.width) + "x" +
                      std::to_string(format.size.height) +
                      ": its width is odd, and YUY2 stores pixels in pairs");
  }
  format.frame_rate = av_guess_frame_rate(container.get(), stream, nullptr);
  if (format.frame_rate.num <= 0 || format.frame_rate.den <= 0) {
    format.frame_rate = AVRational{25, 1};
  }
  format.time_base = stream->time_base;
  format.color_space = ColorSpaceOf(*decoder);
  std::optional<std::int64_t> frame_count;
  if (stream->nb_frames > 0) {
    frame_count = stream->nb_frames;
  }
  return std::make_unique<VideoReader>(path, std::move(container), std::move(decoder), stream_index,
                                       format, frame_count);
}

VideoReader::VideoReader(std::string path, InputContainerPointer container,
                         CodecContextPointer decoder, int stream_index, const VideoFormat& format,
                         std::optional<std::int64_t> frame_count)
    : path_(std::move(path)),
      container_(std::move(container)),
      decoder_(std::move(decoder)),
      packet_(AllocatePacket()),
      decoded_(AllocateFrame()),
      stream_index_(stream_index),
      format_(format),
      frame_count_(frame_count) {}

bool VideoReader::Read(YuyvFrame& frame, std::int64_t& timestamp) {
  while (true) {
    const int result = avcodec_receive_frame(decoder_.get(), decoded_.get());
    if (result >= 0) {
      converter_.ToYuyv(*decoded_, frame);
      timestamp = NextTimestamp(decoded_->best_effort_timestamp);
      av_frame_unref(decoded_.get());
      return true;
    }
    if (result == AVERROR_EOF) {
      return false;
    }
    if (result != AVERROR(EAGAIN)) {
      throw RuntimeFailure("cannot decode " + Quoted(path_) + ": " + DescribeFfmpegError(result));
    }
    SendNextPacket();
  }
}

std::int64_t VideoReader::NextTimestamp(std::int64_t decoded) {
  // A frame without a time follows the one before it by a frame; times never go backwards.
  const std::int64_t frame_duration =
      std::max<std::int64_t>(1, av_rescale_q(1, av_inv_q(format_.frame_rate), format_.time_base));
  std::int64_t timestamp = decoded;
  if (last_timestamp_ != AV_NOPTS_VALUE &&
      (timestamp == AV_NOPTS_VALUE || timestamp <= last_timestamp_)) {
    timestamp = last_timestamp_ + (timestamp == AV_NOPTS_VALUE ? frame_duration : 1);
  } else if (timestamp == AV_NOPTS_VALUE) {
    timestamp = 0;
  }
  last_timestamp_ = timestamp;
  return timestamp;
}

void VideoReader::SendNextPacket() {
  while (true) {
    int result = av_read_frame(container_.get(), packet_.get());
    if (result == AVERROR_EOF) {
      result = avcodec_send_packet(decoder_.get(), nullptr);  // drain the decoder
    } else if (result < 0) {
      throw RuntimeFailure("cannot read " + Quoted(path_) + ": " + DescribeFfmpegError(result));
    } else if (packet_->stream_index != stream_index_) {
      av_packet_unref(packet_.get());
      continue;
    } else {
      result = avcodec_send_packet(decoder_.get(), packet_.get());
      av_packet_unref(packet_.get());
    }
    if (result < 0) {
      throw RuntimeFailure("cannot decode " + Quoted(path_) + ": " + DescribeFfmpegError(result));
    }
    return;
  }
}

}  // namespace kelvo_overlay
