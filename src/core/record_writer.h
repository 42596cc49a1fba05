// Writes members into a record the caller handed in, at their offsets, leaving the bytes
// between them as the caller left them. The record need not be aligned.
#ifndef KELVO_CORE_RECORD_WRITER_H_
#define KELVO_CORE_RECORD_WRITER_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace kelvo {

template <class T>
void WriteMember(void* record, std::size_t offset, const T& value) {
  static_assert(std::is_trivially_copyable_v<T> && !std::is_pointer_v<T>);
  std::memcpy(static_cast<std::uint8_t*>(record) + offset, &value, sizeof value);
}

// A pointer member: the address as the record holds it.
inline void WriteAddress(void* record, std::size_t offset, const void* address) {
  std::memcpy(static_cast<std::uint8_t*>(record) + offset, &address, sizeof(const void*));
}

}  // namespace kelvo

#endif  // KELVO_CORE_RECORD_WRITER_H_
