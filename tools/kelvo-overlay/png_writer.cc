/*
 * Turns one YUY2 frame into a PNG file. Create opens the path but leaves existing content alone,
 * and Write later encodes the whole image in memory before it truncates the file, so a failed
 * encode costs an existing file nothing. written_ becomes true once the close has succeeded; until
 * then the destructor removes a file that Create made.
 */
#include "png_writer.h"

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

void PngWriter::FileCloser::operator()(std::FILE* file) const { std::fclose(file); }

std::unique_ptr<PngWriter> PngWriter::Create(const std::string& path) {
  constexpr mode_t kReadWriteForAll = 0666;  // narrowed by the umask
  bool created = true;
  // O_EXCL fails with EEXIST on an existing path, which tells whether this call made the file and
  // so may remove it. The second open has no O_TRUNC, which keeps the old content.
  int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kReadWriteForAll);
  if (descriptor < 0 && errno == EEXIST) {
    created = false;
    descriptor = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  }
  if (descriptor < 0) {
    throw BadArgument("--still: cannot write " + Quoted(path) + ": " + ErrnoText());
  }
  FilePointer file(fdopen(descriptor, "wb"));
  if (!file) {
    // Saved first, because close and unlink can change errno. A failed fdopen leaves the
    // descriptor with the caller, hence the explicit close.
    const std::string reason = ErrnoText();
    close(descriptor);
    if (created) {
      unlink(path.c_str());
    }
    throw BadArgument("--still: cannot write " + Quoted(path) + ": " + reason);
  }
  return std::make_unique<PngWriter>(path, std::move(file), created);
}

PngWriter::PngWriter(std::string path, FilePointer file, bool created)
    : path_(std::move(path)), file_(std::move(file)), created_(created) {}

PngWriter::~PngWriter() {
  // Also reached after Write threw, so a new file holding part of an image is removed too.
  if (!written_) {
    file_.reset();
    if (created_) {
      unlink(path_.c_str());
    }
  }
}

void PngWriter::Write(const YuyvFrame& frame, AVColorSpace color_space) {
  const std::string name = Quoted(path_);
  if (written_ || !file_) {
    throw RuntimeFailure("the PNG image " + name + " is written already");
  }
  const AVCodec* const codec = avcodec_find_encoder(AV_CODEC_ID_PNG);
  if (codec == nullptr) {
    throw RuntimeFailure("this FFmpeg has no PNG encoder");
  }
  CodecContextPointer encoder(avcodec_alloc_context3(codec));
  if (!encoder) {
    throw std::bad_alloc();
  }
  const FrameSize size = frame.size();
  encoder->width = size.width;
  encoder->height = size.height;
  encoder->pix_fmt = AV_PIX_FMT_RGB24;
  encoder->time_base = AVRational{1, 1};
  int result = avcodec_open2(encoder.get(), codec, nullptr);
  if (result < 0) {
    throw RuntimeFailure("cannot open the PNG encoder: " + DescribeFfmpegError(result));
  }

  FramePointer picture = AllocateFrame();
  picture->format = AV_PIX_FMT_RGB24;
  picture->width = size.width;
  picture->height = size.height;
  if (av_frame_get_buffer(picture.get(), 0) < 0) {
    throw std::bad_alloc();
  }
  FrameConverter converter;
  converter.FromYuyv(frame, color_space, *picture);
  picture->pts = 0;

  result = avcodec_send_frame(encoder.get(), picture.get());
  if (result >= 0) {
    // The null frame marks the end of input, so the encoder hands out the packet even if it holds
    // pictures back.
    result = avcodec_send_frame(encoder.get(), nullptr);
  }
  PacketPointer packet = AllocatePacket();
  if (result >= 0) {
    result = avcodec_receive_packet(encoder.get(), packet.get());
  }
  if (result < 0) {
    throw RuntimeFailure("cannot encode the PNG image " + name + ": " +
                         DescribeFfmpegError(result));
  }

  std::FILE* const file = file_.get();
  // Without the truncation, a 3000-byte image over a 5000-byte file would keep 2000 old bytes at
  // its end.
  if (ftruncate(fileno(file), 0) != 0 ||
      std::fwrite(packet->data, 1, static_cast<std::size_t>(packet->size), file) !=
          static_cast<std::size_t>(packet->size) ||
      std::fflush(file) != 0) {
    throw RuntimeFailure("cannot write " + name + ": " + ErrnoText());
  }
  // release() gives up ownership first, so FileCloser cannot close the stream again when fclose
  // fails.
  if (std::fclose(file_.release()) != 0) {
    throw RuntimeFailure("cannot write " + name + ": " + ErrnoText());
  }
  written_ = true;
}

}  // namespace kelvo_overlay
