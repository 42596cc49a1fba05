/*
 * Checks how a file path is cut down to its folder, in place, and that the recorded module folder
 * follows the same rule. The folder keeps its last separator, but one at index 0 doesn't count, so
 * a path with no later separator stays whole. Cut runs CutToFolder on a buffer of chosen size,
 * which lets the tests reach the buffer's end.
 */
#include "platform/module_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::platform {
namespace {

// Counts the terminator, so the longest name has 259 characters.
constexpr std::size_t kWindowsCapacity = 260;

// Runs the folder cut on a copy of path in a buffer of the given capacity.
std::string Cut(const std::string& path, std::size_t capacity, char separator) {
  std::vector<char> buffer(capacity, 0);
  // The rest of the buffer stays 0 and ends the path; a path of capacity characters or more leaves
  // no terminator.
  for (std::size_t i = 0; i < path.size() && i < capacity; ++i) {
    buffer[i] = path[i];
  }
  const std::size_t length = CutToFolder(buffer.data(), capacity, separator);
  // The returned length must be an index inside the buffer, at most capacity - 1.
  EXPECT_EQ(buffer[length], 0);
  return {buffer.data(), length};
}

struct FolderCase {
  const char* name;
  std::string path;
  std::string folder;
};

class ModuleFolderCut : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ModuleFolderCut, KeepsTheFolderWithItsSeparator) {
  EXPECT_EQ(Cut(GetParam().path, kWindowsCapacity, '\\'), GetParam().folder);
}

// A separator at index n, followed by a file name that runs to the end of a 259-character
// name (the longest that fits with its terminator).
std::string SeparatorAt(std::size_t index) {
  std::string path(index, 'a');
  path += '\\';
  // For index 257 this adds one b, and the folder is the first 258 characters. For 258 the path
  // already has 259, so nothing is added and the folder is the whole path.
  path.resize(kWindowsCapacity - 1, 'b');
  return path;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ModuleFolderCut,
    ::testing::Values(
        FolderCase{"Plugins", "C:\\Host\\Plugins\\overlay.dll", "C:\\Host\\Plugins\\"},
        FolderCase{"NoSeparator", "overlay.dll", "overlay.dll"},
        FolderCase{"OnlySeparatorFirst", "\\overlay.dll", "\\overlay.dll"},
        FolderCase{"FirstAndLater", "\\Host\\overlay.dll", "\\Host\\"},
        FolderCase{"SeparatorLast", "C:\\Host\\", "C:\\Host\\"}, FolderCase{"Empty", "", ""},
        FolderCase{"SeparatorAt257", SeparatorAt(257), SeparatorAt(257).substr(0, 258)},
        FolderCase{"SeparatorAt258", SeparatorAt(258), SeparatorAt(258)}),
    [](const ::testing::TestParamInfo<FolderCase>& param_info) {
      // GoogleTest accepts only letters, digits and underscores here, and each name must be
      // unique.
      return std::string(param_info.param.name);
    });

// The last of the 260 characters gives way to the terminator, which leaves 259.
TEST(ModuleFolder, AFullUnterminatedBufferIsTerminatedInside) {
  const std::string path(kWindowsCapacity, 'x');
  const std::string folder = Cut(path, kWindowsCapacity, '\\');
  EXPECT_EQ(folder, std::string(kWindowsCapacity - 1, 'x'));
}

TEST(ModuleFolder, LinuxPathsUseTheSlash) {
  EXPECT_EQ(Cut("/usr/lib/x86_64-linux-gnu/libkelvo.so", 4096, '/'), "/usr/lib/x86_64-linux-gnu/");
  EXPECT_EQ(Cut("libkelvo.so", 4096, '/'), "libkelvo.so");
  EXPECT_EQ(Cut("/libkelvo.so", 4096, '/'), "/libkelvo.so");
}

TEST(ModuleFolder, RecordKeepsTheFolderOfTheGivenFile) {
#if defined(_WIN32)
  RecordModuleFolder(L"C:\\Host\\Plugins\\overlay.dll");
  EXPECT_EQ(std::wstring(ModuleFolder()), L"C:\\Host\\Plugins\\");
#else
  RecordModuleFolder("/opt/host/plugins/libkelvo.so");
  EXPECT_EQ(std::string(ModuleFolder()), "/opt/host/plugins/");
#endif
  // Null clears the folder recorded just before, so the result is an empty string, not the old
  // path.
  RecordModuleFolder(nullptr);
  EXPECT_EQ(ModuleFolder()[0], 0);
}

}  // namespace
}  // namespace kelvo::platform
