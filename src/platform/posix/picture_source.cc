// The Linux picture source: the file's bytes decoded by FFmpeg and held as straight BGRA for
// the load; cairo scales from them.
#include <cstring>
#include <new>
#include <string>

#include "platform/picture_file.h"
#include "platform/posix/cairo_picture_scaler.h"
#include "platform/posix/ffmpeg_picture_decoder.h"
#include "platform/posix/local_picture_file.h"

namespace kelvo::platform {

// Exists only after a successful decode, so a null state_ means that no picture is open.
struct PictureSource::State {
  PicturePixels picture;
};

PictureSource::PictureSource() = default;
// Defined here because State must be a complete type where its owner is destroyed.
PictureSource::~PictureSource() = default;

// The name and read errors are passed on as they are. The file's bytes are freed on return, after
// OpenBytes has decoded them.
PictureStatus PictureSource::OpenFile(const WideChar* path) {
  std::string utf8_path;
  const PictureStatus named = PicturePathToUtf8(path, &utf8_path);
  if (named != PictureStatus::kOk) {
    return named;
  }
  FileBytes bytes;
  const PictureStatus read = ReadLocalPictureFile(utf8_path, &bytes);
  if (read != PictureStatus::kOk) {
    return read;
  }
  return OpenBytes(bytes.data.get(), bytes.size);
}

// Decodes into a fresh state and installs it only on success, so a failed open leaves the earlier
// picture in place.
PictureStatus PictureSource::OpenBytes(const std::uint8_t* data, std::size_t size) {
  auto state = std::unique_ptr<State>(new (std::nothrow) State);
  if (!state) {
    return PictureStatus::kNoMemory;
  }
  const PictureStatus decoded = DecodePictureWithFfmpeg(data, size, &state->picture);
  if (decoded != PictureStatus::kOk) {
    // The decoder's kNoMemory is reported as kCannotDecode; from this method kNoMemory means that
    // the state itself could not be allocated.
    return decoded == PictureStatus::kNoMemory ? PictureStatus::kCannotDecode : decoded;
  }
  state_ = std::move(state);
  return PictureStatus::kOk;
}

std::int32_t PictureSource::width() const { return state_ ? state_->picture.width : 0; }
std::int32_t PictureSource::height() const { return state_ ? state_->picture.height : 0; }

PictureStatus PictureSource::CopyPixels(PicturePixels* out) const {
  if (!state_) {
    return PictureStatus::kBadRequest;
  }
  const PicturePixels& picture = state_->picture;
  PicturePixels copy;
  if (!AllocatePicturePixels(picture.width, picture.height, &copy)) {
    return PictureStatus::kNoMemory;
  }
  // One copy for all rows is right only while both buffers have the same stride.
  std::memcpy(copy.pixels.get(), picture.pixels.get(),
              static_cast<std::size_t>(picture.stride) * picture.height);
  *out = std::move(copy);
  return PictureStatus::kOk;
}

PictureStatus PictureSource::Scale(const PictureRect& source, std::int32_t width,
                                   std::int32_t height, PicturePixels* out) const {
  // With no picture open, width() and height() are 0; the check has to refuse that, because state_
  // is dereferenced right after it.
  const PictureStatus checked =
      CheckScaleRequest(this->width(), this->height(), source, width, height);
  if (checked != PictureStatus::kOk) {
    return checked;
  }
  return ScalePictureWithCairo(state_->picture, source, width, height, out);
}

}  // namespace kelvo::platform
