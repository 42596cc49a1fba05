// The fuzz targets' clock: a tick count and a local time that only the input moves, handed
// to every overlay before its first call, so that no overlay falls back to the real clock
// and a run from a fixed seed takes the same paths every time.
#ifndef KELVO_FUZZ_FUZZ_TIME_H_
#define KELVO_FUZZ_FUZZ_TIME_H_

#include <cstdint>

#include "kelvo/time_source.h"

namespace kelvo_fuzz {

struct FuzzTime {
  std::uint64_t ticks = 1000000;
  KelvoLocalTime local{2016, 4, 1, 11, 9, 3, 7, 0};

  static std::uint64_t Ticks(void* context) { return static_cast<FuzzTime*>(context)->ticks; }
  static void LocalTime(void* context, KelvoLocalTime* time) {
    *time = static_cast<FuzzTime*>(context)->local;
  }
  // The PARAM_TIME_SOURCE record for this clock, which must outlive the overlays given it.
  KelvoTimeSource record() { return KelvoTimeSource{&Ticks, &LocalTime, this}; }
};

}  // namespace kelvo_fuzz

#endif  // KELVO_FUZZ_FUZZ_TIME_H_
