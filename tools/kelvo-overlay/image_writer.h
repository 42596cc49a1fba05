// One frame written as an image file: PNG (from RGB24) or JPEG (from full-range 4:2:2),
// encoded by libavcodec.
#ifndef KELVO_OVERLAY_IMAGE_WRITER_H_
#define KELVO_OVERLAY_IMAGE_WRITER_H_

#include <cstdio>
#include <memory>
#include <string>

extern "C" {
#include <libavutil/pixfmt.h>
}

#include "frame_size.h"
#include "options.h"
#include "yuyv_frame.h"

namespace kelvo_overlay {

class ImageWriter {
 public:
  // Opens path for writing, creating it when it does not exist; an existing file keeps its
  // content until Write. Throws ToolError with status 1 when path cannot be written.
  static std::unique_ptr<ImageWriter> Create(const std::string& path, ImageFormat format);
  // Removes the file if Create made it and nothing was written into it.
  ~ImageWriter();
  ImageWriter(const ImageWriter&) = delete;
  ImageWriter& operator=(const ImageWriter&) = delete;

  // Encodes the picture of the given size at the top left of frame, whose YUV values follow
  // color_space, replaces the file's content with the image and closes it. Once only. Throws
  // ToolError.
  void Write(const YuyvFrame& frame, FrameSize picture, AVColorSpace color_space);

  [[nodiscard]] bool written() const { return written_; }

  struct FileCloser {
    void operator()(std::FILE* file) const;
  };
  using FilePointer = std::unique_ptr<std::FILE, FileCloser>;

  // Takes the opened file; Create opens it.
  ImageWriter(std::string path, ImageFormat format, FilePointer file, bool created);

 private:
  std::string path_;
  ImageFormat format_;
  FilePointer file_;
  bool created_;
  bool written_ = false;
};

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_IMAGE_WRITER_H_
