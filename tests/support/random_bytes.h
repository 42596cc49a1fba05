// Random byte buffers for the pixel routine tests.
#ifndef KELVO_TESTS_SUPPORT_RANDOM_BYTES_H_
#define KELVO_TESTS_SUPPORT_RANDOM_BYTES_H_

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace kelvo::testing {

inline std::vector<std::uint8_t> RandomBytes(std::mt19937& random, std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  std::uniform_int_distribution<int> byte(0, 255);
  for (auto& b : bytes) {
    b = static_cast<std::uint8_t>(byte(random));
  }
  return bytes;
}

inline int RandomInt(std::mt19937& random, int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(random);
}

// True when bytes [begin, end) of a and b are equal.
inline bool SameRange(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                      std::size_t begin, std::size_t end) {
  for (std::size_t i = begin; i < end; ++i) {
    if (a[i] != b[i]) {
      return false;
    }
  }
  return true;
}

}  // namespace kelvo::testing

#endif  // KELVO_TESTS_SUPPORT_RANDOM_BYTES_H_
