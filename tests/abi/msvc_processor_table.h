// The processor interface's table of function pointers as a host built with MSVC sees it:
// the object's address passed first to every slot, slot 0 being the scalar deleting
// destructor. Windows test programs only.
#ifndef KELVO_TESTS_ABI_MSVC_PROCESSOR_TABLE_H_
#define KELVO_TESTS_ABI_MSVC_PROCESSOR_TABLE_H_

#include <malloc.h>

#include <cstddef>
#include <cstdint>

#include "kelvo/records.h"

namespace kelvo_test {

using DeletingDestructor = void* (*)(void* self, unsigned int flags);
using SetTagSlot = void (*)(void* self, std::int32_t tag);
using SetFrameSizeSlot = void (*)(void* self, std::int32_t width, std::int32_t height);
using ReservedSlot = std::int32_t (*)(void* self);
using ParamSlot = std::int32_t (*)(void* self, std::uint32_t code, void* record);
using ProcessSlot = std::int32_t (*)(void* self, void* data, void* data2, std::int32_t stride,
                                     std::int32_t extra);

struct MsvcProcessorTable {
  DeletingDestructor destructor;
  SetTagSlot set_tag;
  SetFrameSizeSlot set_frame_size;
  ReservedSlot reserved_a;
  ReservedSlot reserved_b;
  ReservedSlot reserved_c;
  ParamSlot get_param;
  ParamSlot set_param;
  ReservedSlot reserved_d;
  ProcessSlot process;
};

inline const MsvcProcessorTable& ProcessorTable(void* object) {
  return **static_cast<MsvcProcessorTable**>(object);
}

// The second interface's table (the marquee and the manager): the first one's slots, then
// ProcessEx.
using ProcessExSlot = std::int32_t (*)(void* self, void* data, void* data2, std::int32_t stride,
                                       std::int32_t extra, FrameTiming* timing);
struct MsvcProcessor2Table {
  MsvcProcessorTable base;
  ProcessExSlot process_ex;
};

inline const MsvcProcessor2Table& Processor2Table(void* object) {
  return **static_cast<MsvcProcessor2Table**>(object);
}

// Bytes in use on the C runtime's heap, which the libraries and the test program share
// (msvcrt.dll).
inline std::size_t HeapBytesInUse() {
  _HEAPINFO entry{};
  std::size_t total = 0;
  while (_heapwalk(&entry) == _HEAPOK) {
    if (entry._useflag == _USEDENTRY) {
      total += entry._size;
    }
  }
  return total;
}

}  // namespace kelvo_test

#endif  // KELVO_TESTS_ABI_MSVC_PROCESSOR_TABLE_H_
