// Drives a single-video overlay and a mixer with a sequence of calls: frame sizes, styles,
// stream descriptors, durations, present times, frames of any size, stride, length, format
// and key, reads and draws, in any order and number. Every stream frame's buffer ends exactly
// where its declared size ends (its length, or stride x height when the length is unknown),
// and every main frame at the end of its last row (stride x height bytes, rows as close as
// the host chose), so AddressSanitizer reports any byte read or written outside them. Frame
// sizes lose a side after a placement and strides fall short of a row.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz_extensions.h"
#include "fuzz_input.h"
#include "fuzz_time.h"
#include "kelvo/kelvo.h"

namespace {

using kelvo_fuzz::FuzzInput;
using kelvo_fuzz::SetPictureExtension;

// Small sizes mostly, so that frames stay cheap; sometimes any value.
std::int32_t Size(FuzzInput& input) {
  const std::int32_t raw = input.Int32();
  return (raw & 7) == 0 ? raw : (raw >> 3) % 70 - 4;
}

// Twice a size, wrapping as 32-bit arithmetic would.
std::int32_t Doubled(std::int32_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) * 2u);
}

// A stream frame: bytes filled from the input, exactly as many as the frame declares.
struct FuzzFrame {
  std::vector<std::uint8_t> bytes;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t stride = 0;
  std::int32_t length = 0;
  std::uint32_t fourcc = 0;
};

FuzzFrame MakeFrame(FuzzInput& input) {
  FuzzFrame frame;
  frame.width = Size(input);
  frame.height = Size(input);
  frame.fourcc = input.Small(1) != 0 ? FOURCC_BGRA : FOURCC_YUY2;
  const int bytes_per_pixel = frame.fourcc == FOURCC_BGRA ? 4 : 2;
  const std::int64_t row = std::int64_t{bytes_per_pixel} * frame.width;
  frame.stride = static_cast<std::int32_t>(row + input.Small(12) - 4);
  std::int64_t declared = 0;
  if (input.Small(3) == 0) {
    frame.length = FRAME_LENGTH_UNKNOWN;
    declared = std::int64_t{frame.stride} * frame.height;
  } else {
    // Around what the frame needs: sometimes short of it, sometimes more.
    const std::int64_t needed = std::int64_t{frame.stride} * (std::int64_t{frame.height} - 1) + row;
    declared = needed + input.Small(8) - 4;
    frame.length = static_cast<std::int32_t>(declared);
  }
  if (declared < 0 || declared > (1 << 20)) {
    declared = 0;  // no such buffer is made: the frame must be refused or read nothing
    frame.length = 0;
  }
  frame.bytes.resize(static_cast<std::size_t>(declared));
  for (std::size_t i = 0; i < frame.bytes.size(); ++i) {
    frame.bytes[i] = static_cast<std::uint8_t>(i * 37 + input.Byte());
  }
  return frame;
}

const void* FrameData(const FuzzFrame& frame) {
  static const std::uint8_t kNothing = 0;
  // An empty buffer still has an address, so the call is made; nothing may be read there.
  return frame.bytes.empty() ? &kNothing : frame.bytes.data();
}

// Draws into a frame of the size the overlays were told last, as a host would hand it in: rows
// 2 x width bytes apart or up to 4 bytes closer or further apart, the buffer stride x height
// bytes. A size with no rows or columns (or a negative one) comes with a small buffer of any
// size, which nothing may be written to; frames larger than the target makes are not drawn.
void Draw(FuzzInput& input, CKelvoBaseVideoProcessor& processor, std::int32_t width,
          std::int32_t height) {
  const std::int64_t stride = 2 * std::int64_t{width} + input.Small(8) - 4;
  std::size_t bytes = 1 + static_cast<std::size_t>(input.Small(63));
  if (width > 200 || height > 200) {
    processor.Process(nullptr, nullptr, 0, 0);
    return;
  }
  if (width > 0 && height > 0) {
    if (stride <= 0) {
      return;
    }
    bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
  }
  std::vector<std::uint8_t> frame(bytes, 16);
  const auto pitch = static_cast<std::int32_t>(stride);
  processor.Process(frame.data(), frame.data(), pitch, pitch);
}

std::int32_t Transparency(FuzzInput& input) {
  const std::int32_t raw = input.Int32();
  return (raw & 3) == 0 ? raw : (raw >> 2) % 110 - 5;
}

VideoStyle MakeStyle(FuzzInput& input) {
  VideoStyle style{};
  style.version = static_cast<std::uint32_t>(input.Small(4));
  style.enable = input.Small(5) != 0 ? 1 : 0;
  style.transparency = Transparency(input);
  style.left = input.Coordinate() % 200;
  style.top = input.Coordinate() % 200;
  style.width = Size(input);
  style.height = Size(input);
  if (input.Small(2) == 0) {
    style.cropLeft = Size(input);
    style.cropTop = Size(input);
    style.cropRight = Size(input);
    style.cropBottom = Size(input);
  }
  return style;
}

VideoStreamDesc MakeStream(FuzzInput& input) {
  VideoStreamDesc stream{};
  stream.id = input.Small(4);
  stream.enable = input.Small(5) != 0 ? 1 : 0;
  stream.sourceWidth = Size(input);
  stream.sourceHeight = Size(input);
  stream.fourcc = input.Small(7) != 0 ? FOURCC_YUY2 : static_cast<std::uint32_t>(input.Int32());
  stream.left = input.Coordinate() % 300;
  stream.top = input.Coordinate() % 300;
  stream.right = stream.left + 70 + input.Small(60);
  stream.bottom = stream.top + 70 + input.Small(60);
  stream.transparency = Transparency(input);
  stream.flags = static_cast<std::uint32_t>(input.Small(1));
  return stream;
}

void PushToSingleVideo(FuzzInput& input, CKelvoBaseVideoProcessor& video) {
  const FuzzFrame frame = MakeFrame(input);
  VideoContent content{};
  content.version = static_cast<std::uint32_t>(input.Small(3));
  content.id = input.Small(2);
  content.width = frame.width;
  content.height = frame.height;
  content.fourcc = frame.fourcc;
  content.data = FrameData(frame);
  content.stride = frame.stride;
  content.length = frame.length;
  content.timestamp = input.Int32();
  content.key = ColorKey{input.Small(100) - 0,
                         input.Byte(),
                         input.Byte(),
                         input.Byte(),
                         0,
                         input.Byte(),
                         input.Byte(),
                         input.Byte(),
                         0};
  if (content.version < VIDEO_CONTENT_KEY_VERSION) {
    // A record without a key is 48 bytes long, and nothing after them may be read.
    auto record = std::make_unique<std::uint8_t[]>(offsetof(VideoContent, key));
    std::memcpy(record.get(), &content, offsetof(VideoContent, key));
    video.SetParam(PARAM_CONTENT, record.get());
  } else {
    video.SetParam(PARAM_CONTENT, &content);
  }
}

void PushToMixer(FuzzInput& input, CKelvoBaseVideoProcessor& mixer) {
  const FuzzFrame frame = MakeFrame(input);
  // A record for the mixer carries no size: an unknown length would vouch for stride x the
  // stream's own height, which this frame need not have. Its length is always given.
  const auto length = static_cast<std::int32_t>(frame.bytes.size());
  VideoFrameRecord record{input.Small(4), 0, FrameData(frame), frame.stride, length,
                          input.Int32(),  0};
  mixer.SetParam(PARAM_CONTENT, &record);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  std::int32_t single_code = TYPE_SINGLE_VIDEO;
  std::int32_t mixer_code = TYPE_VIDEO_MIXER;
  kelvo_fuzz::FuzzTime time;  // the display time's clock; outlives the overlays
  std::unique_ptr<CKelvoBaseVideoProcessor> video(CreateVideoProcessor(&single_code));
  std::unique_ptr<CKelvoBaseVideoProcessor> mixer(CreateVideoProcessor(&mixer_code));
  if (!video || !mixer) {
    std::abort();
  }
  KelvoTimeSource clock = time.record();
  video->SetParam(PARAM_TIME_SOURCE, &clock);
  std::int32_t width = 0;
  std::int32_t height = 0;
  for (int step = 0; step < 40 && !input.empty(); ++step) {
    switch (input.Small(12)) {
      case 0:
        if (input.Small(2) == 0) {
          // One side lost, the other kept: the placement made for the last size stays.
          const std::int32_t lost = input.Small(1) != 0 ? 0 : -Doubled(1 + input.Small(40));
          (input.Small(1) != 0 ? width : height) = lost;
        } else {
          width = Doubled(Size(input));
          height = Doubled(Size(input));
        }
        video->SetFrameSize(width, height);
        mixer->SetFrameSize(width, height);
        break;
      case 1: {
        VideoStyle style = MakeStyle(input);
        video->SetParam(PARAM_STYLE, &style);
        break;
      }
      case 2: {
        std::int32_t seconds = input.Small(3) - 1;
        video->SetParam(PARAM_DURATION, &seconds);
        break;
      }
      case 3:
      case 4:
        PushToSingleVideo(input, *video);
        break;
      case 5:
        Draw(input, *video, width, height);
        break;
      case 6: {
        VideoStreamDesc stream = MakeStream(input);
        mixer->SetParam(input.Small(1) != 0 ? PARAM_STYLE : PARAM_LAYOUT, &stream);
        break;
      }
      case 7:
        PushToMixer(input, *mixer);
        break;
      case 8:
        Draw(input, *mixer, width, height);
        break;
      case 9: {
        std::int64_t present = std::int64_t{input.Int32()} * (input.Small(1) != 0 ? 1 : -1);
        mixer->SetParam(PARAM_PRESENT_TIME, &present);
        break;
      }
      case 10: {
        VideoStyle style{};
        style.version = static_cast<std::uint32_t>(input.Small(4));
        video->GetParam(PARAM_STYLE, &style);
        VideoStreamDesc stream{};
        stream.id = input.Small(4);
        mixer->GetParam(PARAM_STYLE, &stream);
        break;
      }
      case 11:
        SetPictureExtension(input, input.Small(1) != 0 ? *video : *mixer);
        break;
      default: {
        // The mixing functions on a small mixer of their own.
        const MixStreamDesc streams[] = {
            {0, 64, 48, 128, 0, 0, 0, 0, 0},
            {0, Size(input), Size(input), Doubled(Size(input)), input.Coordinate() % 80,
             input.Coordinate() % 80, 0, 0, Transparency(input)}};
        MixStreamDesc copy[2] = {streams[0], streams[1]};
        copy[1].right = copy[1].left + 80 + input.Small(40);
        copy[1].bottom = copy[1].top + 80 + input.Small(40);
        void* handle = nullptr;
        if (KelvoMixVideoInit(&handle, copy, 2) == 0) {
          const std::int64_t bytes = std::int64_t{copy[1].stride} * copy[1].height;
          std::vector<std::uint8_t> source(
              bytes > 0 && bytes < (1 << 20) ? static_cast<std::size_t>(bytes) : 0, 99);
          std::vector<std::uint8_t> main_frame(128 * 48, 16);
          void* frames[] = {source.empty() ? nullptr : source.data()};
          KelvoMixVideo(handle, main_frame.data(), frames);
          KelvoMixVideoUninit(handle);
        }
        break;
      }
    }
  }
  return 0;
}
