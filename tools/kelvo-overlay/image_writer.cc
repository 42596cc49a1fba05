/*
 * Encodes one YUY2 frame as a PNG or JPEG file through libavcodec. Create opens the destination
 * first, so a bad path fails before there is a frame to encode, and the writer then holds the open
 * file until Write fills it. Write works once, and the destructor uses the written_ and created_
 * flags to decide whether a file is left behind.
 */
#include "image_writer.h"

#include <cerrno>
#include <new>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "ffmpeg_error.h"
#include "ffmpeg_pointers.h"
#include "frame_converter.h"
#include "terminal_text.h"
#include "tool_error.h"

namespace kelvo_overlay {
namespace {

std::string ErrnoText() { return std::generic_category().message(errno); }

}  // namespace

void ImageWriter::FileCloser::operator()(std::FILE* file) const { std::fclose(file); }

std::unique_ptr<ImageWriter> ImageWriter::Create(const std::string& path, ImageFormat format) {
  constexpr mode_t kReadWriteForAll = 0666;  // narrowed by the umask
  bool created = true;
  // O_EXCL makes this open succeed only when the file did not exist, which is how created becomes
  // reliable without a separate check.
  int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kReadWriteForAll);
  if (descriptor < 0 && errno == EEXIST) {
    created = false;
    // No O_TRUNC, so an existing image survives a run that never gets to Write.
    descriptor = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  }
  if (descriptor < 0) {
    throw RuntimeFailure("--still: cannot write " + Quoted(path) + ": " + ErrnoText());
  }
  FilePointer file(fdopen(descriptor, "wb"));
  if (!file) {
    // Taken before close and unlink, which may change errno.
    const std::string reason = ErrnoText();
    close(descriptor);
    if (created) {
      unlink(path.c_str());
    }
    throw RuntimeFailure("--still: cannot write " + Quoted(path) + ": " + reason);
  }
  return std::make_unique<ImageWriter>(path, format, std::move(file), created);
}

ImageWriter::ImageWriter(std::string path, ImageFormat format, FilePointer file, bool created)
    : path_(std::move(path)), format_(format), file_(std::move(file)), created_(created) {}

ImageWriter::~ImageWriter() {
  // Also true after a failed Write, so a partly written new file is removed; a file that existed
  // before is never unlinked.
  if (!written_) {
    file_.reset();
    if (created_) {
      unlink(path_.c_str());
    }
  }
}

void ImageWriter::Write(const YuyvFrame& frame, FrameSize picture_size, AVColorSpace color_space) {
  const std::string name = Quoted(path_);
  // file_ is empty without written_ when the final fclose failed; a second attempt is refused then
  // too.
  if (written_ || !file_) {
    throw RuntimeFailure("the image " + name + " is written already");
  }
  const bool png = format_ == ImageFormat::kPng;
  const AVCodec* const codec = avcodec_find_encoder(png ? AV_CODEC_ID_PNG : AV_CODEC_ID_MJPEG);
  if (codec == nullptr) {
    throw RuntimeFailure(std::string("this FFmpeg has no ") + (png ? "PNG" : "JPEG") + " encoder");
  }
  CodecContextPointer encoder(avcodec_alloc_context3(codec));
  if (!encoder) {
    throw std::bad_alloc();
  }
  const FrameSize size = picture_size;
  // JPEG keeps the frame's 4:2:2 chroma, in the full range that JPEG files use.
  const AVPixelFormat pixel_format = png ? AV_PIX_FMT_RGB24 : AV_PIX_FMT_YUVJ422P;
  encoder->width = size.width;
  encoder->height = size.height;
  encoder->pix_fmt = pixel_format;
  encoder->time_base = AVRational{1, 1};
  if (!png) {
    constexpr int kJpegQuality = 2;  // the scale runs from 1 (best) to 31
    encoder->color_range = AVCOL_RANGE_JPEG;
    encoder->flags |= AV_CODEC_FLAG_QSCALE;
    // The encoder counts quality in lambda units, 118 to a step, so quality 2 becomes 236.
    encoder->global_quality = FF_QP2LAMBDA * kJpegQuality;
  }
  int result = avcodec_open2(encoder.get(), codec, nullptr);
  if (result < 0) {
    throw RuntimeFailure("cannot open the " + std::string(codec->name) +
                         " encoder: " + DescribeFfmpegError(result));
  }

  FramePointer picture = AllocateFrame();
  picture->format = pixel_format;
  picture->width = size.width;
  picture->height = size.height;
  picture->color_range = encoder->color_range;
  picture->quality = encoder->global_quality;
  // Sizes the planes from the format, width and height, which must therefore be set before.
  if (av_frame_get_buffer(picture.get(), 0) < 0) {
    throw std::bad_alloc();
  }
  FrameConverter converter;
  converter.FromYuyv(frame, color_space, *picture);
  picture->pts = 0;

  result = avcodec_send_frame(encoder.get(), picture.get());
  if (result >= 0) {
    // A null frame marks the end of input, so an encoder that holds frames back hands out the
    // packet now.
    result = avcodec_send_frame(encoder.get(), nullptr);
  }
  PacketPointer packet = AllocatePacket();
  if (result >= 0) {
    result = avcodec_receive_packet(encoder.get(), packet.get());
  }
  if (result < 0) {
    throw RuntimeFailure("cannot encode the image " + name + ": " + DescribeFfmpegError(result));
  }

  std::FILE* const file = file_.get();
  // The old content goes only now that the encoded image is in memory, so an encoding error leaves
  // it intact.
  if (ftruncate(fileno(file), 0) != 0 ||
      std::fwrite(packet->data, 1, static_cast<std::size_t>(packet->size), file) !=
          static_cast<std::size_t>(packet->size) ||
      std::fflush(file) != 0) {
    throw RuntimeFailure("cannot write " + name + ": " + ErrnoText());
  }
  // Released first because fclose ends the stream even when it fails; the destructor must not
  // close it again.
  if (std::fclose(file_.release()) != 0) {
    throw RuntimeFailure("cannot write " + name + ": " + ErrnoText());
  }
  written_ = true;
}

}  // namespace kelvo_overlay
