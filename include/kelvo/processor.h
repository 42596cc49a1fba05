// The processor interface behind which every overlay of the library lives.
#ifndef KELVO_PROCESSOR_H_
#define KELVO_PROCESSOR_H_

#include <cstdint>

#include "kelvo/export.h"
#include "kelvo/records.h"

#if KELVO_MSVC_VTABLE_EMULATION
#include <new>
#endif

// Virtual operations, in slot order: destructor, SetTag, SetFrameSize, ReservedA, ReservedB,
// ReservedC, GetParam, SetParam, ReservedD, Process. The order is part of the binary
// interface. A host owns what CreateVideoProcessor returns and destroys it with delete.
class KELVO_INTERFACE CKelvoBaseVideoProcessor {
 public:
#if KELVO_MSVC_VTABLE_EMULATION
  // Slot 0 as MSVC lays it out: destroys the object and, when bit 0 of flags is set, frees
  // it. Returns the object's address.
  virtual void* ScalarDeletingDestructor(unsigned int flags) = 0;
  // delete on a processor goes through slot 0, as it does in an MSVC-built host.
  void operator delete(CKelvoBaseVideoProcessor* processor, std::destroying_delete_t) {
    processor->ScalarDeletingDestructor(1);
  }
#else
  virtual ~CKelvoBaseVideoProcessor() = default;
#endif

  CKelvoBaseVideoProcessor(const CKelvoBaseVideoProcessor&) = delete;
  CKelvoBaseVideoProcessor& operator=(const CKelvoBaseVideoProcessor&) = delete;

  // Stores a value for the host's own use; nothing in the library reads it.
  virtual void SetTag(std::int32_t tag) { tag_ = tag; }
  virtual void SetFrameSize(std::int32_t width, std::int32_t height) {
    width_ = width;
    height_ = height;
  }
  virtual std::int32_t ReservedA() = 0;
  virtual std::int32_t ReservedB() = 0;
  virtual std::int32_t ReservedC() = 0;
  virtual std::int32_t GetParam(std::uint32_t code, void* record) = 0;
  virtual std::int32_t SetParam(std::uint32_t code, void* record) = 0;
  virtual std::int32_t ReservedD() = 0;
  // Processes one YUY2 frame: data is its top-left byte, rows lie stride bytes apart.
  // data2 and extra name a second frame and its stride for processors that need one.
  virtual std::int32_t Process(void* data, void* data2, std::int32_t stride,
                               std::int32_t extra) = 0;

 protected:
  CKelvoBaseVideoProcessor() = default;
#if KELVO_MSVC_VTABLE_EMULATION
  ~CKelvoBaseVideoProcessor() = default;
#endif

  std::int32_t tag_ = 0;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
};

// Adds ProcessEx, which also takes the frame's timing, in the slot after Process.
class KELVO_INTERFACE CKelvoBaseVideoProcessor2 : public CKelvoBaseVideoProcessor {
 public:
  virtual std::int32_t ProcessEx(void* data, void* data2, std::int32_t stride, std::int32_t extra,
                                 FrameTiming* timing) = 0;

 protected:
  CKelvoBaseVideoProcessor2() = default;
#if KELVO_MSVC_VTABLE_EMULATION
  ~CKelvoBaseVideoProcessor2() = default;
#endif
};

extern "C" {
// Creates a processor for the type code at *type, or returns null for an unknown code, a
// null pointer or an exhausted heap.
KELVO_API CKelvoBaseVideoProcessor* CreateVideoProcessor(std::int32_t* type);
}

#endif  // KELVO_PROCESSOR_H_
