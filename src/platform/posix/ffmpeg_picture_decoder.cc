/*
 * Decodes the bytes of a picture file held in memory to straight BGRA with FFmpeg.
 * DecodePictureWithFfmpeg runs the stages in order: header size check, format probe, demuxer,
 * decoder, first frame, pixel conversion, then alpha corrections for icons and some bitmaps.
 * FFmpeg reads the bytes through ReadBytes and SeekBytes, which share the position in one
 * MemoryReader. That reader has to outlive the I/O context, and the I/O context the demuxer. The
 * caller's output is written only after the last stage has succeeded.
 */
#include "platform/posix/ffmpeg_picture_decoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include "platform/picture_header.h"
#include "platform/posix/ico_and_mask.h"

namespace kelvo::platform {
namespace {

// The only demuxers a picture may come through. Anything else that probing finds (playlists,
// concatenation lists, video containers) is refused, since such demuxers open further
// resources named inside the file.
constexpr std::array<std::string_view, 9> kPictureDemuxers = {
    "bmp_pipe",  "png_pipe",  "jpeg_pipe", "gif",        "gif_pipe",
    "tiff_pipe", "webp_pipe", "ico",       "jpegls_pipe"};
// The same names as in kPictureDemuxers, joined by commas as FFmpeg's whitelist option takes them.
// The two have to change together: a name added only to the array would pass the probe and then be
// refused when the demuxer is opened.
constexpr const char* kPictureDemuxerList =
    "bmp_pipe,png_pipe,jpeg_pipe,gif,gif_pipe,tiff_pipe,webp_pipe,ico,jpegls_pipe";
constexpr int kIoBufferSize = 4096;
// Raises the decoder's log levels above any level FFmpeg prints at, so that it prints
// nothing (FFmpeg keeps levels below 256).
constexpr int kQuietLogOffset = 192;
// Bytes looked at to tell the picture format.
constexpr std::size_t kProbeBytes = 4096;

bool IsPictureDemuxer(const AVInputFormat* format) {
  return format != nullptr && std::find(kPictureDemuxers.begin(), kPictureDemuxers.end(),
                                        std::string_view(format->name)) != kPictureDemuxers.end();
}

// The bytes FFmpeg reads through its I/O context.
struct MemoryReader {
  // The bytes are borrowed from the caller of the decode and are not freed here.
  const std::uint8_t* data;
  std::size_t size;
  // Stays between 0 and size; ReadBytes relies on this, because its unsigned subtraction would
  // wrap if the position passed the end.
  std::size_t position;
};

int ReadBytes(void* opaque, std::uint8_t* buffer, int buffer_size) {
  auto* reader = static_cast<MemoryReader*>(opaque);
  const std::size_t left = reader->size - reader->position;
  // FFmpeg expects AVERROR_EOF at the end of the data, not a count of 0.
  if (left == 0 || buffer_size <= 0) {
    return AVERROR_EOF;
  }
  const std::size_t count = std::min(left, static_cast<std::size_t>(buffer_size));
  std::memcpy(buffer, reader->data + reader->position, count);
  reader->position += count;
  return static_cast<int>(count);
}

std::int64_t SeekBytes(void* opaque, std::int64_t offset, int whence) {
  auto* reader = static_cast<MemoryReader*>(opaque);
  const auto size = static_cast<std::int64_t>(reader->size);
  // FFmpeg may combine AVSEEK_FORCE with the origin; without clearing it the switch would match no
  // case.
  whence &= ~AVSEEK_FORCE;
  std::int64_t base = 0;
  switch (whence) {
    // A question about the total size, not a move, so the position stays where it is.
    case AVSEEK_SIZE:
      return size;
    case SEEK_SET:
      base = 0;
      break;
    case SEEK_CUR:
      base = static_cast<std::int64_t>(reader->position);
      break;
    case SEEK_END:
      base = size;
      break;
    default:
      return AVERROR(EINVAL);
  }
  // Bounds the offset itself so that base + offset is computed only when it cannot overflow. With
  // 100 bytes and the position at 40, SEEK_CUR accepts offsets from -40 to 60. Landing exactly on
  // the end is allowed, and the next read then reports the end of the file.
  if (offset < -base || offset > size - base) {
    return AVERROR(EINVAL);
  }
  reader->position = static_cast<std::size_t>(base + offset);
  return base + offset;
}

// Demuxers that would open another resource (a second file, a URL) are stopped here.
int RefuseOpen(AVFormatContext* /*context*/, AVIOContext** /*pb*/, const char* /*url*/,
               int /*flags*/, AVDictionary** /*options*/) {
  return AVERROR(EPERM);
}

struct IoContextDeleter {
  void operator()(AVIOContext* io) const {
    if (io != nullptr) {
      // The buffer is freed through the context because FFmpeg may have replaced the one it was
      // given, and avio_context_free does not free it.
      av_freep(static_cast<void*>(&io->buffer));
      avio_context_free(&io);
    }
  }
};
struct FormatContextDeleter {
  // Closing the demuxer leaves the I/O context alone, since OpenDemuxer marks it as custom;
  // IoContext frees that one.
  void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};
struct CodecContextDeleter {
  void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct PacketDeleter {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameDeleter {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct ScalerDeleter {
  void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};

using IoContext = std::unique_ptr<AVIOContext, IoContextDeleter>;
using FormatContext = std::unique_ptr<AVFormatContext, FormatContextDeleter>;
using CodecContext = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using Packet = std::unique_ptr<AVPacket, PacketDeleter>;
using Frame = std::unique_ptr<AVFrame, FrameDeleter>;
using Scaler = std::unique_ptr<SwsContext, ScalerDeleter>;

IoContext MakeIoContext(MemoryReader* reader) {
  auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
  if (buffer == nullptr) {
    return nullptr;
  }
  // The 0 and the null write callback make the context read-only.
  AVIOContext* io =
      avio_alloc_context(buffer, kIoBufferSize, 0, reader, ReadBytes, nullptr, SeekBytes);
  if (io == nullptr) {
    // Without a context nothing has taken over the buffer, so it is freed here.
    av_free(buffer);
    return nullptr;
  }
  return IoContext(io);
}

// The demuxer FFmpeg finds for the first bytes of the file, when it is a picture demuxer.
const AVInputFormat* ProbePictureFormat(const std::uint8_t* data, std::size_t size) {
  // FFmpeg's probing may read past the given size and requires zeroed padding there. The caller's
  // bytes promise none, so the start of the file is copied into a zeroed array with room for it.
  std::array<std::uint8_t, kProbeBytes + AVPROBE_PADDING_SIZE> probe{};
  const std::size_t count = std::min(size, kProbeBytes);
  std::memcpy(probe.data(), data, count);
  AVProbeData probe_data{};
  probe_data.filename = "";
  probe_data.buf = probe.data();
  probe_data.buf_size = static_cast<int>(count);
  int score = 0;
  // The 1 tells FFmpeg that the input is already open, which leaves out demuxers that work without
  // a file.
  const AVInputFormat* format = av_probe_input_format3(&probe_data, 1, &score);
  return IsPictureDemuxer(format) ? format : nullptr;
}

// Opens the demuxer over the bytes, once they are known to be a picture.
FormatContext OpenDemuxer(AVIOContext* io, const AVInputFormat* format) {
  AVFormatContext* raw = avformat_alloc_context();
  if (raw == nullptr) {
    return nullptr;
  }
  raw->pb = io;
  // Marks pb as belonging to the caller, so that closing the demuxer does not also close the I/O
  // context.
  raw->flags |= AVFMT_FLAG_CUSTOM_IO;
  raw->io_open = RefuseOpen;
  // The context frees its whitelists itself, so they have to be copies made with FFmpeg's
  // allocator, not the constants.
  raw->format_whitelist = av_strdup(kPictureDemuxerList);
  raw->protocol_whitelist = av_strdup("none");
  if (raw->format_whitelist == nullptr || raw->protocol_whitelist == nullptr) {
    // avformat_open_input has not run yet, so the context is still owned here; freeing it also
    // frees whichever copy was made.
    avformat_free_context(raw);
    return nullptr;
  }
  // On failure avformat_open_input frees the context itself.
  if (avformat_open_input(&raw, "", format, nullptr) < 0) {
    return nullptr;
  }
  return FormatContext(raw);
}

// Builds a decoder from the stream's parameters. The thread count, log offset and pixel limit are
// set before avcodec_open2 so that they are in force from the start; null is returned when any
// step fails.
CodecContext OpenDecoder(const AVStream* stream) {
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (codec == nullptr) {
    return nullptr;
  }
  CodecContext context(avcodec_alloc_context3(codec));
  if (!context || avcodec_parameters_to_context(context.get(), stream->codecpar) < 0) {
    return nullptr;
  }
  context->thread_count = 1;  // the library starts no threads
  context->log_level_offset = kQuietLogOffset;
  // The decoder refuses a larger picture as soon as its header gives the size, before it
  // allocates a frame.
  context->max_pixels = kMaxPicturePixels;
  if (avcodec_open2(context.get(), codec, nullptr) < 0) {
    return nullptr;
  }
  return context;
}

// Reads packets of the stream until the decoder gives its first frame.
bool DecodeFirstFrame(AVFormatContext* format, int stream_index, AVCodecContext* decoder,
                      AVFrame* frame) {
  Packet packet(av_packet_alloc());
  if (!packet) {
    return false;
  }
  bool flushing = false;
  while (true) {
    // Asks for a frame before feeding anything, and feeds only when the decoder answers EAGAIN,
    // meaning that it needs more input.
    const int received = avcodec_receive_frame(decoder, frame);
    if (received == 0) {
      return true;
    }
    // Once flushing has begun there is no more input to give, so a decoder still without a frame
    // has failed; this also keeps the loop from running forever.
    if (received != AVERROR(EAGAIN) || flushing) {
      return false;
    }
    const int read = av_read_frame(format, packet.get());
    if (read < 0) {
      // Both the end of the file and a read error count as the end of input. The null packet tells
      // the decoder so, and a decoder that was holding its frame back then gives it out.
      flushing = true;
      if (avcodec_send_packet(decoder, nullptr) < 0) {
        return false;
      }
      continue;
    }
    if (packet->stream_index == stream_index) {
      const int sent = avcodec_send_packet(decoder, packet.get());
      if (sent < 0 && sent != AVERROR(EAGAIN)) {
        av_packet_unref(packet.get());
        return false;
      }
    }
    // Each packet read is released before the next read reuses the structure, also when it belongs
    // to another stream.
    av_packet_unref(packet.get());
  }
}

// A 32-bit BMP whose header says BI_RGB has no alpha, whatever its fourth bytes hold.
bool IsBmpWithoutAlphaMask(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kBitCountOffset = 28;
  constexpr std::size_t kCompressionOffset = 30;
  // The last byte looked at is at offset 33, so 34 bytes are enough for both fields.
  if (size < kCompressionOffset + 4 || data[0] != 'B' || data[1] != 'M') {
    return false;
  }
  const unsigned bit_count = data[kBitCountOffset] | (data[kBitCountOffset + 1] << 8U);
  const std::uint32_t compression =
      data[kCompressionOffset] | (data[kCompressionOffset + 1] << 8U) |
      (data[kCompressionOffset + 2] << 16U) |
      (static_cast<std::uint32_t>(data[kCompressionOffset + 3]) << 24U);
  return bit_count == 32 && compression == 0;
}

// Widens a channel of bits bits to 8 by repeating its high bits below it, as Windows does
// (5-bit 31 becomes 255, 5-bit 5 becomes 41).
std::uint8_t Widen(unsigned value, unsigned bits) {
  // For example, 6-bit 33 becomes 132 after the shift by 2, and 132 >> 6 adds 2, giving 134. One
  // repeat fills all the low bits only for channels of at least 4 bits, which holds for the 5 and
  // 6 used here.
  const unsigned shifted = value << (8 - bits);
  return static_cast<std::uint8_t>(shifted | (shifted >> bits));
}

// 16-bit pixels (BMP 5-5-5 and 5-6-5) widened channel by channel.
bool ConvertPacked16(const AVFrame* frame, PicturePixels* pixels) {
  const auto format = static_cast<AVPixelFormat>(frame->format);
  if (format != AV_PIX_FMT_RGB555LE && format != AV_PIX_FMT_RGB565LE) {
    return false;
  }
  // Blue takes the low 5 bits and green starts at bit 5 in both layouts, so the width of green
  // alone decides whether red starts at bit 10 or 11.
  const unsigned green_bits = format == AV_PIX_FMT_RGB565LE ? 6 : 5;
  for (int y = 0; y < frame->height; ++y) {
    // FFmpeg allows a negative line size for rows stored bottom first, so the row offset is
    // computed signed.
    const std::uint8_t* from = frame->data[0] + static_cast<std::ptrdiff_t>(frame->linesize[0]) * y;
    std::uint8_t* to = pixels->pixels.get() + static_cast<std::size_t>(pixels->stride) * y;
    for (int x = 0; x < frame->width; ++x, from += 2, to += 4) {
      const unsigned value = from[0] | (from[1] << 8U);
      to[0] = Widen(value & 0x1FU, 5);
      to[1] = Widen((value >> 5U) & ((1U << green_bits) - 1), green_bits);
      to[2] = Widen((value >> (5U + green_bits)) & 0x1FU, 5);
      to[3] = 255;
    }
  }
  return true;
}

// Converts the frame to straight BGRA rows of width * 4 bytes.
PictureStatus ConvertFrame(const AVFrame* frame, PicturePixels* out) {
  const auto format = static_cast<AVPixelFormat>(frame->format);
  // These formats bypass libswscale so that their channels are widened by Widen. The result of
  // ConvertPacked16 needs no check, because its only failure is a format other than these two.
  if (format == AV_PIX_FMT_RGB555LE || format == AV_PIX_FMT_RGB565LE) {
    PicturePixels pixels;
    if (!AllocatePicturePixels(frame->width, frame->height, &pixels)) {
      return PictureStatus::kNoMemory;
    }
    ConvertPacked16(frame, &pixels);
    *out = std::move(pixels);
    return PictureStatus::kOk;
  }
  // The full-range "J" formats are the plain ones with the range said apart (libswscale
  // warns about the former).
  bool full_range = frame->color_range == AVCOL_RANGE_JPEG;
  AVPixelFormat source_format = format;
  // Replacing a format drops the range its name implied, so full_range is set in each case to
  // carry it on to the scaler.
  switch (format) {
    case AV_PIX_FMT_YUVJ420P:
      source_format = AV_PIX_FMT_YUV420P;
      full_range = true;
      break;
    case AV_PIX_FMT_YUVJ422P:
      source_format = AV_PIX_FMT_YUV422P;
      full_range = true;
      break;
    case AV_PIX_FMT_YUVJ444P:
      source_format = AV_PIX_FMT_YUV444P;
      full_range = true;
      break;
    case AV_PIX_FMT_YUVJ440P:
      source_format = AV_PIX_FMT_YUV440P;
      full_range = true;
      break;
    case AV_PIX_FMT_YUVJ411P:
      source_format = AV_PIX_FMT_YUV411P;
      full_range = true;
      break;
    default:
      break;
  }
  // Source and target sizes are equal, so this changes only the pixel format, and point sampling
  // is enough. The accurate rounding and bit-exact flags favour repeatable results over speed.
  Scaler scaler(sws_getContext(
      frame->width, frame->height, source_format, frame->width, frame->height, AV_PIX_FMT_BGRA,
      SWS_POINT | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT | SWS_BITEXACT, nullptr, nullptr, nullptr));
  if (!scaler) {
    return PictureStatus::kCannotDecode;
  }
  if (full_range) {
    // Without this, libswscale would take the samples as limited range and stretch the contrast.
    // The two 1s mark source and target as full range; brightness 0 with contrast and saturation
    // of 1 << 16, which is 1.0 in 16.16 fixed point, leaves the colours otherwise unchanged.
    const int* coefficients = sws_getCoefficients(SWS_CS_ITU601);
    sws_setColorspaceDetails(scaler.get(), coefficients, 1, coefficients, 1, 0, 1 << 16, 1 << 16);
  }
  PicturePixels pixels;
  if (!AllocatePicturePixels(frame->width, frame->height, &pixels)) {
    return PictureStatus::kNoMemory;
  }
  // BGRA is packed into one plane, so the other three pointers and strides stay empty.
  std::array<std::uint8_t*, 4> planes = {pixels.pixels.get(), nullptr, nullptr, nullptr};
  std::array<int, 4> strides = {pixels.stride, 0, 0, 0};
  // The call returns the number of rows written; fewer than the full height counts as a failed
  // decode.
  if (sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, planes.data(),
                strides.data()) != frame->height) {
    return PictureStatus::kCannotDecode;
  }
  *out = std::move(pixels);
  return PictureStatus::kOk;
}

}  // namespace

PictureStatus DecodePictureWithFfmpeg(const std::uint8_t* data, std::size_t size,
                                      PicturePixels* out) {
  if (data == nullptr || size == 0) {
    return PictureStatus::kCannotDecode;
  }
  // Runs ahead of every FFmpeg call, so an oversized claim in a header costs neither a probe nor a
  // frame.
  if (CheckHeaderSize(data, size) != PictureStatus::kOk) {
    return PictureStatus::kTooLarge;
  }
  const AVInputFormat* picture_format = ProbePictureFormat(data, size);
  if (picture_format == nullptr) {
    return PictureStatus::kCannotDecode;
  }
  // The order of these declarations matters: locals are destroyed in reverse, so the demuxer
  // closes while its I/O context and the reader still exist.
  MemoryReader reader{data, size, 0};
  IoContext io = MakeIoContext(&reader);
  if (!io) {
    return PictureStatus::kNoMemory;
  }
  FormatContext format = OpenDemuxer(io.get(), picture_format);
  if (!format) {
    return PictureStatus::kCannotDecode;
  }
  int stream_index = -1;
  // FFmpeg presents still pictures as video streams; the first one found is the picture decoded.
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
      stream_index = static_cast<int>(i);
      break;
    }
  }
  if (stream_index < 0) {
    return PictureStatus::kCannotDecode;
  }
  CodecContext decoder = OpenDecoder(format->streams[stream_index]);
  if (!decoder) {
    return PictureStatus::kCannotDecode;
  }
  Frame frame(av_frame_alloc());
  if (!frame) {
    return PictureStatus::kNoMemory;
  }
  if (!DecodeFirstFrame(format.get(), stream_index, decoder.get(), frame.get())) {
    return PictureStatus::kCannotDecode;
  }
  // A frame the decoder marks corrupt (a truncated picture filled in) is not a picture.
  if ((frame->flags & AV_FRAME_FLAG_CORRUPT) != 0 || frame->decode_error_flags != 0) {
    return PictureStatus::kCannotDecode;
  }
  // Tested ahead of PictureSizeFits, which also rejects sizes below 1 and would have them reported
  // as too large.
  if (frame->width <= 0 || frame->height <= 0) {
    return PictureStatus::kNoSize;
  }
  // The header check knows only some formats and passes sizes it cannot tell, so the decoded size
  // is checked as well; AllocatePicturePixels requires it to fit.
  if (!PictureSizeFits(frame->width, frame->height)) {
    return PictureStatus::kTooLarge;
  }
  PicturePixels pixels;
  const PictureStatus converted = ConvertFrame(frame.get(), &pixels);
  if (converted != PictureStatus::kOk) {
    return converted;
  }
  IcoAndMask mask;
  // The mask is looked up in the file's own bytes, not in the frame, and is applied to the pixels
  // once they are BGRA.
  if (std::string_view(picture_format->name) == "ico" && FindIcoAndMask(data, size, &mask)) {
    ApplyIcoAndMask(mask, &pixels);
  }
  // The fourth bytes of such a bitmap are often 0, which would make the whole picture transparent
  // if taken as alpha.
  if (IsBmpWithoutAlphaMask(data, size)) {
    const std::size_t count = static_cast<std::size_t>(pixels.width) * pixels.height;
    // Rows have no padding, as the stride is width * 4, so one running index reaches every pixel.
    for (std::size_t i = 0; i < count; ++i) {
      pixels.pixels[i * 4 + 3] = 255;
    }
  }
  *out = std::move(pixels);
  return PictureStatus::kOk;
}

}  // namespace kelvo::platform
