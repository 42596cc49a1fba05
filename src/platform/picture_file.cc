/*
 * Checks the sizes, scale requests and file names of a picture load, names its outcomes and
 * allocates its pixel buffers. The checks use no picture library and allocate nothing, so a bad
 * request can be refused before costly work starts.
 */
#include "platform/picture_file.h"

#include "platform/pixel_rows.h"

namespace kelvo::platform {

const char* PictureStatusName(PictureStatus status) {
  switch (status) {
    case PictureStatus::kOk:
      return "ok";
    case PictureStatus::kEmptyPath:
      return "empty path";
    case PictureStatus::kPathTooLong:
      return "path too long";
    case PictureStatus::kBadPath:
      return "bad path";
    case PictureStatus::kNotFile:
      return "not a regular file";
    case PictureStatus::kCannotOpen:
      return "cannot open";
    case PictureStatus::kStartFailed:
      return "start-up failed";
    case PictureStatus::kCannotDecode:
      return "cannot decode";
    case PictureStatus::kNoSize:
      return "no size";
    case PictureStatus::kTooLarge:
      return "too large";
    case PictureStatus::kBadRequest:
      return "bad request";
    case PictureStatus::kScaleFailed:
      return "scale failed";
    case PictureStatus::kNoMemory:
      return "no memory";
  }
  // Leaving out a default case lets compilers warn when a new status has no name; this line serves
  // values outside the enumeration.
  return "unknown";
}

// The pixel limit binds before the side limit does: 16384 x 4096 is exactly 2^26 and fits, 16384 x
// 4097 does not.
bool PictureSizeFits(std::int32_t width, std::int32_t height) {
  if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide) {
    return false;
  }
  // Both sides are at most 2^14, so the product fits in 64 bits without overflow.
  return static_cast<std::int64_t>(width) * height <= kMaxPicturePixels;
}

PictureStatus CheckScaleRequest(std::int32_t picture_width, std::int32_t picture_height,
                                const PictureRect& source, std::int32_t width,
                                std::int32_t height) {
  // The rectangle is compared by subtraction because x + width could overflow, while picture_width
  // - x cannot once x is known not to be negative. In a picture 100 wide, x = 90 allows a width of
  // 10 but not 11.
  if (picture_width < 1 || picture_height < 1 || width < 1 || height < 1 || source.x < 0 ||
      source.y < 0 || source.width < 1 || source.height < 1 ||
      source.width > picture_width - source.x || source.height > picture_height - source.y) {
    return PictureStatus::kBadRequest;
  }
  if (!PictureSizeFits(source.width, source.height) || !PictureSizeFits(width, height)) {
    return PictureStatus::kTooLarge;
  }
  return PictureStatus::kOk;
}

PictureStatus CheckPicturePath(const WideChar* path, std::size_t* length) {
  if (path == nullptr || path[0] == 0) {
    return PictureStatus::kEmptyPath;
  }
  std::size_t count = 0;
  while (path[count] != 0) {
    // A name of 259 characters passes, since its terminator at index 259 ends the loop. A 260th
    // character fails here, before anything further is read.
    if (++count > kMaxPicturePathLength) {
      return PictureStatus::kPathTooLong;
    }
  }
  *length = count;
  return PictureStatus::kOk;
}

bool AllocatePicturePixels(std::int32_t width, std::int32_t height, PicturePixels* out) {
  return AllocatePixelRows(width, height, kPictureSpareBytes, out);
}

}  // namespace kelvo::platform
