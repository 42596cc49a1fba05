// Drives a marquee with a sequence of calls: content records with texts of any length and
// content, frame sizes (down to the ends of the int32 range), styles, display times, smooth
// text, shadow and smooth motion, and frames whose timestamps jump back and forth; now and then
// the exported marquee calls on a manager made for a frame of any size. Each frame buffer is
// exactly as large as the frame the marquee was told, so AddressSanitizer reports any byte
// written outside it; the padding between rows must come back untouched.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "fuzz_extensions.h"
#include "fuzz_input.h"
#include "fuzz_text_extensions.h"
#include "kelvo/kelvo.h"

namespace {

using kelvo_fuzz::FuzzInput;
using kelvo_fuzz::SetPictureExtension;

// Fonts are made once: making one reads the face from disk.
KelvoFontHandle Font(int which) {
  // The cache lives for the whole process, so the fonts outlast every marquee that uses them.
  // `which` must be 0 or 1. A failed creation leaves the slot null, so the next call tries again
  // and the caller gets null meanwhile.
  static KelvoFontHandle fonts[2] = {nullptr, nullptr};
  if (fonts[which] == nullptr) {
    KelvoLogFont description{};
    description.lfHeight = which == 0 ? -12 : 20;
    description.lfCharSet = KELVO_DEFAULT_CHARSET;
    fonts[which] = KelvoCreateFont(&description);
  }
  return fonts[which];
}

// A frame side: mostly one the target makes frames of (up to limit), sometimes 0, the ends of
// the int32 range or any value.
std::int32_t FrameSide(FuzzInput& input, int limit) {
  constexpr std::int32_t kEnds[] = {std::numeric_limits<std::int32_t>::min(),
                                    std::numeric_limits<std::int32_t>::min() + 1, -1,
                                    std::numeric_limits<std::int32_t>::max()};
  switch (input.Small(5)) {
    case 0:
      return input.Int32();
    case 1:
      return 0;
    case 2:
      return kEnds[input.Small(3)];
    default:
      return input.Small(limit);
  }
}

// Content read off the input; its text, if any, lives in text.
MarqueeContent MakeContent(FuzzInput& input, std::vector<KelvoWideChar>& text) {
  MarqueeContent content{};
  input.Fill(&content, sizeof content);
  // Any UTF-16 units, up to a few hundred, terminated; sometimes no text at all.
  text.assign(static_cast<std::size_t>(input.Small(300)) + 1, 0);
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    const int kind = input.Small(3);
    const auto unit = static_cast<std::uint16_t>(input.Int32());
    text[i] = static_cast<KelvoWideChar>(kind == 0   ? unit
                                         : kind == 1 ? (unit % 95) + 32
                                                     : unit | 0xD800);
    if (text[i] == 0) {
      text[i] = 'x';
    }
  }
  content.text = input.Small(15) == 0 ? nullptr : text.data();
  content.font = input.Small(15) == 0 ? nullptr : Font(input.Small(1));
  content.version = static_cast<std::uint32_t>(input.Small(3));
  content.direction = static_cast<std::uint32_t>(input.Small(4));
  // Mostly sizes near the frame, so the text is drawn often.
  content.x = input.Coordinate();
  content.y = input.Coordinate();
  content.clipLeft = input.Coordinate();
  content.clipTop = input.Coordinate();
  content.clipRight = input.Coordinate();
  content.clipBottom = input.Coordinate();
  content.outlineWidth = input.Small(7) == 0 ? input.Int32() : input.Small(3);
  if (input.Small(3) != 0) {
    content.speed = input.Small(1000) - 100;
    content.scrollTime = static_cast<std::uint32_t>(input.Small(3)) * 1000u;
    content.delay = static_cast<std::uint32_t>(input.Small(2)) * 40u;
  }
  return content;
}

void SetContent(FuzzInput& input, CKelvoBaseVideoProcessor& marquee) {
  std::vector<KelvoWideChar> text;
  MarqueeContent content = MakeContent(input, text);
  marquee.SetParam(PARAM_CONTENT, &content);
}

// The exported marquee calls on a manager of their own, made for a frame of any size: marquees
// added and frames drawn into a buffer exactly as large as the frame, a small one when the
// size has no pixels, none when it is larger than the target makes.
void RunMarqueeCalls(FuzzInput& input) {
  const std::int32_t width = FrameSide(input, 400);
  const std::int32_t height = FrameSide(input, 200);
  void* handle = nullptr;
  if (KelvoMarqueeInit(&handle, width, height) != 0) {
    std::abort();
  }
  const bool empty = width <= 0 || height <= 0;
  const bool made = !empty && width <= 400 && height <= 200;
  const std::int32_t stride = made ? 2 * width : input.Small(64);
  std::int64_t timestamp = 0;
  for (int call = input.Small(3); call >= 0; --call) {
    std::vector<KelvoWideChar> text;
    MarqueeContent content = MakeContent(input, text);
    KelvoAddMarquee(handle, input.Small(2), &content);
    std::vector<std::uint8_t> frame(
        made ? static_cast<std::size_t>(stride) * height : 1 + static_cast<std::size_t>(stride),
        16);
    KelvoMarqueeProcess(handle, made || empty ? frame.data() : nullptr, stride, timestamp, 400000);
    timestamp += 400000;
  }
  KelvoMarqueeUninit(handle);
}

// Runs one frame at the size last given to SetFrameSize; the caller must pass that same size,
// since the buffer is built from it.
void RunFrame(FuzzInput& input, CKelvoBaseVideoProcessor2& marquee, std::int32_t width,
              std::int32_t height, std::int64_t* timestamp) {
  // A negative or huge size gets no buffer, so the call passes null pointers and leaves the
  // timestamp alone.
  if (width < 0 || height < 0 || width > 400 || height > 200) {
    FrameTiming timing{1, 0, 400000, *timestamp};
    marquee.ProcessEx(nullptr, nullptr, 0, 0, &timing);
    return;
  }
  const int padding = input.Small(9);
  const std::int32_t stride = 2 * width + padding;
  // The last row has no padding. Width 100, height 3 and padding 5 give stride 205 and 205 * 2 +
  // 200 = 610 bytes. Without the test for 0, height - 1 would be -1 and turn into a huge unsigned
  // factor.
  const std::size_t bytes =
      height > 0 && width > 0 ? static_cast<std::size_t>(stride) * (height - 1) + 2 * width : 0;
  std::vector<std::uint8_t> frame(bytes);
  for (std::size_t i = 0; i < bytes; ++i) {
    // Neighbouring bytes differ (7, 138, 13, ...), so a constant written over the padding shows
    // up.
    frame[i] = static_cast<std::uint8_t>(i * 131 + 7);
  }
  const std::vector<std::uint8_t> original = frame;
  // A jump of 1 lands within 3 of the largest timestamp, where careless additions overflow. The
  // usual step compares before adding, because signed overflow is undefined, and restarts at 0.
  const int jump = input.Small(7);
  if (jump == 0) {
    *timestamp = input.Int32() * std::int64_t{1000};  // anywhere, back or forth
  } else if (jump == 1) {
    *timestamp = std::numeric_limits<std::int64_t>::max() - input.Small(3);
  } else {
    *timestamp =
        *timestamp > std::numeric_limits<std::int64_t>::max() - 400000 ? 0 : *timestamp + 400000;
  }
  // Usually equal to the timestamp step, so frames follow each other without a gap; otherwise any
  // value, negative ones included.
  const std::int64_t duration = input.Small(9) == 0 ? input.Int32() : 400000;
  FrameTiming timing{1, 0, duration, *timestamp};
  marquee.ProcessEx(frame.empty() ? nullptr : frame.data(), frame.data(), stride, stride, &timing);
  for (int y = 0; bytes > 0 && padding > 0 && y + 1 < height; ++y) {
    // Padding starts after the row's pixels: with width 100 and stride 205, row 1 has it at 405.
    // The last row is left out because nothing follows its pixels.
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
  std::int32_t code = TYPE_MARQUEE;
  std::unique_ptr<CKelvoBaseVideoProcessor> processor(CreateVideoProcessor(&code));
  auto* marquee = dynamic_cast<CKelvoBaseVideoProcessor2*>(processor.get());
  if (marquee == nullptr) {
    std::abort();
  }
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int64_t timestamp = 0;
  for (int call = 0; call < 48 && !input.empty(); ++call) {
    switch (input.Small(9)) {
      case 0:
        width = FrameSide(input, 400);
        height = FrameSide(input, 200);
        marquee->SetFrameSize(width, height);
        break;
      case 1:
        SetContent(input, *marquee);
        break;
      case 2: {
        std::int32_t seconds = input.Small(3) - 1;
        marquee->SetParam(PARAM_DURATION, &seconds);
        break;
      }
      case 3: {
        MarqueeStyle style{};
        input.Fill(&style, sizeof style);
        if (input.Small(1) != 0) {
          marquee->SetParam(PARAM_STYLE, &style);
        } else {
          marquee->GetParam(PARAM_STYLE, &style);
        }
        break;
      }
      case 4: {
        std::uint8_t record[256];
        input.Fill(record, sizeof record);
        const std::uint32_t any = 0x20000000u + static_cast<std::uint32_t>(input.Small(16));
        if (input.Small(1) != 0) {
          marquee->GetParam(any, record);
        } else if (any != PARAM_CONTENT) {
          marquee->SetParam(any, record);
        }
        break;
      }
      case 5:
        RunMarqueeCalls(input);
        break;
      case 6:
        kelvo_fuzz::DriveTextExtension(input, *marquee);
        break;
      case 7:
        SetPictureExtension(input, *marquee);
        break;
      default:
        RunFrame(input, *marquee, width, height, &timestamp);
        break;
    }
  }
  return 0;
}
