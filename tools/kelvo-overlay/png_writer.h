// One frame written as a PNG image, encoded by libavcodec's PNG encoder from RGB24.
#ifndef KELVO_OVERLAY_PNG_WRITER_H_
#define KELVO_OVERLAY_PNG_WRITER_H_

#include <cstdio>
#include <memory>
#include <string>

extern "C" {
#include <libavutil/pixfmt.h>
}

#include "yuyv_frame.h"

namespace kelvo_overlay {

class PngWriter {
 public:
  // Opens path for writing, creating it when it does not exist; an existing file keeps its
  // content until Write. Throws ToolError with status 2 when path cannot be written.
  static std::unique_ptr<PngWriter> Create(const std::string& path);
  // Removes the file if Create made it and nothing was written into it.
  ~PngWriter();
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;

  // Encodes frame, whose YUV values follow color_space, replaces the file's content with the
  // image and closes it. Once only. Throws ToolError.
  void Write(const YuyvFrame& frame, AVColorSpace color_space);

  [[nodiscard]] bool written() const { return written_; }

  struct FileCloser {
    void operator()(std::FILE* file) const;
  };
  using FilePointer = std::unique_ptr<std::FILE, FileCloser>;

  // Takes the opened file; Create opens it.
  PngWriter(std::string path, FilePointer file, bool created);

 private:
  std::string path_;
  FilePointer file_;
  bool created_;
  bool written_ = false;
};

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_PNG_WRITER_H_
