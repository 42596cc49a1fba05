// Drives a mosaic with a sequence of calls: frame sizes, every parameter code, and frames of
// any size and stride, in any order and number. Each frame buffer is exactly as large as the
// frame the call describes (its last row ends at its last pixel), so AddressSanitizer reports
// any byte read or written outside it; the padding between rows must come back untouched.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz_input.h"
#include "kelvo/kelvo.h"

namespace {

using kelvo_fuzz::FuzzInput;

std::uint64_t FuzzTicks(void* context) { return *static_cast<std::uint64_t*>(context); }

// Runs one frame of the size the mosaic was told last. A size with no rows or no columns
// describes no pixels, so any small buffer may come with it.
void RunFrame(FuzzInput& input, CKelvoBaseVideoProcessor& mosaic, std::int32_t width,
              std::int32_t height) {
  if (width < 0 || height < 0 || width > 400 || height > 200) {
    mosaic.Process(nullptr, nullptr, 0, 0);  // no buffer of such a size is made here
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
  mosaic.Process(frame.empty() ? nullptr : frame.data(), frame.data(), stride, stride);
  for (int y = 0; padding > 0 && y + 1 < height; ++y) {
    const std::size_t pad = static_cast<std::size_t>(y) * stride + 2 * width;
    if (std::memcmp(frame.data() + pad, original.data() + pad, static_cast<std::size_t>(padding)) !=
        0) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  std::int32_t code = TYPE_MOSAIC;
  std::unique_ptr<CKelvoBaseVideoProcessor> mosaic(CreateVideoProcessor(&code));
  if (!mosaic) {
    std::abort();
  }
  std::uint64_t ticks = 1000000;
  std::int32_t width = 0;
  std::int32_t height = 0;
  for (int call = 0; call < 64 && !input.empty(); ++call) {
    switch (input.Small(7)) {
      case 0: {
        // Mostly frame-sized values, now and then 0 or any value.
        const int kind = input.Small(3);
        width = kind == 0 ? input.Int32() : kind == 1 ? 0 : input.Small(400);
        height = kind == 0 ? input.Int32() : input.Small(200);
        mosaic->SetFrameSize(width, height);
        break;
      }
      case 1: {
        MosaicRegion region{input.Int32(),      input.Coordinate(), input.Coordinate(),
                            input.Coordinate(), input.Coordinate(), input.Int32() % 8};
        mosaic->SetParam(PARAM_CONTENT, &region);
        break;
      }
      case 2: {
        std::int32_t seconds = input.Small(3) == 0 ? input.Int32() : input.Small(4) - 1;
        mosaic->SetParam(PARAM_DURATION, &seconds);
        break;
      }
      case 3: {
        OverlayLayout layout{};
        input.Fill(&layout, sizeof layout);
        mosaic->SetParam(PARAM_LAYOUT, &layout);
        break;
      }
      case 4: {
        KelvoTimeSource source{input.Small(1) != 0 ? &FuzzTicks : nullptr, nullptr, &ticks};
        mosaic->SetParam(PARAM_TIME_SOURCE, &source);
        break;
      }
      case 5: {
        // Any code, set or read, with a record large enough for every record of the library.
        std::uint8_t record[256];
        input.Fill(record, sizeof record);
        const std::uint32_t any = 0x20000000u + static_cast<std::uint32_t>(input.Small(16));
        if (input.Small(1) != 0) {
          mosaic->GetParam(any, record);
        } else if (any != PARAM_TIME_SOURCE) {
          mosaic->SetParam(any, record);
        }
        break;
      }
      case 6:
        ticks += static_cast<std::uint32_t>(input.Int32()) % 10000u;
        break;
      default:
        RunFrame(input, *mosaic, width, height);
        break;
    }
  }
  return 0;
}
