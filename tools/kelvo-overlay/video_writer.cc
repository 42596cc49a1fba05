/*
 * Encodes the tool's YUYV frames into a container and passes other input streams through without
 * re-encoding. Open settles the format, encoder and time base, rejects what cannot work, writes
 * the header and hands the finished parts to the constructor. After that each frame goes through
 * Prepare, which converts it, and then Write, which gives it a rising timestamp and encodes it.
 * Copy puts packets of the copied streams into the same container, and Finish must come last. The
 * encoder, the container and last_timestamp_ carry state from one call to the next, so the order
 * of the Write calls is the order of the frames.
 */
#include "video_writer.h"

#include <cstring>
#include <new>
#include <string_view>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include "ffmpeg_error.h"
#include "ffmpeg_log.h"
#include "live_address.h"
#include "run_summary.h"
#include "terminal_text.h"
#include "tool_error.h"

namespace kelvo_overlay {
namespace {

// The pixel formats the encoder takes, ending in AV_PIX_FMT_NONE; null when it does not say.
const AVPixelFormat* PixelFormatsOf(const AVCodec& encoder) {
#if LIBAVCODEC_VERSION_INT >= AV_VERSION_INT(61, 13, 100)
  // Stays null when the encoder accepts anything or does not say, even though the call succeeds.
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

// A null list counts as yes, so a false result proves that PixelFormatsOf gave a real list.
// ChoosePixelFormat relies on that when it passes the list on to find the closest format.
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

const char* PixelFormatName(AVPixelFormat format) {
  const char* const name = av_get_pix_fmt_name(format);
  // Building a std::string from a null pointer is undefined, and the notice below does build one
  // from this result.
  return name != nullptr ? name : "unknown";
}

// The pixel format asked for; else the input file's, where the encoder takes it (4:2:2 10-bit
// stays 4:2:2 10-bit), and the encoder's closest one with a notice where it does not; for
// frames the tool made or read raw, yuv420p where the encoder takes it, as players expect.
AVPixelFormat ChoosePixelFormat(const AVCodec& encoder, const std::string& asked_for,
                                const VideoFormat& format, const std::string& name) {
  // An explicit choice is taken as it is or refused; it is never replaced by a similar format.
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
  if (format.from_file) {
    if (TakesPixelFormat(encoder, format.pixel_format)) {
      return format.pixel_format;
    }
    // The third argument says that alpha does not matter, so losing it does not count against a
    // format.
    const AVPixelFormat closest =
        avcodec_find_best_pix_fmt_of_list(formats, format.pixel_format, 0, nullptr);
    ReportNotice(std::string(encoder.name) + " cannot encode the input's " +
                 PixelFormatName(format.pixel_format) + "; it encodes " + PixelFormatName(closest) +
                 " (see --pix-fmt)");
    return closest;
  }
  if (formats == nullptr) {
    // With no list to choose from, raw video keeps the layout the frames already have, and other
    // encoders get the most widely accepted format.
    return encoder.id == AV_CODEC_ID_RAWVIDEO ? AV_PIX_FMT_YUYV422 : AV_PIX_FMT_YUV420P;
  }
  if (TakesPixelFormat(encoder, AV_PIX_FMT_YUV420P)) {
    return AV_PIX_FMT_YUV420P;
  }
  // The frames are YUYV 4:2:2, so closeness is measured from that: a format that keeps its chroma
  // beats one that loses some.
  return avcodec_find_best_pix_fmt_of_list(formats, AV_PIX_FMT_YUYV422, 0, nullptr);
}

// The encoder asked for by name, else the usual one for the container's codec.
const AVCodec* FindEncoder(AVCodecID codec, const std::string& asked_for) {
  if (!asked_for.empty()) {
    const AVCodec* const named = avcodec_find_encoder_by_name(asked_for.c_str());
    // The lookup by name also finds audio and subtitle encoders, so the type has to be checked as
    // well.
    if (named == nullptr || named->type != AVMEDIA_TYPE_VIDEO) {
      throw BadArgument("--codec " + Quoted(asked_for) + " is no video encoder this FFmpeg has");
    }
    return named;
  }
  // A build of FFmpeg can have several H.264 encoders, and the lookup by codec may return another
  // one. Asking for libx264 by name first keeps the default the same; Open also relies on that
  // name when it chooses a bit rate.
  if (codec == AV_CODEC_ID_H264) {
    if (const AVCodec* const x264 = avcodec_find_encoder_by_name("libx264")) {
      return x264;
    }
  }
  // Null when this FFmpeg has no encoder for the codec; Open turns that into an error.
  return avcodec_find_encoder(codec);
}

// Sets one of the encoder's own options (crf, preset) when a value is given.
void SetEncoderOption(AVCodecContext& context, const char* option, const std::string& value,
                      const char* flag) {
  if (value.empty()) {
    return;
  }
  // An encoder without private data has no options of its own. It is treated like one that lacks
  // this option, so both cases end in the same message.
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

bool IsRgb(AVPixelFormat format) {
  // A format without a descriptor counts as not RGB.
  const AVPixFmtDescriptor* const descriptor = av_pix_fmt_desc_get(format);
  return descriptor != nullptr && (descriptor->flags & AV_PIX_FMT_FLAG_RGB) != 0;
}

// Encoders that keep odd sizes, whatever their chroma; the others need whole chroma samples.
bool TakesOddSizes(AVCodecID codec) {
  return codec == AV_CODEC_ID_FFV1 || codec == AV_CODEC_ID_RAWVIDEO ||
         codec == AV_CODEC_ID_WRAPPED_AVFRAME || codec == AV_CODEC_ID_PNG;
}

// Whether the container can hold a stream of this codec. Containers that do not say hold the
// media types they have a usual codec for.
bool ContainerTakes(const AVOutputFormat& muxer, const AVCodecParameters& stream) {
  // The answer is 1 for yes, 0 for no and negative when the muxer does not say. Only the negative
  // case goes on to the guess by media type, where data streams are refused.
  const int answer = avformat_query_codec(&muxer, stream.codec_id, FF_COMPLIANCE_NORMAL);
  if (answer >= 0) {
    return answer == 1;
  }
  switch (stream.codec_type) {
    case AVMEDIA_TYPE_AUDIO:
      return muxer.audio_codec != AV_CODEC_ID_NONE;
    case AVMEDIA_TYPE_SUBTITLE:
      return muxer.subtitle_codec != AV_CODEC_ID_NONE;
    default:
      return false;
  }
}

// Gives the codec and the media type, such as "aac audio", for the notice about streams left out.
std::string StreamText(const AVStream& stream) {
  const char* const type = av_get_media_type_string(stream.codecpar->codec_type);
  return std::string(avcodec_get_name(stream.codecpar->codec_id)) + " " +
         (type != nullptr ? type : "data");
}

// Adds a stream to container that copies input; the codec tag is kept only where the
// container knows it for that codec.
AVStream* AddCopiedStream(AVFormatContext& container, const AVStream& input) {
  // The container owns the new stream, so nothing has to be freed here when a later step throws.
  AVStream* const output = avformat_new_stream(&container, nullptr);
  if (output == nullptr) {
    throw std::bad_alloc();
  }
  if (avcodec_parameters_copy(output->codecpar, input.codecpar) < 0) {
    throw std::bad_alloc();
  }
  // The tag is cleared only when all three tests hold: the container has a tag table, the input's
  // tag does not stand for this codec there, and the table has another tag for it. Without a table
  // or a replacement the input's tag stays.
  const AVCodecTag* const* const tags = container.oformat->codec_tag;
  unsigned int known_tag = 0;
  if (tags != nullptr &&
      av_codec_get_id(tags, input.codecpar->codec_tag) != input.codecpar->codec_id &&
      av_codec_get_tag2(tags, input.codecpar->codec_id, &known_tag) != 0) {
    output->codecpar->codec_tag = 0;  // the container's own tag for the codec
  }
  // This is only a wish: writing the header may change it, so Copy reads the output's time base
  // again for each packet.
  output->time_base = input.time_base;
  output->disposition = input.disposition;
  av_dict_copy(&output->metadata, input.metadata, 0);
  return output;
}

// Removes path if it still is the file this run created, when opening fails part way.
class CreatedFileGuard {
 public:
  explicit CreatedFileGuard(std::string path) : path_(std::move(path)) {}
  // Runs on any exception thrown between Arm and Release. Open declares its guard after the
  // container, so the guard is destroyed first and the name goes while the file may still be open,
  // which POSIX allows.
  ~CreatedFileGuard() {
    if (armed_) {
      unlink(path_.c_str());
    }
  }
  CreatedFileGuard(const CreatedFileGuard&) = delete;
  CreatedFileGuard& operator=(const CreatedFileGuard&) = delete;
  void Arm() { armed_ = true; }
  void Release() { armed_ = false; }

 private:
  std::string path_;
  bool armed_ = false;
};

bool Exists(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0;
}

}  // namespace

// The checks that need only the names and the format come before the file is opened, because
// opening it for writing empties a file that is already there. All streams must then be added
// before the header is written, since the header describes them.
std::unique_ptr<VideoWriter> VideoWriter::Open(const std::string& path, const VideoFormat& format,
                                               const EncoderSettings& settings,
                                               const std::vector<const AVStream*>& other_streams,
                                               bool copy_streams,
                                               const std::string& container_format) {
  const std::string name = Quoted(path);
  const bool network = IsNetworkAddress(path);
  AVFormatContext* allocated = nullptr;
  // With container_format given, the name alone decides the muxer; otherwise FFmpeg derives it
  // from the ending of path.
  int result = avformat_alloc_output_context2(
      &allocated, nullptr, container_format.empty() ? nullptr : container_format.c_str(),
      path.c_str());
  if (result < 0 || allocated == nullptr) {
    TakeLastFfmpegLogError();  // FFmpeg's own words say the same
    if (!container_format.empty()) {
      throw BadArgument("-f " + container_format + ": FFmpeg knows no output format of that name");
    }
    throw BadArgument("-o " + name +
                      ": cannot tell the video format from the file name; end it in .mp4, "
                      ".mkv, .webm or another container FFmpeg knows");
  }
  // Ownership passes here, ahead of the many throws below, so each of them frees the context.
  OutputContainerPointer container(allocated);
  const AVOutputFormat* const muxer = container->oformat;
  const std::string_view muxer_name = muxer->name;
  if (muxer_name == "image2" || muxer_name == "image2pipe") {
    throw BadArgument("-o " + name + " names a single image; write one frame with --still N FILE");
  }
  // This is the container's usual video codec. It decides whether video fits at all, and picks the
  // encoder unless settings.codec names one.
  const AVCodecID codec = av_guess_codec(muxer, nullptr, path.c_str(), nullptr, AVMEDIA_TYPE_VIDEO);
  if (codec == AV_CODEC_ID_NONE) {
    throw BadArgument("-o " + name + ": the " + std::string(muxer_name) + " format holds no video");
  }
  const AVCodec* const encoder = FindEncoder(codec, settings.codec);
  if (encoder == nullptr) {
    throw BadArgument("-o " + name + ": this FFmpeg has no encoder for " + avcodec_get_name(codec) +
                      ", the video codec of " + std::string(muxer_name));
  }
  // Only a plain no is refused here. A negative answer means the muxer does not say, and the
  // encoder is let through.
  if (avformat_query_codec(muxer, encoder->id, FF_COMPLIANCE_NORMAL) == 0) {
    throw BadArgument("--codec " + settings.codec + ": the " + std::string(muxer_name) +
                      " format of " + name + " cannot hold " + avcodec_get_name(encoder->id));
  }
  const AVPixelFormat pixel_format =
      ChoosePixelFormat(*encoder, settings.pixel_format, format, name);
  const AVPixFmtDescriptor* const descriptor = av_pix_fmt_desc_get(pixel_format);
  // The shifts give the size of a chroma block. For yuv420p both are 1, so 1921x1080 fails because
  // 1921 % 2 is 1. For yuv444p both are 0, and a remainder by 1 is always 0, so any size passes.
  // yuv422p restricts the width only.
  if (descriptor != nullptr && !TakesOddSizes(encoder->id) &&
      (format.size.height % (1 << descriptor->log2_chroma_h) != 0 ||
       format.size.width % (1 << descriptor->log2_chroma_w) != 0)) {
    throw BadArgument("-o " + name + ": " + encoder->name + " encodes " + descriptor->name +
                      ", which needs an even frame width and height; the frames are " +
                      SizeText(format.size) + " (--codec ffv1 or --pix-fmt yuv444p keep them)");
  }

  // Open the file first, so that an output that cannot be written is reported as such
  // whatever else would fail: a runtime failure, as for an input that cannot be read.
  CreatedFileGuard created(path);
  // Muxers with AVFMT_NOFILE do without an opened file: pb stays null for them and the guard stays
  // unarmed.
  if ((muxer->flags & AVFMT_NOFILE) == 0) {
    // This has to be asked before avio_open, which creates the file. A network address counts as
    // existing, so the guard never tries to unlink it.
    const bool existed = network || Exists(path);
    // No interrupt callback: after Ctrl-C the stream is still finished properly (a second
    // one ends the program at once).
    result = avio_open(&container->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (result < 0) {
      throw RuntimeFailure((network ? "cannot send to " : "cannot write ") + name + ": " +
                           DescribeFfmpegError(result));
    }
    if (!existed) {
      created.Arm();
    }
  }
  if (network) {
    // A live stream's packets leave as they are made.
    container->flags |= AVFMT_FLAG_FLUSH_PACKETS;
  }

  // Added before any copied stream, so the video gets index 0 in the output.
  AVStream* const stream = avformat_new_stream(container.get(), nullptr);
  CodecContextPointer context(avcodec_alloc_context3(encoder));
  if (stream == nullptr || !context) {
    throw std::bad_alloc();
  }
  Encoding encoding;
  encoding.pixel_format = pixel_format;
  encoding.size = format.size;
  encoding.color_space = format.color_space;
  encoding.source_time_base = format.time_base;
  // Containers that carry no timestamps of their own take the frame rate as time base.
  encoding.frame_numbers = muxer_name == "yuv4mpegpipe" || (muxer->flags & AVFMT_NOTIMESTAMPS) != 0;
  // At 25 frames a second the inverse is 1/25, so frame 50 lies at two seconds.
  encoding.time_base = encoding.frame_numbers ? av_inv_q(format.frame_rate) : format.time_base;
  // The MPEG-4 part 2 family counts time in at most 16 bits.
  constexpr int kLargestMpeg4TimeScale = 65535;
  // A 1/90000 time base is too fine for these codecs and becomes milliseconds: timestamp 3003
  // turns into 33. Write keeps times apart that fall on the same millisecond.
  if (!encoding.frame_numbers && encoding.time_base.den > kLargestMpeg4TimeScale &&
      (encoder->id == AV_CODEC_ID_MPEG4 || encoder->id == AV_CODEC_ID_H263 ||
       encoder->id == AV_CODEC_ID_H263P || encoder->id == AV_CODEC_ID_FLV1)) {
    encoding.time_base = AVRational{1, 1000};
  }
  // MPEG-1 and MPEG-2 video count time in frames of a standard rate (the MPEG-TS default).
  if (!encoding.frame_numbers &&
      (encoder->id == AV_CODEC_ID_MPEG1VIDEO || encoder->id == AV_CODEC_ID_MPEG2VIDEO)) {
    // frame_numbers stays false here, so Write still rescales real timestamps instead of counting
    // frames. From 1/90000 at 25 frames a second, timestamp 7200 becomes 2.
    encoding.time_base = av_inv_q(format.frame_rate);
  }
  const bool rgb = IsRgb(pixel_format);
  // RGB output is tagged as full range whatever the input says. For the rest, an unspecified range
  // is taken as limited, so that the frames and the encoder state the same one.
  encoding.color_range = rgb ? AVCOL_RANGE_JPEG : format.color_range;
  if (encoding.color_range == AVCOL_RANGE_UNSPECIFIED) {
    encoding.color_range = AVCOL_RANGE_MPEG;
  }
  encoding.interlaced =
      format.field_order != AV_FIELD_PROGRESSIVE && format.field_order != AV_FIELD_UNKNOWN;

  context->width = format.size.width;
  context->height = format.size.height;
  context->pix_fmt = pixel_format;
  // FFmpeg writes an unknown aspect ratio as 0/1; such pixels are treated as square.
  context->sample_aspect_ratio =
      format.sample_aspect_ratio.num > 0 ? format.sample_aspect_ratio : AVRational{1, 1};
  context->framerate = format.frame_rate;
  context->time_base = encoding.time_base;
  // For RGB this differs from encoding.color_space on purpose: that one keeps the matrix of the
  // YUYV values, which Prepare needs for the conversion, while this one describes the result.
  context->colorspace = rgb ? AVCOL_SPC_RGB : format.color_space;
  context->color_range = encoding.color_range;
  context->color_primaries = format.color_primaries;
  context->color_trc = format.color_transfer;
  context->chroma_sample_location = format.chroma_location;
  context->field_order = format.field_order;
  if (encoding.interlaced) {
    context->flags |= AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME;
  }
  context->thread_count = 0;  // as many threads as the machine has
  // A given bit rate wins. Without one and without a CRF, 1920x1080 at 25 frames a second gets
  // 0.15 * 1920 * 1080 * 25 = 7776000 bits a second.
  if (settings.bit_rate > 0) {
    context->bit_rate = settings.bit_rate;
  } else if (settings.crf.empty() && std::string_view(encoder->name) != "libx264") {
    // libx264 picks its quality by CRF; the others get about 0.15 bits a pixel.
    context->bit_rate = static_cast<std::int64_t>(0.15 * format.size.width * format.size.height *
                                                  av_q2d(format.frame_rate));
  }
  // These containers keep the codec's parameter sets in their header instead of in the packets.
  // The flag must be set before avcodec_open2, which then produces them as extradata.
  if ((muxer->flags & AVFMT_GLOBALHEADER) != 0) {
    context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  }
  // Both options must be set before avcodec_open2, as the encoder reads them while it opens.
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
  // Has to follow avcodec_open2, because the extradata it copies to the stream exists only from
  // then on.
  result = avcodec_parameters_from_context(stream->codecpar, context.get());
  if (result < 0) {
    throw RuntimeFailure("cannot set up the video stream of " + name + ": " +
                         DescribeFfmpegError(result));
  }
  // A suggestion to the muxer, which may pick its own time base when the header is written. Encode
  // therefore rescales each packet from the encoder's time base to the stream's.
  stream->time_base = context->time_base;
  stream->avg_frame_rate = format.frame_rate;
  stream->sample_aspect_ratio = context->sample_aspect_ratio;
  if (format.display_matrix) {
    // The side data belongs to the stream, which frees it; only the matrix values are copied in.
    std::uint8_t* const matrix =
        av_stream_new_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, sizeof *format.display_matrix);
    if (matrix == nullptr) {
      throw std::bad_alloc();
    }
    std::memcpy(matrix, format.display_matrix->data(), sizeof *format.display_matrix);
  }

  std::vector<CopiedStream> copies;
  std::string dropped;
  int dropped_count = 0;
  for (const AVStream* const input : other_streams) {
    const AVMediaType type = input->codecpar->codec_type;
    if (type != AVMEDIA_TYPE_AUDIO && type != AVMEDIA_TYPE_SUBTITLE && type != AVMEDIA_TYPE_DATA) {
      continue;  // further video streams: see NoteVideoStreamsLeftOut
    }
    if (!copy_streams) {
      continue;
    }
    if (!ContainerTakes(*muxer, *input->codecpar)) {
      dropped += (dropped.empty() ? "" : ", ") + StreamText(*input);
      ++dropped_count;
      continue;
    }
    // The copy keeps the output stream rather than its time base, since that may still change when
    // the header is written.
    copies.push_back(
        CopiedStream{input->index, input->time_base, AddCopiedStream(*container, *input)});
  }
  if (dropped_count > 0) {
    ReportNotice("the " + std::string(muxer_name) + " format of " + name + " cannot hold " +
                 (dropped_count == 1 ? "one stream" : std::to_string(dropped_count) + " streams") +
                 " of the input (" + dropped + "); left out");
  }

  // From here on the set of streams and their time bases are fixed, and packets may be written.
  result = avformat_write_header(container.get(), nullptr);
  if (result < 0) {
    throw RuntimeFailure("cannot write the header of " + name + ": " + DescribeFfmpegError(result));
  }
  // The file now has a valid start, so it stays on disk even if a later frame fails.
  created.Release();
  // The streams live in the container's heap object. Moving the owning pointer does not move them,
  // so stream and the pointers in copies stay valid.
  return std::make_unique<VideoWriter>(path, std::move(container), std::move(context), stream,
                                       encoding, std::move(copies));
}

VideoWriter::VideoWriter(std::string path, OutputContainerPointer container,
                         CodecContextPointer encoder, AVStream* stream, const Encoding& encoding,
                         std::vector<CopiedStream> copies)
    : path_(std::move(path)),
      container_(std::move(container)),
      encoder_(std::move(encoder)),
      stream_(stream),
      encoding_(encoding),
      copies_(std::move(copies)),
      packet_(AllocatePacket()),
      last_timestamp_(AV_NOPTS_VALUE) {}

// Streams the container refused are absent, so the caller can tell which packets are worth handing
// to Copy.
std::vector<int> VideoWriter::copied_streams() const {
  std::vector<int> indices;
  indices.reserve(copies_.size());
  for (const CopiedStream& copy : copies_) {
    indices.push_back(copy.input_index);
  }
  return indices;
}

// Needs item.picture and fills item.encoder_frame for Write. It only reads settings fixed in Open
// and touches neither the encoder's queue nor last_timestamp_.
void VideoWriter::Prepare(VideoFrameItem& item) {
  FramePointer picture = AllocateFrame();
  picture->format = encoding_.pixel_format;
  picture->width = encoding_.size.width;
  picture->height = encoding_.size.height;
  // Format, width and height must be set first, as the buffer's size follows from them. The 0 lets
  // FFmpeg choose the alignment.
  if (av_frame_get_buffer(picture.get(), 0) < 0) {
    throw std::bad_alloc();
  }
  picture->colorspace = encoder_->colorspace;
  picture->color_range = encoding_.color_range;
  picture->color_primaries = encoder_->color_primaries;
  picture->color_trc = encoder_->color_trc;
  picture->chroma_location = encoder_->chroma_sample_location;
  picture->sample_aspect_ratio = encoder_->sample_aspect_ratio;
  // A frame is marked interlaced only when the whole stream was set up that way, since the encoder
  // got its interlaced flags in Open.
  picture->interlaced_frame = encoding_.interlaced && item.interlaced ? 1 : 0;
  picture->top_field_first = item.top_field_first ? 1 : 0;
  converter_.FromYuyv(*item.picture, encoding_.color_space, *picture);
  item.encoder_frame = std::move(picture);
}

// Needs the frame made by Prepare and releases it afterwards; the encoder holds its own reference
// for as long as it needs the data.
void VideoWriter::Write(VideoFrameItem& item) {
  std::int64_t timestamp =
      encoding_.frame_numbers
          ? item.number
          : av_rescale_q(item.timestamp, encoding_.source_time_base, encoding_.time_base);
  // Two times that round to one tick of a coarser time base stay in order.
  if (last_timestamp_ != AV_NOPTS_VALUE && timestamp <= last_timestamp_) {
    // Going from 1/90000 to 1/1000, timestamps 90 and 100 both round to 1, so the second is
    // written as 2. Encoders and muxers refuse or mishandle times that repeat or go back.
    timestamp = last_timestamp_ + 1;
  }
  // Stores the adjusted time, not the rounded one, so several clashes in a row keep counting up.
  last_timestamp_ = timestamp;
  item.encoder_frame->pts = timestamp;
  Encode(item.encoder_frame.get());
  item.encoder_frame.reset();
}

// Rewrites the packet for the output and gives its data to the container, which leaves the
// caller's packet blank. A packet from a stream that is not copied is left as it was.
void VideoWriter::Copy(CopiedPacket& copied) {
  AVPacket* const packet = copied.packet.get();
  for (const CopiedStream& copy : copies_) {
    if (copy.input_index != packet->stream_index) {
      continue;
    }
    av_packet_rescale_ts(packet, copy.input_time_base, copy.output->time_base);
    packet->stream_index = copy.output->index;
    // The byte position refers to the input file and means nothing in the output; -1 stands for
    // unknown.
    packet->pos = -1;
    // The muxer holds packets back until it can order them across streams, so copied packets and
    // encoded video may arrive in turns that do not match exactly.
    const int result = av_interleaved_write_frame(container_.get(), packet);
    if (result < 0) {
      throw RuntimeFailure("cannot write " + Quoted(path_) + ": " + DescribeFfmpegError(result));
    }
    return;
  }
}

// The order matters: draining the encoder yields its last packets, the trailer writes out what the
// muxer still holds back, and only then can the file be closed. No Write may follow, because a
// drained encoder takes no more frames.
void VideoWriter::Finish() {
  Encode(nullptr);
  int result = av_write_trailer(container_.get());
  if (result < 0) {
    throw RuntimeFailure("cannot finish " + Quoted(path_) + ": " + DescribeFfmpegError(result));
  }
  if (container_->pb != nullptr && (container_->oformat->flags & AVFMT_NOFILE) == 0) {
    // Closing flushes buffered bytes, so a failed write may show up only here. The call also sets
    // pb to null, so the file is not closed twice.
    result = avio_closep(&container_->pb);
    if (result < 0) {
      throw RuntimeFailure("cannot close " + Quoted(path_) + ": " + DescribeFfmpegError(result));
    }
  }
}

void VideoWriter::Encode(const AVFrame* frame) {
  // The encoder does not answer EAGAIN here, because the loop below empties its output after each
  // frame.
  int result = avcodec_send_frame(encoder_.get(), frame);
  if (result < 0) {
    throw RuntimeFailure("cannot encode for " + Quoted(path_) + ": " + DescribeFfmpegError(result));
  }
  // One frame can yield no packet, as when the encoder looks ahead or reorders, or several at
  // once. EAGAIN means it wants another frame; AVERROR_EOF comes once the draining started by a
  // null frame is done.
  while (true) {
    result = avcodec_receive_packet(encoder_.get(), packet_.get());
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
      return;
    }
    if (result < 0) {
      throw RuntimeFailure("cannot encode for " + Quoted(path_) + ": " +
                           DescribeFfmpegError(result));
    }
    // If the muxer turned 1/25 into 1/12800, a packet time of 3 becomes 1536. Without this step
    // the video would play at the wrong speed.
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
