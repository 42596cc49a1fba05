// The folder the library was loaded from, recorded once at load time.
#ifndef KELVO_PLATFORM_MODULE_FOLDER_H_
#define KELVO_PLATFORM_MODULE_FOLDER_H_

#include <cstddef>

namespace kelvo::platform {

// Path characters of the platform: UTF-16 on Windows, UTF-8 bytes on Linux.
#if defined(_WIN32)
using PathChar = wchar_t;
inline constexpr PathChar kPathSeparator = L'\\';
inline constexpr std::size_t kModuleFolderCapacity = 260;  // MAX_PATH
#else
using PathChar = char;
inline constexpr PathChar kPathSeparator = '/';
inline constexpr std::size_t kModuleFolderCapacity = 4096;  // PATH_MAX
#endif

// Cuts a module file name, held in a buffer of capacity characters, down to its folder:
// the scan stops at the first 0 or at capacity; if the last separator lies at an index from
// 1 to capacity - 3, the name is cut right after it (the separator stays). A name with no
// separator, or whose only separator is its first character, stays whole. Writes the
// terminating 0 and returns the length kept.
template <class Char>
std::size_t CutToFolder(Char* buffer, std::size_t capacity, Char separator) {
  if (buffer == nullptr || capacity == 0) {
    return 0;
  }
  std::size_t length = 0;
  std::size_t last_separator = 0;  // a separator at index 0 counts as none
  for (; length < capacity && buffer[length] != 0; ++length) {
    if (buffer[length] == separator) {
      last_separator = length;
    }
  }
  if (last_separator >= 1 && capacity >= 3 && last_separator <= capacity - 3) {
    length = last_separator + 1;
  }
  // A name that fills the whole buffer loses its last character to the terminator.
  if (length >= capacity) {
    length = capacity - 1;
  }
  buffer[length] = 0;
  return length;
}

// The recorded folder with its trailing separator, or an empty string when it could not be
// read. Never changes after load.
const PathChar* ModuleFolder();

// Records the folder of the module whose file name is given (the load-time entry calls this).
void RecordModuleFolder(const PathChar* module_file_name);

}  // namespace kelvo::platform

#endif  // KELVO_PLATFORM_MODULE_FOLDER_H_
