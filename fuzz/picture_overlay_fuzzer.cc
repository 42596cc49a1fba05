// Drives an image overlay and a drawing-surface overlay with sequences of frame sizes,
// records (content, layout, style, duration, devices), read-backs and frames in any order.
// Every frame buffer is exactly as large as its rows, so AddressSanitizer reports any byte
// touched outside it; the padding between rows must come back untouched.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz_extensions.h"
#include "fuzz_input.h"
#include "fuzz_pictures.h"
#include "fuzz_time.h"
#include "kelvo/kelvo.h"

namespace {

using kelvo_fuzz::Drawings;
using kelvo_fuzz::FuzzInput;
using kelvo_fuzz::LimitDrawingArea;
using kelvo_fuzz::Pictures;
using kelvo_fuzz::SetPictureExtension;

// A frame of two bytes per pixel. The stride counts bytes from one row to the next, padding
// included, and the buffer stops at the last pixel of the last row.
struct Frame {
  int width = 0;
  int height = 0;
  std::int32_t stride = 0;
  std::vector<std::uint8_t> bytes;
};

// Width 3, height 2 and padding 1 give a stride of 7 and 7 * 1 + 6 = 13 bytes. If either side is
// 0, the buffer is empty.
Frame MakeFrame(int width, int height, int padding) {
  Frame frame;
  frame.width = width;
  frame.height = height;
  frame.stride = 2 * width + padding;
  // The last row ends at its last pixel: no padding after it.
  const std::size_t size = width > 0 && height > 0
                               ? static_cast<std::size_t>(frame.stride) * (height - 1) + 2 * width
                               : 0;
  frame.bytes.resize(size);
  for (std::size_t i = 0; i < size; ++i) {
    // Neighbouring bytes differ and the pattern repeats only after 256 bytes, so a stray write
    // into the padding is unlikely to match what was there.
    frame.bytes[i] = static_cast<std::uint8_t>(i * 131 + 7);
  }
  return frame;
}

// Draws in place, with the same buffer as source and target, then compares the padding with a copy
// taken just before the call. The frame keeps what earlier calls drew, so the fill pattern could
// not serve as the reference.
void ProcessAndCheck(CKelvoBaseVideoProcessor& overlay, Frame& frame) {
  const std::vector<std::uint8_t> before = frame.bytes;
  std::uint8_t* data = frame.bytes.empty() ? nullptr : frame.bytes.data();
  overlay.Process(data, data, frame.stride, frame.stride);
  const int padding = frame.stride - 2 * frame.width;
  // Stops before the last row, which has no padding; reading there would run past the buffer.
  for (int y = 0; padding > 0 && !frame.bytes.empty() && y + 1 < frame.height; ++y) {
    const std::size_t pad = static_cast<std::size_t>(y) * frame.stride + 2 * frame.width;
    if (std::memcmp(frame.bytes.data() + pad, before.data() + pad,
                    static_cast<std::size_t>(padding)) != 0) {
      std::abort();
    }
  }
}

// Raw values divisible by 4 pass unchanged, so extremes occur; the rest shrink to -73 to 65. For
// example, 401 gives 100, then 30, then 26.
std::int32_t SmallSize(FuzzInput& input) {
  const std::int32_t raw = input.Int32();
  return (raw & 3) == 0 ? raw : (raw >> 2) % 70 - 4;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Built on the first input and kept for later ones, so names and contexts outlive the overlays
  // that receive them.
  static const Pictures pictures;
  static const Drawings drawings;
  FuzzInput input(data, size);
  std::int32_t image_code = TYPE_IMAGE;
  std::int32_t drawing_code = TYPE_DC;
  kelvo_fuzz::FuzzTime time;  // the image's display time's clock; outlives the overlays
  std::unique_ptr<CKelvoBaseVideoProcessor> image(CreateVideoProcessor(&image_code));
  std::unique_ptr<CKelvoBaseVideoProcessor> drawing(CreateVideoProcessor(&drawing_code));
  if (!image || !drawing) {
    std::abort();
  }
  KelvoTimeSource source = time.record();
  image->SetParam(PARAM_TIME_SOURCE, &source);
  KelvoMemorySurfaceDevice* devices = KelvoCreateMemorySurfaceDevice();
  Frame frame = MakeFrame(0, 0, 0);

  for (int step = 0; step < 24 && !input.empty(); ++step) {
    // This byte is consumed at every step, though the size and content cases ignore the choice:
    // each content record goes to the overlay whose type it fits.
    CKelvoBaseVideoProcessor& overlay = (input.Byte() & 1) != 0 ? *image : *drawing;
    switch (input.Small(10)) {
      case 0: {
        const int width = input.Small(80);
        const int height = input.Small(40);
        // Both overlays draw into the same frames, so both are told its size.
        frame = MakeFrame(width, height, input.Small(5));
        // The buffer and both sizes change together. An overlay left with a larger size would
        // write past the new buffer, and a correct overlay would be reported.
        image->SetFrameSize(width, height);
        drawing->SetFrameSize(width, height);
        break;
      }
      case 1: {
        const kelvo_fuzz::Path& name = pictures.names[static_cast<std::size_t>(input.Small(6))];
        ImageContent content{input.Small(7) == 0 ? nullptr : name.c_str()};
        image->SetParam(PARAM_CONTENT, &content);
        break;
      }
      case 2: {
        OverlayLayout layout{};
        input.Fill(&layout, sizeof layout);
        // The other fields keep their raw bytes.
        layout.x = input.Coordinate();
        layout.y = input.Coordinate();
        overlay.SetParam(PARAM_LAYOUT, &layout);
        break;
      }
      case 3: {
        ImageStyle style{};
        input.Fill(&style, sizeof style);
        // Odd versions become 3 and even ones stay raw, so 7 turns into 3 while 8 remains 8.
        style.version = (style.version & 1) != 0 ? 3 : style.version;
        style.layout.x = input.Coordinate();
        style.cropLeft = SmallSize(input);
        style.cropTop = SmallSize(input);
        style.cropRight = SmallSize(input);
        style.cropBottom = SmallSize(input);
        style.width = SmallSize(input);
        style.height = SmallSize(input);
        overlay.SetParam(PARAM_STYLE, &style);
        break;
      }
      case 4: {
        std::int32_t seconds = input.Small(3) - 1;
        overlay.SetParam(PARAM_DURATION, &seconds);
        break;
      }
      case 5: {
        // Stays all null on some steps, and may also carry hdDevice without d3dDevice.
        DeviceRecord record{};
        if (devices != nullptr && input.Small(2) != 0) {
          record.d3dDevice = input.Small(3) != 0 ? devices->d3dDevice : nullptr;
          record.hdDevice = devices->hdDevice;
        }
        overlay.SetParam(PARAM_DEVICE, &record);
        break;
      }
      case 6: {
        DrawingContent content{};
        input.Fill(&content, sizeof content);
        const int which = input.Small(3);
        content.hdc = which < 3 ? drawings.contexts[which] : nullptr;
        content.width = SmallSize(input);
        content.height = SmallSize(input);
        // Must follow both size assignments, since SmallSize can return huge values and a later
        // assignment would bypass this call.
        LimitDrawingArea(&content);
        content.keyColor = (content.keyColor & 1) != 0 ? 0x00FF00FFu : content.keyColor;
        content.keyTransparency = input.Small(110) - 5;
        content.x = input.Coordinate();
        content.y = input.Coordinate();
        content.anchor = static_cast<std::uint32_t>(input.Small(5));
        drawing->SetParam(PARAM_CONTENT, &content);
        break;
      }
      case 7: {
        // Zeroed and aligned so the bytes can stand in for a record whose first four bytes hold
        // the version.
        alignas(8) std::uint8_t record[128];
        std::memset(record, 0, sizeof record);
        std::uint32_t version = input.Small(4);
        std::memcpy(record, &version, sizeof version);
        overlay.GetParam(PARAM_CONTENT + static_cast<std::uint32_t>(input.Small(7)), record);
        break;
      }
      case 8:
        SetPictureExtension(input, overlay);
        break;
      default:
        ProcessAndCheck(overlay, frame);
        break;
    }
  }
  // Both overlays draw at least once with their final state, even if no step chose a frame.
  ProcessAndCheck(*image, frame);
  ProcessAndCheck(*drawing, frame);
  // The overlays may have been given these devices, so they go first; left to scope exit, they
  // would be destroyed after the devices.
  image.reset();
  drawing.reset();
  KelvoDestroyMemorySurfaceDevice(devices);
  return 0;
}
