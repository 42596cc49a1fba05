#include "video_writer.h"

#include <new>
#include <string_view>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include "ffmpeg_error.h"
#include "ffmpeg_log.h"
#include "terminal_text.h"
#include "tool_error.h"

namespace kelvo_overlay {
namespace {

// The pixel formats the encoder takes, ending in AV_PIX_FMT_NONE; null when it does not say.
const AVPixelFormat* PixelFormatsOf(const AVCodec& encoder) {
#if LIBAVCODEC_VERSION_INT >= AV_VERSION_INT(61, 13, 100)
  const void* formats = nullptr;
  if (avcodec_get_supported_config(nullptr, &encoder, AV_CODEC_CONFIG_PIX_FORMAT, 0, &formats,
                                   nullptr) < 0) {
    return nullptr;
  }
  return static_cast<const AVPixelFormat*>(formats);
#else
  return encoder.pix_fmts;
#endif
}

bool TakesPixelFormat(const AVCodec& encoder, AVPixelFormat wanted) {
  const AVPixelFormat* const formats = PixelFormatsOf(encoder);
  if (formats == nullptr) {
    return true;  // the encoder does not say; it refuses on opening if need be
  }
  for (const AVPixelFormat* format = formats; *format != AV_PIX_FMT_NONE; ++format) {
    if (*format == wanted) {
      return true;
    }
  }
  return false;
}

// The pixel format asked for, else yuv420p where the encoder takes it, as players expect;
// otherwise the format closest to YUY2.
AVPixelFormat ChoosePixelFormat(const AVCodec& encoder, const std::string& asked_for,
                                const std::string& name) {
  if (!asked_for.empty()) {
    const AVPixelFormat wanted = av_get_pix_fmt(asked_for.c_str());
    if (wanted == AV_PIX_FMT_NONE) {
      throw BadArgument("--pix-fmt " + Quoted(asked_for) + " is no pixel format FFmpeg knows");
    }
    if (!TakesPixelFormat(encoder, wanted)) {
      throw BadArgument("--pix-fmt " + asked_for + ": the " + encoder.name + " encoder for " +
                        name + " does not take it");
    }
    return wanted;
  }
  const AVPixelFormat* const formats = PixelFormatsOf(encoder);
  if (formats == nullptr) {
    return encoder.id == AV_CODEC_ID_RAWVIDEO ? AV_PIX_FMT_YUYV422 : AV_PIX_FMT_YUV420P;
  }
  for (const AVPixelFormat* format = formats; *format != AV_PIX_FMT_NONE; ++format) {
    if (*format == AV_PIX_FMT_YUV420P) {
      return AV_PIX_FMT_YUV420P;
    }
  }
  return avcodec_find_best_pix_fmt_of_list(formats, AV_PIX_FMT_YUYV422, 0, nullptr);
}

// The encoder asked for by name, else the usual one for the container's codec.
const AVCodec* FindEncoder(AVCodecID codec, const std::string& asked_for) {
  if (!asked_for.empty()) {
    const AVCodec* const named = avcodec_find_encoder_by_name(asked_for.c_str());
    if (named == nullptr || named->type != AVMEDIA_TYPE_VIDEO) {
      throw BadArgument("--codec " + Quoted(asked_for) + " is no video encoder this FFmpeg has");
    }
    return named;
  }
  if (codec == AV_CODEC_ID_H264) {
    if (const AVCodec* const x264 = avcodec_find_encoder_by_name("libx264")) {
      return x264;
    }
  }
  return avcodec_find_encoder(codec);
}

// Sets one of the encoder's own options (crf, preset) when a value is given.
void SetEncoderOption(AVCodecContext& context, const char* option, const std::string& value,
                      const char* flag) {
  if (value.empty()) {
    return;
  }
  const int result = context.priv_data == nullptr
                         ? AVERROR_OPTION_NOT_FOUND
                         : av_opt_set(context.priv_data, option, value.c_str(), 0);
  if (result == AVERROR_OPTION_NOT_FOUND) {
    throw BadArgument(std::string(flag) + ": the " + context.codec->name + " encoder has no " +
                      option + " setting");
  }
  if (result < 0) {
    throw BadArgument(std::string(flag) + " " + Quoted(value) + ": the " + context.codec->name +
                      " encoder refuses it: " + DescribeFfmpegError(result));
  }
}

std::string SizeText(FrameSize size) {
  return std::to_string(size.width) + "x" + std::to_string(size.height);
}

}  // namespace

std::unique_ptr<VideoWriter> VideoWriter::Open(const std::string& path, const VideoFormat& format,
                                               const EncoderSettings& settings) {
  const std::string name = Quoted(path);
  AVFormatContext* allocated = nullptr;
  int result = avformat_alloc_output_context2(&allocated, nullptr, nullptr, path.c_str());
  if (result < 0 || allocated == nullptr) {
    TakeLastFfmpegLogError();  // FFmpeg's own words say the same
    throw BadArgument("-o " + name +
                      ": cannot tell the video format from the file name; end it in .mp4, "
                      ".mkv, .webm or another container FFmpeg knows");
  }
  OutputContainerPointer container(allocated);
  const AVOutputFormat* const muxer = container->oformat;
  const std::string_view muxer_name = muxer->name;
  if (muxer_name == "image2" || muxer_name == "image2pipe") {
    throw BadArgument("-o " + name + " names a single image; write one frame with --still N FILE");
  }
  const AVCodecID codec = av_guess_codec(muxer, nullptr, path.c_str(), nullptr, AVMEDIA_TYPE_VIDEO);
  if (codec == AV_CODEC_ID_NONE) {
    throw BadArgument("-o " + name + ": the " + std::string(muxer_name) + " format holds no video");
  }
  const AVCodec* const encoder = FindEncoder(codec, settings.codec);
  if (encoder == nullptr) {
    throw BadArgument("-o " + name + ": this FFmpeg has no encoder for " + avcodec_get_name(codec) +
                      ", the video codec of " + std::string(muxer_name));
  }
  if (avformat_query_codec(muxer, encoder->id, FF_COMPLIANCE_NORMAL) == 0) {
    throw BadArgument("--codec " + settings.codec + ": the " + std::string(muxer_name) +
                      " format of " + name + " cannot hold " + avcodec_get_name(encoder->id));
  }
  const AVPixelFormat pixel_format = ChoosePixelFormat(*encoder, settings.pixel_format, name);
  const AVPixFmtDescriptor* const descriptor = av_pix_fmt_desc_get(pixel_format);
  if (descriptor != nullptr && format.size.height % (1 << descriptor->log2_chroma_h) != 0) {
    throw BadArgument("-o " + name + ": " + encoder->name + " encodes " + descriptor->name +
                      ", which needs an even frame height; the frames are " +
                      SizeText(format.size));
  }

  // Open the file first: an unwritable output is a bad argument whatever else would fail.
  if ((muxer->flags & AVFMT_NOFILE) == 0) {
    result = avio_open(&container->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (result < 0) {
      throw BadArgument("cannot write " + name + ": " + DescribeFfmpegError(result));
    }
  }

  AVStream* const stream = avformat_new_stream(container.get(), nullptr);
  CodecContextPointer context(avcodec_alloc_context3(encoder));
  if (stream == nullptr || !context) {
    throw std::bad_alloc();
  }
  context->width = format.size.width;
  context->height = format.size.height;
  context->pix_fmt = pixel_format;
  context->sample_aspect_ratio = AVRational{1, 1};
  context->framerate = format.frame_rate;
  context->time_base = av_inv_q(format.frame_rate);
  context->colorspace = format.color_space;
  context->color_range = (descriptor != nullptr && (descriptor->flags & AV_PIX_FMT_FLAG_RGB) != 0)
                             ? AVCOL_RANGE_JPEG
                             : AVCOL_RANGE_MPEG;
  context->thread_count = 0;  // as many threads as the machine has
  if (settings.bit_rate > 0) {
    context->bit_rate = settings.bit_rate;
  } else if (settings.crf.empty() && std::string_view(encoder->name) != "libx264") {
    // libx264 picks its quality by CRF; the others get about 0.15 bits a pixel.
    context->bit_rate = static_cast<std::int64_t>(0.15 * format.size.width * format.size.height *
                                                  av_q2d(format.frame_rate));
  }
  if ((muxer->flags & AVFMT_GLOBALHEADER) != 0) {
    context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  }
  SetEncoderOption(*context, "crf", settings.crf, "--crf");
  SetEncoderOption(*context, "preset", settings.preset, "--preset");
  result = avcodec_open2(context.get(), encoder, nullptr);
  if (result < 0) {
    const std::string message = "cannot open the " + std::string(encoder->name) + " encoder for " +
                                name + ": " + DescribeFfmpegError(result);
    // With settings from the command line, they are the likely cause.
    const bool settings_given = !settings.codec.empty() || !settings.crf.empty() ||
                                settings.bit_rate > 0 || !settings.preset.empty() ||
                                !settings.pixel_format.empty();
    throw settings_given ? BadArgument(message) : RuntimeFailure(message);
  }
  result = avcodec_parameters_from_context(stream->codecpar, context.get());
  if (result < 0) {
    throw RuntimeFailure("cannot set up the video stream of " + name + ": " +
                         DescribeFfmpegError(result));
  }
  stream->time_base = context->time_base;
  stream->avg_frame_rate = format.frame_rate;
  result = avformat_write_header(container.get(), nullptr);
  if (result < 0) {
    throw RuntimeFailure("cannot write the header of " + name + ": " + DescribeFfmpegError(result));
  }

  FramePointer picture = AllocateFrame();
  picture->format = pixel_format;
  picture->width = format.size.width;
  picture->height = format.size.height;
  picture->colorspace = format.color_space;
  picture->color_range = context->color_range;
  if (av_frame_get_buffer(picture.get(), 0) < 0) {
    throw std::bad_alloc();
  }
  return std::make_unique<VideoWriter>(path, std::move(container), std::move(context), stream,
                                       std::move(picture), format.color_space);
}

VideoWriter::VideoWriter(std::string path, OutputContainerPointer container,
                         CodecContextPointer encoder, AVStream* stream, FramePointer picture,
                         AVColorSpace color_space)
    : path_(std::move(path)),
      container_(std::move(container)),
      encoder_(std::move(encoder)),
      stream_(stream),
      picture_(std::move(picture)),
      packet_(AllocatePacket()),
      color_space_(color_space) {}

void VideoWriter::Write(const YuyvFrame& frame) {
  // The encoder may still hold the previous picture's buffers.
  const int result = av_frame_make_writable(picture_.get());
  if (result < 0) {
    throw RuntimeFailure("cannot encode for " + Quoted(path_) + ": " + DescribeFfmpegError(result));
  }
  converter_.FromYuyv(frame, color_space_, *picture_);
  picture_->pts = next_timestamp_++;
  Encode(picture_.get());
}

void VideoWriter::Finish() {
  Encode(nullptr);
  int result = av_write_trailer(container_.get());
  if (result < 0) {
    throw RuntimeFailure("cannot finish " + Quoted(path_) + ": " + DescribeFfmpegError(result));
  }
  if (container_->pb != nullptr && (container_->oformat->flags & AVFMT_NOFILE) == 0) {
    result = avio_closep(&container_->pb);
    if (result < 0) {
      throw RuntimeFailure("cannot close " + Quoted(path_) + ": " + DescribeFfmpegError(result));
    }
  }
}

void VideoWriter::Encode(const AVFrame* frame) {
  int result = avcodec_send_frame(encoder_.get(), frame);
  if (result < 0) {
    throw RuntimeFailure("cannot encode for " + Quoted(path_) + ": " + DescribeFfmpegError(result));
  }
  while (true) {
    result = avcodec_receive_packet(encoder_.get(), packet_.get());
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
      return;
    }
    if (result < 0) {
      throw RuntimeFailure("cannot encode for " + Quoted(path_) + ": " +
                           DescribeFfmpegError(result));
    }
    av_packet_rescale_ts(packet_.get(), encoder_->time_base, stream_->time_base);
    packet_->stream_index = stream_->index;
    // Takes the packet's data and leaves packet_ empty.
    result = av_interleaved_write_frame(container_.get(), packet_.get());
    if (result < 0) {
      throw RuntimeFailure("cannot write " + Quoted(path_) + ": " + DescribeFfmpegError(result));
    }
  }
}

}  // namespace kelvo_overlay
