// How the image overlay reads picture files: open one, then scale a rectangle of it. The
// platform's picture source by default; a test may hand in another (one that holds a load
// on a latch, say). The overlay reads without holding its lock, so a reader must not call
// back into the overlay.
#ifndef KELVO_PICTURE_PICTURE_READER_H_
#define KELVO_PICTURE_PICTURE_READER_H_

#include <cstdint>
#include <memory>

#include "platform/picture_file.h"

namespace kelvo::picture {

// One open picture file, kept for one load.
class PictureFile {
 public:
  virtual ~PictureFile() = default;
  virtual platform::PictureStatus Open(const platform::WideChar* path) = 0;
  [[nodiscard]] virtual std::int32_t width() const = 0;
  [[nodiscard]] virtual std::int32_t height() const = 0;
  virtual platform::PictureStatus Scale(const platform::PictureRect& source, std::int32_t width,
                                        std::int32_t height, platform::PicturePixels* out) = 0;
};

class PictureReader {
 public:
  virtual ~PictureReader() = default;
  // A new file object for one load; null when none can be made.
  virtual std::unique_ptr<PictureFile> NewFile() = 0;
};

// A file object on the platform's picture source (GDI+, or FFmpeg and cairo); null when
// none can be made.
std::unique_ptr<PictureFile> NewPlatformPictureFile();

}  // namespace kelvo::picture

#endif  // KELVO_PICTURE_PICTURE_READER_H_
