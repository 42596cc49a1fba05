// Records the folder of the shared object when it is loaded.
#include <dlfcn.h>

#include "platform/module_folder.h"

namespace {

__attribute__((constructor)) void RecordFolderAtLoad() {
  Dl_info info{};
  // The address of this function lies inside the loaded object, so dladdr names its file.
  if (dladdr(reinterpret_cast<void*>(&RecordFolderAtLoad), &info) != 0) {
    kelvo::platform::RecordModuleFolder(info.dli_fname);
  }
}

}  // namespace
