// One frame for a fuzzed processor: a buffer exactly as large as the frame it describes, and
// a check that the padding between rows comes back untouched.
#ifndef KELVO_FUZZ_FUZZ_FRAME_H_
#define KELVO_FUZZ_FUZZ_FRAME_H_

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_input.h"
#include "kelvo/kelvo.h"

namespace kelvo_fuzz {

// Runs one frame of the size the processor was told last; data2 and extra are the frame and
// its stride again. A size with no rows or no columns describes no pixels, so any small
// buffer may come with it. Aborts when a byte between rows changed.
inline void RunFrame(FuzzInput& input, CKelvoBaseVideoProcessor& processor, std::int32_t width,
                     std::int32_t height) {
  if (width < 0 || height < 0 || width > 400 || height > 200) {
    processor.Process(nullptr, nullptr, 0, 0);  // no buffer of such a size is made here
    return;
  }
  const int padding = input.Small(9);
  if (width == 0 || height == 0) {
    width = width == 0 ? input.Small(64) : width;
    height = height == 0 ? input.Small(2) : height;
  }
  const std::int32_t stride = 2 * width + padding;
  const std::size_t bytes =
      height > 0 ? static_cast<std::size_t>(stride) * (height - 1) + 2 * width : 0;
  std::vector<std::uint8_t> frame(bytes);
  for (std::size_t i = 0; i < bytes; ++i) {
    frame[i] = static_cast<std::uint8_t>(i * 131 + 7);
  }
  const std::vector<std::uint8_t> original = frame;
  processor.Process(frame.empty() ? nullptr : frame.data(), frame.data(), stride, stride);
  for (int y = 0; padding > 0 && y + 1 < height; ++y) {
    const std::size_t pad = static_cast<std::size_t>(y) * stride + 2 * width;
    if (std::memcmp(frame.data() + pad, original.data() + pad, static_cast<std::size_t>(padding)) !=
        0) {
      std::abort();
    }
  }
}

}  // namespace kelvo_fuzz

#endif  // KELVO_FUZZ_FUZZ_FRAME_H_
