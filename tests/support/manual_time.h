// A time source that a test sets by hand and hands to one processor with PARAM_TIME_SOURCE.
#ifndef KELVO_TESTS_SUPPORT_MANUAL_TIME_H_
#define KELVO_TESTS_SUPPORT_MANUAL_TIME_H_

#include <cstdint>

#include "kelvo/time_source.h"

namespace kelvo::testing {

class ManualTime {
 public:
  // The record to hand to a processor; the processor calls back into this object.
  KelvoTimeSource record() { return KelvoTimeSource{&ReadTick, &ReadLocal, this}; }

  std::uint64_t tick_milliseconds = 1000000;
  KelvoLocalTime local{2016, 4, 1, 11, 9, 3, 7, 0};

  // Moves the local time on by whole seconds within the same day, and the tick with it.
  void AdvanceSeconds(int seconds) {
    tick_milliseconds += static_cast<std::uint64_t>(seconds) * 1000u;
    int total = local.hour * 3600 + local.minute * 60 + local.second + seconds;
    local.hour = static_cast<std::uint16_t>(total / 3600 % 24);
    total %= 3600;
    local.minute = static_cast<std::uint16_t>(total / 60);
    local.second = static_cast<std::uint16_t>(total % 60);
  }

 private:
  static std::uint64_t ReadTick(void* context) {
    return static_cast<ManualTime*>(context)->tick_milliseconds;
  }
  static void ReadLocal(void* context, KelvoLocalTime* time) {
    *time = static_cast<ManualTime*>(context)->local;
  }
};

}  // namespace kelvo::testing

#endif  // KELVO_TESTS_SUPPORT_MANUAL_TIME_H_
