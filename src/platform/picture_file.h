// Picture files: decode a file (or its bytes) to straight 32-bit BGRA, then crop and scale it
// with a high-quality filter. Windows uses GDI+ (started for one load and shut down after it);
// Linux decodes with FFmpeg from memory and scales with cairo.
//
// One load is one PictureSource, kept only for the load:
//
//   platform::PictureSource source;
//   if (source.OpenFile(path) != PictureStatus::kOk) ...          // E_FAIL
//   pw = source.width(); ph = source.height();                    // both >= 1
//   ... check and clamp the crop against pw x ph ...
//   platform::PicturePixels scaled;
//   status = source.Scale({left, top, sw, sh}, dw, dh, &scaled);  // kNoMemory: result 1
//   ... take scaled.pixels, convert ...
//   // the destructor releases everything of the platform's picture library
//
// Pixels are bytes B, G, R, A per pixel, straight (not premultiplied) alpha, rows top first,
// A = 255 everywhere when the file has no alpha. Fully transparent pixels keep the colour the
// file gives them, also after scaling, so that chroma averaged across a transparent edge does
// not darken.
#ifndef KELVO_PLATFORM_PICTURE_FILE_H_
#define KELVO_PLATFORM_PICTURE_FILE_H_

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kelvo::platform {

// UTF-16 characters of picture file names in records: wchar_t on Windows, char16_t on Linux.
#if defined(_WIN32)
using WideChar = wchar_t;
#else
using WideChar = char16_t;
#endif

// Longest file name accepted, without its terminator (MAX_PATH - 1).
inline constexpr std::size_t kMaxPicturePathLength = 259;
// Bounds no real overlay picture meets, so that a small file that claims a huge size (a
// PNG of 16000 x 16000 packs into under 1 MB) is refused from its header, before anything is
// decoded or allocated, instead of costing seconds and gigabytes: the largest width or
// height of a decoded picture, of the source rectangle and of the scaled picture, and the
// most pixels any of them may have (2^26, 64 megapixels: 256 MiB of BGRA).
inline constexpr std::int32_t kMaxPictureSide = 16384;
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t{1} << 26;
// Largest pixel buffer, in bytes, of a decoded or scaled picture.
inline constexpr std::size_t kMaxPictureBytes = static_cast<std::size_t>(kMaxPicturePixels) * 4;
// Spare bytes after the last row of every pixel buffer, all 0, so that a 16-byte group may
// be read past the last pixel.
inline constexpr std::size_t kPictureSpareBytes = 16;

// Outcome of a picture call. Every value but kOk and kNoMemory is a failure of the load
// (the image overlay's E_FAIL); kNoMemory is the failed allocation of the pixel copy
// (result 1). Each failure leaves the output untouched.
enum class PictureStatus {
  kOk = 0,
  kEmptyPath,     // null or empty file name
  kPathTooLong,   // more than kMaxPicturePathLength characters
  kBadPath,       // a name that cannot be a local file name (Linux: invalid UTF-16)
  kNotFile,       // names a directory, device, pipe or anything but a regular local file
  kCannotOpen,    // the file does not exist or cannot be opened or read
  kStartFailed,   // the platform's picture library could not be started (GdiplusStartup)
  kCannotDecode,  // not a picture this platform decodes, or truncated, or corrupt
  kNoSize,        // a picture of no width or no height
  kTooLarge,      // a size beyond the limits above, or whose byte count overflows
  kBadRequest,    // no picture opened, a source rectangle not inside the picture or empty,
                  // a requested size not positive
  kScaleFailed,   // the scaled bitmap or its drawing could not be made
  kNoMemory,      // the pixel copy could not be allocated
};

// Short English name of a status, for test messages.
const char* PictureStatusName(PictureStatus status);

// An owned picture: stride * height + kPictureSpareBytes bytes, stride = width * 4.
struct PicturePixels {
  std::unique_ptr<std::uint8_t[]> pixels;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t stride = 0;
};

// Source rectangle inside the opened picture: top-left corner and size in pixels.
struct PictureRect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// One picture load. Not copied or moved; open it once, scale it as often as needed, and let
// it go at the end of the load (nothing of the platform's picture library outlives it).
class PictureSource {
 public:
  PictureSource();
  ~PictureSource();
  PictureSource(const PictureSource&) = delete;
  PictureSource& operator=(const PictureSource&) = delete;

  // Opens the named local file (NUL-terminated UTF-16). The name is a file name and nothing
  // else: never a URL or a protocol.
  // Windows: GdiplusStartup, GdipCreateBitmapFromFile, GdipGetImageWidth/Height.
  // Linux: the file is read into memory (regular files only), then DecodeBytes.
  PictureStatus OpenFile(const WideChar* path);

  // Decodes a picture from the bytes of a file (BMP, PNG, JPEG, GIF first frame, TIFF, ICO on
  // both platforms; WebP on Linux). The bytes are read during the call only.
  PictureStatus OpenBytes(const std::uint8_t* data, std::size_t size);

  // Size of the opened picture; 0 x 0 when nothing is open.
  [[nodiscard]] std::int32_t width() const;
  [[nodiscard]] std::int32_t height() const;

  // The opened picture as it was decoded, width() x height().
  PictureStatus CopyPixels(PicturePixels* out) const;

  // Scales the source rectangle to width x height with a high-quality filter (GDI+
  // InterpolationModeHighQuality; cairo CAIRO_FILTER_BEST with the edges of the rectangle
  // padded). Odd sizes are scaled as given: rounding to even is the caller's.
  PictureStatus Scale(const PictureRect& source, std::int32_t width, std::int32_t height,
                      PicturePixels* out) const;

  struct State;  // the platform's decoded picture; defined by each platform

 private:
  std::unique_ptr<State> state_;
};

// Bounds shared by both platforms: a picture of width x height within kMaxPictureBytes.
bool PictureSizeFits(std::int32_t width, std::int32_t height);

// Checks a Scale request against a picture of picture_width x picture_height (0 x 0: none
// open): kBadRequest for no picture, a rectangle not inside it or empty, or a size below 1;
// kTooLarge for a rectangle or size beyond PictureSizeFits.
PictureStatus CheckScaleRequest(std::int32_t picture_width, std::int32_t picture_height,
                                const PictureRect& source, std::int32_t width, std::int32_t height);

// Checks a file name before it is opened: kEmptyPath for null or empty, kPathTooLong beyond
// kMaxPicturePathLength characters (read no further than that), else kOk with its length.
PictureStatus CheckPicturePath(const WideChar* path, std::size_t* length);

// Allocates out for width x height (PictureSizeFits must hold), spare bytes zeroed;
// false when the allocation fails.
bool AllocatePicturePixels(std::int32_t width, std::int32_t height, PicturePixels* out);

}  // namespace kelvo::platform

#endif  // KELVO_PLATFORM_PICTURE_FILE_H_
