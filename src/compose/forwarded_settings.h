// The extension settings the overlay manager hands on: the last record the host set under each
// forwarded code, given to every overlay the manager owns and to every one it makes later.
#ifndef KELVO_COMPOSE_FORWARDED_SETTINGS_H_
#define KELVO_COMPOSE_FORWARDED_SETTINGS_H_

#include <array>
#include <cstddef>
#include <cstdint>

#include "kelvo/processor.h"

namespace kelvo {

// The largest record a forwarded code takes.
inline constexpr std::size_t kLargestForwardedRecord = 32;

class ForwardedSettings {
 public:
  // Whether the manager hands code on.
  static bool Forwards(std::uint32_t code);

  // Keeps a copy of code's record: RESULT_OK, E_POINTER for a null record, or
  // RESULT_BAD_ARGUMENT for values the code's record cannot hold (nothing is kept).
  std::int32_t Store(std::uint32_t code, const void* record);

  // Sets every record kept, or the one of code, on processor; what it answers is not looked at
  // (classes an extension does not concern answer 1).
  void HandAll(CKelvoBaseVideoProcessor& processor) const;
  void Hand(std::uint32_t code, CKelvoBaseVideoProcessor& processor) const;

 private:
  static constexpr std::size_t kCodes = 7;
  struct Kept {
    bool set = false;
    alignas(std::max_align_t) std::array<unsigned char, kLargestForwardedRecord> bytes{};
  };
  std::array<Kept, kCodes> kept_{};
};

}  // namespace kelvo

#endif  // KELVO_COMPOSE_FORWARDED_SETTINGS_H_
