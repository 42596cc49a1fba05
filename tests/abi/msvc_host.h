// What a host built with MSVC does in every slot-table test: load a library and look up its
// exports by name, make the calls that every processor answers alike, and watch the heap
// while objects come and go. Windows test programs only.
#ifndef KELVO_TESTS_ABI_MSVC_HOST_H_
#define KELVO_TESTS_ABI_MSVC_HOST_H_

#include <gtest/gtest.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "abi/msvc_processor_table.h"

namespace kelvo_test {

// A library loaded for the lifetime of the object.
class LoadedLibrary {
 public:
  explicit LoadedLibrary(const wchar_t* name) : module_(LoadLibraryW(name)) {}
  ~LoadedLibrary() {
    if (module_ != nullptr) {
      FreeLibrary(module_);
    }
  }
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  [[nodiscard]] bool loaded() const { return module_ != nullptr; }
  // The export of that name as a Function, or null.
  template <class Function>
  [[nodiscard]] Function Find(const char* name) const {
    if (module_ == nullptr) {
      return nullptr;
    }
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
  }

 private:
  HMODULE module_;
};

// CreateVideoProcessor as a host declares it.
using CreateFunction = void* (*)(std::int32_t* type);

// kelvo.dll and its factory, as a host loads them.
class KelvoHost : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(library_.loaded());
    create_ = library_.Find<CreateFunction>("CreateVideoProcessor");
    ASSERT_NE(create_, nullptr);
  }

  void* Create(std::int32_t code) const { return create_(&code); }
  static const MsvcProcessorTable& Table(void* object) { return ProcessorTable(object); }

  LoadedLibrary library_{L"kelvo.dll"};
  CreateFunction create_ = nullptr;
};

// SetTag and SetFrameSize through their slots, and the four reserved slots, which answer 0 on
// every processor.
inline void CallPlainSlots(const MsvcProcessorTable& table, void* object, std::int32_t tag,
                           std::int32_t width, std::int32_t height) {
  table.set_tag(object, tag);
  table.set_frame_size(object, width, height);
  EXPECT_EQ(table.reserved_a(object), 0);
  EXPECT_EQ(table.reserved_b(object), 0);
  EXPECT_EQ(table.reserved_c(object), 0);
  EXPECT_EQ(table.reserved_d(object), 0);
}

// Runs cycle warm_up times, then cycles times more, and expects the heap in use to grow by
// less than bound over the latter: a cycle that leaked would add far more.
template <class Cycle>
void ExpectHeapStaysFlat(Cycle cycle, int warm_up, int cycles, std::size_t bound) {
  for (int i = 0; i < warm_up && !::testing::Test::HasFatalFailure(); ++i) {
    cycle();
  }
  const std::size_t before = HeapBytesInUse();
  for (int i = 0; i < cycles && !::testing::Test::HasFatalFailure(); ++i) {
    cycle();
  }
  const std::size_t after = HeapBytesInUse();
  EXPECT_LT(after, before + bound) << before << " -> " << after;
}

}  // namespace kelvo_test

#endif  // KELVO_TESTS_ABI_MSVC_HOST_H_
