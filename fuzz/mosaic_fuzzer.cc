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

#include "fuzz_extensions.h"
#include "fuzz_frame.h"
#include "fuzz_input.h"
#include "fuzz_time.h"
#include "kelvo/kelvo.h"

namespace {

using kelvo_fuzz::FuzzInput;
using kelvo_fuzz::FuzzTime;
using kelvo_fuzz::RunFrame;
using kelvo_fuzz::SetPictureExtension;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  std::int32_t code = TYPE_MOSAIC;
  std::unique_ptr<CKelvoBaseVideoProcessor> mosaic(CreateVideoProcessor(&code));
  if (!mosaic) {
    std::abort();
  }
  FuzzTime time;
  FuzzTime stopped;
  KelvoTimeSource source = time.record();
  mosaic->SetParam(PARAM_TIME_SOURCE, &source);
  std::int32_t width = 0;
  std::int32_t height = 0;
  for (int call = 0; call < 64 && !input.empty(); ++call) {
    switch (input.Small(8)) {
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
        // This clock again, or one that stands still.
        KelvoTimeSource again = input.Small(1) != 0 ? time.record() : stopped.record();
        mosaic->SetParam(PARAM_TIME_SOURCE, &again);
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
        time.ticks += static_cast<std::uint32_t>(input.Int32()) % 10000u;
        break;
      case 7:
        SetPictureExtension(input, *mosaic);
        break;
      default:
        RunFrame(input, *mosaic, width, height);
        break;
    }
  }
  return 0;
}
