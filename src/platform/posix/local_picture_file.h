// Reads a picture file named by a UTF-16 name into memory, as a local regular file only.
#ifndef KELVO_PLATFORM_POSIX_LOCAL_PICTURE_FILE_H_
#define KELVO_PLATFORM_POSIX_LOCAL_PICTURE_FILE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/picture_file.h"

namespace kelvo::platform {

// Largest picture file read into memory.
inline constexpr std::size_t kMaxPictureFileBytes = std::size_t{256} << 20;

struct FileBytes {
  std::unique_ptr<std::uint8_t[]> data;
  std::size_t size = 0;
};

// UTF-16 name (NUL-terminated, at most kMaxPicturePathLength characters) to UTF-8.
// kEmptyPath, kPathTooLong, or kBadPath for an unpaired surrogate.
PictureStatus PicturePathToUtf8(const WideChar* path, std::string* utf8);

// Opens the name as a file of the local file system (never as a URL or protocol), refuses
// anything but a regular file, and reads all of it.
PictureStatus ReadLocalPictureFile(const std::string& utf8_path, FileBytes* out);

}  // namespace kelvo::platform

#endif  // KELVO_PLATFORM_POSIX_LOCAL_PICTURE_FILE_H_
