// A fresh folder for test files, removed with everything in it at the end of the test.
#ifndef KELVO_TESTS_SUPPORT_TEMP_FOLDER_H_
#define KELVO_TESTS_SUPPORT_TEMP_FOLDER_H_

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/picture_file.h"

namespace kelvo_test {

class TempFolder {
 public:
  TempFolder() {
    static std::atomic<int> counter{0};
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 1000; ++attempt) {
      path_ = base / ("kelvo-test-" + std::to_string(Process()) + "-" +
                      std::to_string(counter.fetch_add(1)));
      std::error_code error;
      if (std::filesystem::create_directory(path_, error)) {
        return;
      }
    }
  }
  ~TempFolder() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Writes a file in the folder and gives its full name.
  std::filesystem::path Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::filesystem::path file = path_ / name;
    std::ofstream stream(file, std::ios::binary);
    stream.write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
    return file;
  }

 private:
  static long Process();
  std::filesystem::path path_;
};

// A file name as the picture calls take it: UTF-16 in the platform's wide character type.
inline std::basic_string<kelvo::platform::WideChar> WideName(const std::filesystem::path& path) {
#if defined(_WIN32)
  return path.wstring();
#else
  const std::u16string name = path.u16string();
  return {name.begin(), name.end()};
#endif
}

}  // namespace kelvo_test

#if defined(_WIN32)
#include <process.h>
inline long kelvo_test::TempFolder::Process() { return _getpid(); }
#else
#include <unistd.h>
inline long kelvo_test::TempFolder::Process() { return getpid(); }
#endif

#endif  // KELVO_TESTS_SUPPORT_TEMP_FOLDER_H_
