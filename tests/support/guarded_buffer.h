// A test buffer whose last byte sits right before an inaccessible page, so that a read or
// write past its end faults at once.
#ifndef KELVO_TESTS_SUPPORT_GUARDED_BUFFER_H_
#define KELVO_TESTS_SUPPORT_GUARDED_BUFFER_H_

#include <cstddef>
#include <cstdint>

namespace kelvo_test {

class GuardedBuffer {
 public:
  explicit GuardedBuffer(std::size_t size);
  ~GuardedBuffer();
  GuardedBuffer(const GuardedBuffer&) = delete;
  GuardedBuffer& operator=(const GuardedBuffer&) = delete;

  // Null when the pages could not be had.
  std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  void* pages_ = nullptr;
  std::size_t page_bytes_ = 0;
  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace kelvo_test

#endif  // KELVO_TESTS_SUPPORT_GUARDED_BUFFER_H_
