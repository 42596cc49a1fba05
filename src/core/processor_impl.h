// The common base of the library's processor classes: gives every class the destructor
// slot its platform's hosts call, and the reserved slots, which answer 0 on every class.
#ifndef KELVO_CORE_PROCESSOR_IMPL_H_
#define KELVO_CORE_PROCESSOR_IMPL_H_

#include <cstdint>
#include <new>

#include "kelvo/processor.h"

namespace kelvo {

template <class Interface>
class ProcessorImpl : public Interface {
 public:
  std::int32_t ReservedA() override { return 0; }
  std::int32_t ReservedB() override { return 0; }
  std::int32_t ReservedC() override { return 0; }
  std::int32_t ReservedD() override { return 0; }

#if KELVO_MSVC_VTABLE_EMULATION
  // Appended after the interface's slots, so the interface keeps the MSVC layout.
  virtual ~ProcessorImpl() = default;

  void* ScalarDeletingDestructor(unsigned int flags) final {
    void* whole = dynamic_cast<void*>(this);
    this->~ProcessorImpl();  // virtual: runs the most derived destructor
    if ((flags & 1u) != 0) {
      ::operator delete(whole);
    }
    return whole;
  }

  // Class-specific deallocation for delete on a pointer to a derived class and for a
  // constructor that fails; it hides the interface's destroying delete.
  void operator delete(void* memory) { ::operator delete(memory); }
  void operator delete(void* memory, const std::nothrow_t&) { ::operator delete(memory); }
#else
  ~ProcessorImpl() override = default;
#endif
};

}  // namespace kelvo

#endif  // KELVO_CORE_PROCESSOR_IMPL_H_
