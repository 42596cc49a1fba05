/*
 * Puts the platform's picture source behind the PictureFile interface by forwarding each call
 * unchanged, so statuses and sizes are the source's own.
 */
#include "picture/picture_reader.h"

#include <new>

namespace kelvo::picture {
namespace {

class PlatformFile final : public PictureFile {
 public:
  platform::PictureStatus Open(const platform::WideChar* path) override {
    return source_.OpenFile(path);
  }
  [[nodiscard]] std::int32_t width() const override { return source_.width(); }
  [[nodiscard]] std::int32_t height() const override { return source_.height(); }
  platform::PictureStatus Scale(const platform::PictureRect& source, std::int32_t width,
                                std::int32_t height, platform::PicturePixels* out) override {
    return source_.Scale(source, width, height, out);
  }

 private:
  // Held by value: the source is destroyed with this object, at the end of its one load.
  platform::PictureSource source_;
};

}  // namespace

std::unique_ptr<PictureFile> NewPlatformPictureFile() {
  // A failed allocation gives a null pointer here instead of throwing std::bad_alloc, so callers
  // must test the result.
  return std::unique_ptr<PictureFile>(new (std::nothrow) PlatformFile);
}

}  // namespace kelvo::picture
