#include "platform/module_folder.h"

namespace kelvo::platform {
namespace {

// Written once at load time, before any export can be called; constant-initialised.
PathChar module_folder[kModuleFolderCapacity] = {};

}  // namespace

const PathChar* ModuleFolder() { return module_folder; }

void RecordModuleFolder(const PathChar* module_file_name) {
  for (PathChar& character : module_folder) {
    character = 0;
  }
  if (module_file_name == nullptr) {
    return;
  }
  for (std::size_t i = 0; i < kModuleFolderCapacity && module_file_name[i] != 0; ++i) {
    module_folder[i] = module_file_name[i];
  }
  CutToFolder(module_folder, kModuleFolderCapacity, kPathSeparator);
}

}  // namespace kelvo::platform
