// Reads values off a fuzzer's bytes: little-endian integers, zeros once the bytes run out.
#ifndef KELVO_FUZZ_FUZZ_INPUT_H_
#define KELVO_FUZZ_FUZZ_INPUT_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kelvo_fuzz {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  [[nodiscard]] bool empty() const { return position_ >= size_; }

  std::uint8_t Byte() { return position_ < size_ ? data_[position_++] : 0; }
  std::int32_t Int32() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      value |= static_cast<std::uint32_t>(Byte()) << (8 * i);
    }
    return static_cast<std::int32_t>(value);
  }
  // A value from 0 to limit.
  int Small(int limit) { return static_cast<int>(static_cast<unsigned>(Int32()) % (limit + 1u)); }
  // Mostly small values near the frame, sometimes any 32-bit value.
  std::int32_t Coordinate() {
    const std::int32_t raw = Int32();
    return (raw & 1) != 0 ? raw : (raw >> 1) % 400 - 50;
  }
  // Fills a record of any layout with the next bytes.
  void Fill(void* record, std::size_t bytes) {
    auto* out = static_cast<std::uint8_t*>(record);
    for (std::size_t i = 0; i < bytes; ++i) {
      out[i] = Byte();
    }
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

}  // namespace kelvo_fuzz

#endif  // KELVO_FUZZ_FUZZ_INPUT_H_
