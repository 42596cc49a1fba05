#include "compose/forwarded_settings.h"

#include <cstring>

#include "core/color_space.h"
#include "kelvo/codes.h"
#include "kelvo/text_quality.h"
#include "kelvo/time_source.h"

namespace kelvo {
namespace {

// One code the manager hands on: its record's size and, where some values are refused, the
// check the overlays make too (so the manager refuses what they would refuse).
struct ForwardedCode {
  std::uint32_t code;
  std::size_t size;
  bool (*accepts)(const void* record);
};

bool AcceptsColorSpace(const void* record) { return ReadColorSpace(record).has_value(); }

bool AcceptsMosaicMode(const void* record) {
  std::int32_t mode = 0;
  std::memcpy(&mode, record, sizeof mode);
  return mode == MOSAIC_MODE_SAMPLE || mode == MOSAIC_MODE_AVERAGE;
}

bool AcceptsScaleFilter(const void* record) {
  std::int32_t filter = 0;
  std::memcpy(&filter, record, sizeof filter);
  return filter >= SCALE_FILTER_FAST && filter <= SCALE_FILTER_BEST;
}

constexpr ForwardedCode kForwardedCodes[] = {
    {PARAM_TIME_SOURCE, sizeof(KelvoTimeSource), nullptr},
    {PARAM_COLOR_SPACE, sizeof(KelvoColorSpace), &AcceptsColorSpace},
    {PARAM_MOSAIC_MODE, sizeof(std::int32_t), &AcceptsMosaicMode},
    {PARAM_SMOOTH_TEXT, sizeof(std::int32_t), nullptr},
    {PARAM_TEXT_SHADOW, sizeof(KelvoTextShadow), nullptr},
    {PARAM_SMOOTH_MOTION, sizeof(std::int32_t), nullptr},
    {PARAM_SCALE_FILTER, sizeof(std::int32_t), &AcceptsScaleFilter},
};

constexpr bool AllFit() {
  for (const ForwardedCode& forwarded : kForwardedCodes) {
    if (forwarded.size > kLargestForwardedRecord) {
      return false;
    }
  }
  return true;
}
static_assert(AllFit());

// The index of code in kForwardedCodes, or the table's size when it is not there.
std::size_t IndexOf(std::uint32_t code) {
  std::size_t index = 0;
  while (index < std::size(kForwardedCodes) && kForwardedCodes[index].code != code) {
    ++index;
  }
  return index;
}

}  // namespace

bool ForwardedSettings::Forwards(std::uint32_t code) {
  return IndexOf(code) < std::size(kForwardedCodes);
}

std::int32_t ForwardedSettings::Store(std::uint32_t code, const void* record) {
  static_assert(std::size(kForwardedCodes) == kCodes);
  const std::size_t index = IndexOf(code);
  if (index == kCodes) {
    return RESULT_NOT_HANDLED;
  }
  if (record == nullptr) {
    return RESULT_E_POINTER;
  }
  const ForwardedCode& forwarded = kForwardedCodes[index];
  if (forwarded.accepts != nullptr && !forwarded.accepts(record)) {
    return RESULT_BAD_ARGUMENT;
  }
  std::memcpy(kept_[index].bytes.data(), record, forwarded.size);
  kept_[index].set = true;
  return RESULT_OK;
}

void ForwardedSettings::Hand(std::uint32_t code, CKelvoBaseVideoProcessor& processor) const {
  const std::size_t index = IndexOf(code);
  if (index == kCodes || !kept_[index].set) {
    return;
  }
  // The overlay gets a copy of its own: it may not keep the pointer, nor change the kept bytes.
  Kept copy = kept_[index];
  processor.SetParam(code, copy.bytes.data());
}

void ForwardedSettings::HandAll(CKelvoBaseVideoProcessor& processor) const {
  for (const ForwardedCode& forwarded : kForwardedCodes) {
    Hand(forwarded.code, processor);
  }
}

}  // namespace kelvo
