// The lock, the time source and the display time that most overlay classes keep, and the
// parameter codes answered from them alone. Each class names the codes it answers this way;
// every other code, and every code it answers in its own way, stays with the class.
#ifndef KELVO_CORE_COMMON_PARAMETERS_H_
#define KELVO_CORE_COMMON_PARAMETERS_H_

#include <cstdint>
#include <optional>

#include "core/display_time.h"
#include "core/time_source.h"
#include "platform/lock.h"

namespace kelvo {

class CommonParameters {
 public:
  // The codes a class hands over, as bits.
  enum Code : std::uint32_t {
    kSetDuration = 1u << 0,    // SetParam PARAM_DURATION: the display time's duration
    kSetLayoutShow = 1u << 1,  // SetParam PARAM_LAYOUT: the show flag alone
    kSetTimeSource = 1u << 2,  // SetParam PARAM_TIME_SOURCE
    kGetDuration = 1u << 3,    // GetParam PARAM_DURATION: the seconds left
    kGetLayoutShow = 1u << 4,  // GetParam PARAM_LAYOUT: the show flag as one int32
    kGetLock = 1u << 5,        // GetParam PARAM_LOCK: the lock's address
  };
  // A display time set and read through PARAM_DURATION, a time source and the lock.
  static constexpr std::uint32_t kDisplayTime =
      kSetDuration | kSetTimeSource | kGetDuration | kGetLock;

  explicit CommonParameters(std::uint32_t codes) : codes_(codes) {}

  // SetParam and GetParam for the handed-over codes, under the lock: the result when code is
  // one of them, nothing otherwise (the record is then untouched). A null record is refused
  // with E_POINTER whatever the code, as every overlay class refuses it.
  std::optional<std::int32_t> HandleCommonSet(std::uint32_t code, const void* record);
  std::optional<std::int32_t> HandleCommonGet(std::uint32_t code, void* record);

  platform::Lock lock;
  TimeSource time_source;
  DisplayTime display_time{&time_source};

 private:
  [[nodiscard]] bool Answers(std::uint32_t bit) const { return (codes_ & bit) != 0; }

  std::uint32_t codes_;
};

}  // namespace kelvo

#endif  // KELVO_CORE_COMMON_PARAMETERS_H_
