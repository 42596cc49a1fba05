// The library's entry point: records the folder kelvo.dll was loaded from.
#include <windows.h>

#include "kelvo/export.h"
#include "platform/module_folder.h"

extern "C" KELVO_API BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID /*reserved*/) {
  if (reason == DLL_PROCESS_ATTACH) {
    wchar_t file_name[kelvo::platform::kModuleFolderCapacity] = {};
    if (GetModuleFileNameW(module, file_name, kelvo::platform::kModuleFolderCapacity) == 0) {
      file_name[0] = 0;  // the folder stays empty
    }
    kelvo::platform::RecordModuleFolder(file_name);
  }
  return TRUE;
}
