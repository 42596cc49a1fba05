// Drives the picture decoder with any bytes: the input is the bytes of a file followed by a
// trailer of kControlBytes that chooses a sequence of calls: scales of rectangles inside and
// outside the picture to sizes in and out of bounds, copies, and a second decode of a cut of
// the same bytes into the same source. Every call must end in a clean result: on success
// pixels of the stated size with zero spare bytes, on failure nothing written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" {
#include <libavutil/log.h>
}

#include "fuzz_input.h"
#include "picture_decoder_fuzz_control.h"
#include "platform/picture_file.h"

namespace {

using kelvo::platform::PicturePixels;
using kelvo::platform::PictureRect;
using kelvo::platform::PictureSource;
using kelvo::platform::PictureStatus;

void Check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

void CheckResult(PictureStatus status, const PicturePixels& pixels, std::int32_t width,
                 std::int32_t height) {
  if (status != PictureStatus::kOk) {
    Check(pixels.pixels == nullptr);
    return;
  }
  Check(pixels.pixels != nullptr && pixels.width == width && pixels.height == height &&
        pixels.stride == width * 4);
  const std::size_t end = static_cast<std::size_t>(pixels.stride) * pixels.height;
  for (std::size_t i = 0; i < kelvo::platform::kPictureSpareBytes; ++i) {
    Check(pixels.pixels[end + i] == 0);
  }
}

// A size mostly near the picture's, sometimes anything.
std::int32_t Size(kelvo_fuzz::FuzzInput& control, std::int32_t near) {
  const std::uint8_t kind = control.Byte();
  if (kind % 8 == 0) {
    return control.Int32();
  }
  return control.Small(near + 40) - 2;
}

void ScaleOnce(kelvo_fuzz::FuzzInput& control, const PictureSource& source) {
  const std::int32_t picture_width = source.width();
  const std::int32_t picture_height = source.height();
  PictureRect rect;
  rect.x = Size(control, picture_width);
  rect.y = Size(control, picture_height);
  rect.width = Size(control, picture_width);
  rect.height = Size(control, picture_height);
  // Sizes the bounds refuse stay as they are; the others stay small, so a run stays quick.
  const auto bounded = [](std::int32_t size) {
    return size > 256 && size <= kelvo::platform::kMaxPictureSide ? size % 257 : size;
  };
  const std::int32_t width = bounded(Size(control, 48));
  const std::int32_t height = bounded(Size(control, 48));
  PicturePixels scaled;
  const PictureStatus status = source.Scale(rect, width, height, &scaled);
  CheckResult(status, scaled, width, height);
  if (status == PictureStatus::kOk) {
    Check(rect.x >= 0 && rect.y >= 0 && std::int64_t{rect.x} + rect.width <= picture_width &&
          std::int64_t{rect.y} + rect.height <= picture_height);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  av_log_set_level(AV_LOG_QUIET);  // as a host that wants no FFmpeg messages would
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::size_t control_size =
      size < kelvo_fuzz::kControlBytes ? size : kelvo_fuzz::kControlBytes;
  const std::size_t file_size = size - control_size;
  kelvo_fuzz::FuzzInput control(data + file_size, control_size);

  PictureSource source;
  PictureStatus status = source.OpenBytes(file_size > 0 ? data : nullptr, file_size);
  Check((status == PictureStatus::kOk) == (source.width() > 0 && source.height() > 0));
  const int steps = 1 + control.Small(3);
  for (int step = 0; step < steps; ++step) {
    switch (control.Small(3)) {
      case 0:
      case 1:
        ScaleOnce(control, source);
        break;
      case 2: {
        PicturePixels copy;
        const PictureStatus copied = source.CopyPixels(&copy);
        Check((copied == PictureStatus::kOk) == (source.width() > 0));
        CheckResult(copied, copy, source.width(), source.height());
        break;
      }
      default: {
        // A second decode into the same source: a cut of the file, which may fail.
        const std::int32_t previous_width = source.width();
        const std::size_t cut =
            file_size == 0 ? 0 : static_cast<std::size_t>(control.Int32()) % (file_size + 1);
        status = source.OpenBytes(cut > 0 ? data : nullptr, cut);
        Check(status == PictureStatus::kOk || source.width() == previous_width);
        break;
      }
    }
  }
  return 0;
}
