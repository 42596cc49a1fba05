// The Windows picture source: GDI+ through its flat interface, started for one load and shut
// down with it. The file bitmap lives as long as the source; a scale makes its own bitmap and
// graphics and releases them before it returns.
#include <windows.h>
// windows.h first: GDI+ and the stream functions need its types.
#include <gdiplus.h>
#include <objidl.h>
#include <shlwapi.h>

#include <cstring>
#include <memory>
#include <new>

#include "platform/picture_file.h"
#include "platform/picture_header.h"

namespace kelvo::platform {
namespace {

namespace gdip = Gdiplus::DllExports;
using Gdiplus::GpBitmap;
using Gdiplus::GpGraphics;
using Gdiplus::GpImage;
using Gdiplus::GpStatus;

constexpr GpStatus kGdipOk = Gdiplus::Ok;

// The flat calls for size, disposal and graphics take a GpImage, which a bitmap is in GDI+; the
// cast changes the pointer's type alone.
GpImage* AsImage(GpBitmap* bitmap) { return reinterpret_cast<GpImage*>(bitmap); }

// Reads the first bytes of the file and checks the size its header claims, since GDI+ may
// decode the whole picture as it opens it. A file that cannot be read here is left to GDI+.
bool HeaderTooLarge(const wchar_t* path) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return false;
  }
  std::unique_ptr<std::uint8_t[]> bytes(new (std::nothrow) std::uint8_t[kPictureHeaderBytes]);
  DWORD read = 0;
  const bool got = bytes && ReadFile(file, bytes.get(), static_cast<DWORD>(kPictureHeaderBytes),
                                     &read, nullptr) != FALSE;
  CloseHandle(file);
  return got && CheckHeaderSize(bytes.get(), read) == PictureStatus::kTooLarge;
}

// Locks a whole bitmap for reading as 32-bit straight ARGB, copies its rows into out and
// unlocks it.
PictureStatus CopyLockedBits(GpBitmap* bitmap, std::int32_t width, std::int32_t height,
                             PictureStatus lock_failure, PicturePixels* out) {
  // lock_failure lets the two callers report the same failed lock differently: CopyPixels as a
  // file that cannot be decoded, Scale as a failed scale.
  Gdiplus::GpRect rect(0, 0, width, height);
  Gdiplus::BitmapData data{};
  if (gdip::GdipBitmapLockBits(bitmap, &rect, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB,
                               &data) != kGdipOk) {
    return lock_failure;
  }
  PicturePixels pixels;
  PictureStatus status = PictureStatus::kNoMemory;
  if (AllocatePicturePixels(width, height, &pixels)) {
    const auto* rows = static_cast<const std::uint8_t*>(data.Scan0);
    for (std::int32_t y = 0; y < height; ++y) {
      // GDI+ may give a negative Stride, with Scan0 at the top row and later rows at lower
      // addresses. The signed ptrdiff_t keeps that offset negative; an unsigned product would
      // point far outside the bitmap.
      std::memcpy(pixels.pixels.get() + static_cast<std::size_t>(pixels.stride) * y,
                  rows + static_cast<std::ptrdiff_t>(data.Stride) * y,
                  static_cast<std::size_t>(pixels.stride));
    }
    *out = std::move(pixels);
    status = PictureStatus::kOk;
  }
  // Reached after a failed allocation too, since the lock was taken before it. A bitmap left
  // locked would refuse the next lock.
  gdip::GdipBitmapUnlockBits(bitmap, &data);
  return status;
}

}  // namespace

// Holds the GDI+ session and the one open bitmap. The bitmap depends on the session, so it is made
// after Start and disposed of before the shutdown.
struct PictureSource::State {
  ULONG_PTR token = 0;
  bool started = false;
  GpBitmap* bitmap = nullptr;
  // The size of the held bitmap, or 0 x 0 while there is none.
  std::int32_t width = 0;
  std::int32_t height = 0;

  State() = default;
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  ~State() {
    // GDI+ objects must be gone before GdiplusShutdown, so this order cannot be swapped.
    DropBitmap();
    // A start that failed left no valid token, and there is then nothing to shut down.
    if (started) {
      Gdiplus::GdiplusShutdown(token);
    }
  }

  // Clears the size together with the pointer, so that width() and height() report 0 once the
  // bitmap is gone. Calling it with no bitmap is harmless.
  void DropBitmap() {
    if (bitmap != nullptr) {
      gdip::GdipDisposeImage(AsImage(bitmap));
      bitmap = nullptr;
    }
    width = 0;
    height = 0;
  }

  // Starts GDI+ once per State; later opens reuse the session. After a failed start the flag stays
  // false, so the next open tries again.
  PictureStatus Start() {
    if (started) {
      return PictureStatus::kOk;
    }
    // Version 1, no debug callback, the background thread and external codecs allowed.
    Gdiplus::GdiplusStartupInput input;
    input.GdiplusVersion = 1;
    input.DebugEventCallback = nullptr;
    input.SuppressBackgroundThread = FALSE;
    input.SuppressExternalCodecs = FALSE;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != kGdipOk) {
      return PictureStatus::kStartFailed;
    }
    started = true;
    return PictureStatus::kOk;
  }

  // Takes the size of a freshly made bitmap and makes sure it decodes whole, so that a cut or
  // corrupt file fails here rather than giving a partial picture later.
  PictureStatus Accept(GpBitmap* made) {
    // Takes over made: every failing path below disposes of it, and the caller must not use it
    // afterwards. The bitmap held so far stays in place until the new one has passed all checks,
    // so a failed open keeps the earlier picture.
    UINT picture_width = 0;
    UINT picture_height = 0;
    if (gdip::GdipGetImageWidth(AsImage(made), &picture_width) != kGdipOk ||
        gdip::GdipGetImageHeight(AsImage(made), &picture_height) != kGdipOk) {
      gdip::GdipDisposeImage(AsImage(made));
      return PictureStatus::kCannotDecode;
    }
    if (picture_width == 0 || picture_height == 0) {
      gdip::GdipDisposeImage(AsImage(made));
      return PictureStatus::kNoSize;
    }
    // The sides are compared while still unsigned. A side of 3,000,000,000 cast to int32 first
    // would turn negative and slip under the limit.
    if (picture_width > static_cast<UINT>(kMaxPictureSide) ||
        picture_height > static_cast<UINT>(kMaxPictureSide) ||
        !PictureSizeFits(static_cast<std::int32_t>(picture_width),
                         static_cast<std::int32_t>(picture_height))) {
      gdip::GdipDisposeImage(AsImage(made));
      return PictureStatus::kTooLarge;
    }
    Gdiplus::GpRect rect(0, 0, static_cast<INT>(picture_width), static_cast<INT>(picture_height));
    Gdiplus::BitmapData data{};
    if (gdip::GdipBitmapLockBits(made, &rect, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB,
                                 &data) != kGdipOk) {
      gdip::GdipDisposeImage(AsImage(made));
      return PictureStatus::kCannotDecode;
    }
    // The success of the lock is all that is needed here; the pixels are read later through a lock
    // of their own in CopyLockedBits.
    gdip::GdipBitmapUnlockBits(made, &data);
    // Has to come before the three assignments, because it disposes of the bitmap in the field and
    // sets the size to 0.
    DropBitmap();
    bitmap = made;
    width = static_cast<std::int32_t>(picture_width);
    height = static_cast<std::int32_t>(picture_height);
    return PictureStatus::kOk;
  }
};

PictureSource::PictureSource() = default;
PictureSource::~PictureSource() = default;

PictureStatus PictureSource::OpenFile(const WideChar* path) {
  std::size_t length = 0;
  const PictureStatus checked = CheckPicturePath(path, &length);
  if (checked != PictureStatus::kOk) {
    return checked;
  }
  const DWORD attributes = GetFileAttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    return PictureStatus::kCannotOpen;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return PictureStatus::kNotFile;
  }
  if (!state_) {
    state_.reset(new (std::nothrow) State);
    if (!state_) {
      return PictureStatus::kCannotOpen;
    }
  }
  if (HeaderTooLarge(path)) {
    return PictureStatus::kTooLarge;
  }
  const PictureStatus started = state_->Start();
  if (started != PictureStatus::kOk) {
    return started;
  }
  GpBitmap* made = nullptr;
  const GpStatus status = gdip::GdipCreateBitmapFromFile(path, &made);
  if (status != kGdipOk || made == nullptr) {
    return status == Gdiplus::FileNotFound || status == Gdiplus::Win32Error
               ? PictureStatus::kCannotOpen
               : PictureStatus::kCannotDecode;
  }
  return state_->Accept(made);
}

PictureStatus PictureSource::OpenBytes(const std::uint8_t* data, std::size_t size) {
  if (data == nullptr || size == 0) {
    return PictureStatus::kCannotDecode;
  }
  if (size > 0xFFFFFFFFU) {
    return PictureStatus::kTooLarge;
  }
  if (!state_) {
    state_.reset(new (std::nothrow) State);
    if (!state_) {
      return PictureStatus::kCannotDecode;
    }
  }
  const PictureStatus started = state_->Start();
  if (started != PictureStatus::kOk) {
    return started;
  }
  if (CheckHeaderSize(data, size) != PictureStatus::kOk) {
    return PictureStatus::kTooLarge;
  }
  IStream* stream = SHCreateMemStream(data, static_cast<UINT>(size));
  if (stream == nullptr) {
    return PictureStatus::kCannotDecode;
  }
  GpBitmap* made = nullptr;
  const GpStatus status = gdip::GdipCreateBitmapFromStream(stream, &made);
  stream->Release();  // the bitmap keeps its own reference
  if (status != kGdipOk || made == nullptr) {
    return PictureStatus::kCannotDecode;
  }
  return state_->Accept(made);
}

// Without a State no file has been opened, so both sizes read as 0 rather than through a null
// pointer.
std::int32_t PictureSource::width() const { return state_ ? state_->width : 0; }
std::int32_t PictureSource::height() const { return state_ ? state_->height : 0; }

PictureStatus PictureSource::CopyPixels(PicturePixels* out) const {
  if (!state_ || state_->bitmap == nullptr) {
    return PictureStatus::kBadRequest;
  }
  return CopyLockedBits(state_->bitmap, state_->width, state_->height, PictureStatus::kCannotDecode,
                        out);
}

PictureStatus PictureSource::Scale(const PictureRect& source, std::int32_t width,
                                   std::int32_t height, PicturePixels* out) const {
  // Before a picture is open the size passed here is 0 x 0. The drawing below uses state_ without
  // a null test and so depends on this check refusing such a request.
  const PictureStatus checked =
      CheckScaleRequest(this->width(), this->height(), source, width, height);
  if (checked != PictureStatus::kOk) {
    return checked;
  }
  GpBitmap* scaled = nullptr;
  // With a stride of 0 and no pixel pointer, GDI+ allocates the pixels itself and frees them with
  // the bitmap.
  if (gdip::GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, &scaled) !=
          kGdipOk ||
      scaled == nullptr) {
    return PictureStatus::kScaleFailed;
  }
  GpGraphics* graphics = nullptr;
  if (gdip::GdipGetImageGraphicsContext(AsImage(scaled), &graphics) != kGdipOk ||
      graphics == nullptr) {
    gdip::GdipDisposeImage(AsImage(scaled));
    return PictureStatus::kScaleFailed;
  }
  // The settings' results are not acted upon; a failed drawing is, since it would leave a
  // transparent picture that looks like success.
  gdip::GdipSetInterpolationMode(graphics, Gdiplus::InterpolationModeHighQuality);
  gdip::GdipSetSmoothingMode(graphics, Gdiplus::SmoothingModeHighQuality);
  gdip::GdipSetCompositingQuality(graphics, Gdiplus::CompositingQualityHighQuality);
  // The source rectangle is stretched over the whole target, each axis by its own factor. A source
  // of 100 x 50 drawn to 200 x 25 is doubled in width and halved in height, so keeping the
  // proportions is up to the caller.
  const GpStatus drawn = gdip::GdipDrawImageRectRectI(
      graphics, AsImage(state_->bitmap), 0, 0, width, height, source.x, source.y, source.width,
      source.height, Gdiplus::UnitPixel, nullptr, nullptr, nullptr);
  PictureStatus status = PictureStatus::kScaleFailed;
  if (drawn == kGdipOk) {
    status = CopyLockedBits(scaled, width, height, PictureStatus::kScaleFailed, out);
  }
  // The graphics draws into the scaled bitmap, so it is deleted first.
  gdip::GdipDeleteGraphics(graphics);
  gdip::GdipDisposeImage(AsImage(scaled));
  return status;
}

}  // namespace kelvo::platform
