// Drives the static text, clock and countdown overlays with sequences of calls: frame sizes,
// layout and style records of any content, texts of any length and content (unpaired
// surrogates, control characters, no terminator within 260 units), schedules, devices, time
// moving on, and frames of any size and stride. Buffers are exactly as large as the calls
// describe, so AddressSanitizer reports any byte read or written outside them; the padding
// between frame rows must come back untouched. Most inputs draw through the canvas double,
// which fails any step on demand and costs little; one in sixteen through the platform's
// canvas (FreeType, HarfBuzz), on frames of up to 640 pixels so that fonts stay small.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz_extensions.h"
#include "fuzz_frame.h"
#include "fuzz_input.h"
#include "fuzz_text_extensions.h"
#include "fuzz_time.h"
#include "kelvo/kelvo.h"
#include "support/fake_text_canvas.h"
#include "text/text_overlay_base.h"

namespace {

using kelvo_fuzz::FuzzInput;
using kelvo_fuzz::FuzzTime;
using kelvo_fuzz::RunFrame;
using kelvo_fuzz::SetPictureExtension;

// A string of exactly its units: with or without a terminator, long or short, with
// surrogates and control characters among ordinary letters.
std::vector<KelvoWideChar> Text(FuzzInput& input) {
  const int kind = input.Small(3);
  const std::size_t length = kind == 0 ? 260 + input.Small(40) : input.Small(kind == 1 ? 8 : 300);
  std::vector<KelvoWideChar> text(length);
  for (KelvoWideChar& unit : text) {
    const int pick = input.Small(7);
    unit = static_cast<KelvoWideChar>(pick == 0   ? 0xD800 + input.Small(0x7FF)
                                      : pick == 1 ? input.Small(31)
                                      : pick == 2 ? input.Int32() & 0xFFFF
                                                  : 'A' + input.Small(57));
    if (unit == 0) {
      unit = 'z';
    }
  }
  // The overlay reads at most 260 units: a shorter string must end in a terminator.
  if (length < 260 || input.Small(1) != 0) {
    text.push_back(0);
  }
  return text;
}

KelvoLocalTime Time(FuzzInput& input, const KelvoLocalTime& near) {
  KelvoLocalTime time = near;
  if (input.Small(3) == 0) {
    input.Fill(&time, sizeof time);  // any fields, valid or not
  } else {
    time.minute = static_cast<std::uint16_t>(input.Small(59));
    time.second = static_cast<std::uint16_t>(input.Small(59));
  }
  return time;
}

void SetContent(FuzzInput& input, CKelvoBaseVideoProcessor& overlay, std::int32_t type,
                const FuzzTime& time) {
  if (type == TYPE_TEXT) {
    std::vector<KelvoWideChar> text = Text(input);
    overlay.SetParam(PARAM_CONTENT, text.data());
  } else if (type == TYPE_TIME) {
    std::int32_t flags = input.Int32();
    overlay.SetParam(PARAM_CONTENT, &flags);
  } else {
    CountdownContent content{};
    input.Fill(&content, offsetof(CountdownContent, entries));
    const std::uint32_t wanted = content.count % 130u;
    content.count = wanted;
    std::vector<CountdownEntry> entries(wanted < 100u ? wanted : 100u);
    for (CountdownEntry& entry : entries) {
      entry.start = Time(input, time.local);
      entry.seconds = input.Small(1) != 0 ? static_cast<std::uint32_t>(input.Int32())
                                          : static_cast<std::uint32_t>(input.Small(120));
    }
    content.entries = entries.empty() ? nullptr : entries.data();
    overlay.SetParam(PARAM_CONTENT, &content);
  }
}

struct FontDeleter {
  void operator()(KelvoFont* font) const { KelvoDeleteFont(font); }
};
struct DeviceDeleter {
  void operator()(KelvoMemorySurfaceDevice* device) const {
    KelvoDestroyMemorySurfaceDevice(device);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  kelvo::testing::FakeTextCanvasFactory canvases;  // outlives the overlay's canvases
  constexpr std::int32_t kTypes[] = {TYPE_TEXT, TYPE_TIME, TYPE_COUNTDOWN};
  std::int32_t type = kTypes[input.Small(2)];
  std::int32_t code = type;
  std::unique_ptr<CKelvoBaseVideoProcessor> overlay(CreateVideoProcessor(&code));
  if (!overlay) {
    std::abort();
  }
  // Frame sizes beyond what any video has only make fonts of thousands of points.
  const bool platform_canvas = input.Small(15) == 0;
  const int widest = platform_canvas ? 640 : 2048;
  if (!platform_canvas) {
    dynamic_cast<kelvo::text::TextOverlayBase&>(*overlay).SetCanvasFactory(&canvases);
  }
  FuzzTime time;
  KelvoTimeSource source = time.record();
  overlay->SetParam(PARAM_TIME_SOURCE, &source);
  KelvoLogFont description{};
  description.lfHeight = -12;
  description.lfCharSet = KELVO_DEFAULT_CHARSET;
  const std::unique_ptr<KelvoFont, FontDeleter> font(KelvoCreateFont(&description));
  const std::unique_ptr<KelvoMemorySurfaceDevice, DeviceDeleter> device(
      KelvoCreateMemorySurfaceDevice());
  std::int32_t width = 0;
  std::int32_t height = 0;
  const int calls = platform_canvas ? 12 : 48;
  for (int call = 0; call < calls && !input.empty(); ++call) {
    switch (input.Small(12)) {
      case 0: {
        // Mostly frame-sized values, now and then 0, negative or up to the widest.
        const int kind = input.Small(4);
        width = kind == 0 ? input.Small(widest) - widest / 2 : kind == 1 ? 0 : input.Small(400);
        height = kind == 0 ? input.Small(2 * widest) - widest : input.Small(200);
        overlay->SetFrameSize(width, height);
        break;
      }
      case 1:
        SetContent(input, *overlay, type, time);
        break;
      case 2: {
        OverlayLayout layout{input.Small(1),
                             input.Small(3) != 0 ? 0x20000000 + input.Small(1) : input.Int32(),
                             input.Int32(),
                             input.Int32(),
                             input.Coordinate(),
                             input.Coordinate(),
                             input.Small(3) != 0 ? 0x20000001 + input.Small(2) : input.Int32()};
        overlay->SetParam(PARAM_LAYOUT, &layout);
        break;
      }
      case 3: {
        TextStyle style{};
        input.Fill(&style, offsetof(TextStyle, font));
        if (input.Small(2) != 0) {
          style.fontSize = 0x20000000 + input.Small(1);
          style.anchor = 0x20000001 + input.Small(2);
        }
        style.font = input.Small(1) != 0 ? font.get() : nullptr;
        overlay->SetParam(PARAM_STYLE, &style);
        break;
      }
      case 4: {
        std::int32_t seconds = input.Small(3) == 0 ? input.Int32() : input.Small(4) - 1;
        overlay->SetParam(PARAM_DURATION, &seconds);
        break;
      }
      case 5: {
        DeviceRecord record{};
        if (device && input.Small(1) != 0) {
          record = DeviceRecord{device->d3dDevice, device->hdDevice, input.Int32()};
        }
        overlay->SetParam(PARAM_DEVICE, &record);
        break;
      }
      case 6: {
        // Codes whose records carry no pointers, set or read with a record large enough for
        // any record of the library.
        std::uint8_t record[256];
        input.Fill(record, sizeof record);
        const std::uint32_t any = 0x20000000u + static_cast<std::uint32_t>(input.Small(16));
        if (input.Small(1) != 0) {
          overlay->GetParam(any, record);
        } else if (any != PARAM_CONTENT && any != PARAM_DEVICE && any != PARAM_STYLE) {
          overlay->SetParam(any, record);
        }
        break;
      }
      case 7:
        time.ticks += static_cast<std::uint32_t>(input.Int32()) % 10000u;
        time.local = Time(input, time.local);
        break;
      case 8: {
        // The double's failures, and its cell size: masks of up to a few megabytes, or larger
        // than a mask may be (refused before anything is allocated).
        kelvo::testing::FakeCanvasState& state = canvases.state;
        const int pick = input.Small(7);
        state.fail_context = pick == 0;
        state.fail_measure = pick == 1;
        state.fail_bitmap = pick == 2;
        state.fail_draw = pick == 3;
        state.fail_read = pick == 4;
        // Huge: any text wider than a mask may be, and so tall that its bytes would not fit.
        const bool huge = pick == 5 && input.Small(1) != 0;
        state.char_width = huge        ? INT32_MAX
                           : pick == 5 ? 1 + input.Small(255)
                                       : 1 + input.Small(15);
        state.cell_height = huge        ? 1 << 20
                            : pick == 6 ? 1 + input.Small(1023)
                                        : 1 + input.Small(30);
        break;
      }
      case 9:
        kelvo_fuzz::DriveTextExtension(input, *overlay);
        break;
      case 10:
        SetPictureExtension(input, *overlay);
        break;
      default:
        RunFrame(input, *overlay, width, height);
        break;
    }
  }
  return 0;
}
