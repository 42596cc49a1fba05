/*
 * Turns a UTF-16 file name into UTF-8 and loads the regular file it names into one heap buffer.
 * The name is converted first, and the resulting string is what open receives. The file is opened
 * once, and the type check, the size limit and the reads all use that one descriptor, so they
 * concern the same file even if the name is given to another file meanwhile. Output arguments are
 * written only on success.
 */
#include "platform/posix/local_picture_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

namespace kelvo::platform {
namespace {

// The upper bits go into the lead byte and six bits into each byte after it: U+20AC becomes E2 82
// AC. Surrogates are not checked here, so the caller has to combine or refuse them.
void AppendUtf8(char32_t code, std::string* utf8) {
  if (code < 0x80) {
    utf8->push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    utf8->push_back(static_cast<char>(0xC0 | (code >> 6)));
    utf8->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    utf8->push_back(static_cast<char>(0xE0 | (code >> 12)));
    utf8->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    utf8->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    utf8->push_back(static_cast<char>(0xF0 | (code >> 18)));
    utf8->push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    utf8->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    utf8->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// Closes a descriptor when it goes out of scope.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) {
      close(fd_);
    }
  }
  // A copy would close the same descriptor twice.
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  [[nodiscard]] int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

PictureStatus PicturePathToUtf8(const WideChar* path, std::string* utf8) {
  std::size_t length = 0;
  const PictureStatus checked = CheckPicturePath(path, &length);
  if (checked != PictureStatus::kOk) {
    return checked;
  }
  std::string result;
  // A unit outside a pair gives at most 3 bytes and a pair gives 4 for its two units, so this is
  // enough for the whole result.
  result.reserve(length * 3);
  for (std::size_t i = 0; i < length; ++i) {
    const char16_t unit = path[i];
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      // A high surrogate at the very end gets 0 here, which fails the range test below.
      const char16_t low = i + 1 < length ? path[i + 1] : 0;
      if (low < 0xDC00 || low > 0xDFFF) {
        return PictureStatus::kBadPath;
      }
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; the extra ++i then skips the low half.
      AppendUtf8(0x10000 + ((char32_t{unit} - 0xD800) << 10) + (low - 0xDC00), &result);
      ++i;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      return PictureStatus::kBadPath;
    } else {
      AppendUtf8(unit, &result);
    }
  }
  *utf8 = std::move(result);
  return PictureStatus::kOk;
}

PictureStatus ReadLocalPictureFile(const std::string& utf8_path, FileBytes* out) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused just below.
  const FileDescriptor file(open(utf8_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (file.get() < 0) {
    return PictureStatus::kCannotOpen;
  }
  struct stat info {};
  if (fstat(file.get(), &info) != 0) {
    return PictureStatus::kCannotOpen;
  }
  if (!S_ISREG(info.st_mode)) {
    return PictureStatus::kNotFile;
  }
  // The sign is tested first because the cast would turn a negative size into a huge one. A file
  // of exactly the limit is accepted.
  if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > kMaxPictureFileBytes) {
    return PictureStatus::kTooLarge;
  }
  const auto capacity = static_cast<std::size_t>(info.st_size);
  FileBytes bytes;
  // An empty file still gets one byte, so data is non-null on success while size stays 0.
  bytes.data.reset(new (std::nothrow) std::uint8_t[capacity == 0 ? 1 : capacity]);
  if (!bytes.data) {
    return PictureStatus::kCannotOpen;
  }
  // A file that shrinks while it is read gives fewer bytes; one that grows is cut at its
  // size when opened.
  while (bytes.size < capacity) {
    // A read may return less than was asked for, so each one continues behind the bytes already
    // held.
    const ssize_t count = read(file.get(), bytes.data.get() + bytes.size, capacity - bytes.size);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count < 0) {
      return PictureStatus::kCannotOpen;
    }
    if (count == 0) {
      break;
    }
    bytes.size += static_cast<std::size_t>(count);
  }
  *out = std::move(bytes);
  return PictureStatus::kOk;
}

}  // namespace kelvo::platform
