// Frames for the video overlay tests: stream frames whose buffers end at their last byte, and
// main frames that report what was drawn where.
#ifndef KELVO_TESTS_SUPPORT_VIDEO_FRAMES_H_
#define KELVO_TESTS_SUPPORT_VIDEO_FRAMES_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelvo::testing {

// A YUY2 (2 bytes a pixel) or BGRA (4) frame; the buffer ends at the last byte of its last
// row. Pixel (x, y) starts at x * bytes_per_pixel + y * stride.
struct StreamFrame {
  StreamFrame(int frame_width, int frame_height, int pixel_bytes, int padding = 0)
      : width(frame_width),
        height(frame_height),
        bytes_per_pixel(pixel_bytes),
        stride(pixel_bytes * frame_width + padding),
        bytes(static_cast<std::size_t>(stride) * (frame_height - 1) + pixel_bytes * frame_width) {}

  // Every byte value.
  static StreamFrame Solid(int frame_width, int frame_height, std::uint8_t value,
                           int pixel_bytes = 2) {
    StreamFrame frame(frame_width, frame_height, pixel_bytes);
    for (auto& b : frame.bytes) {
      b = value;
    }
    return frame;
  }
  // YUY2 with luma (x * 7 + y * 13) mod 256 and chroma 128: every pixel tells where it was.
  static StreamFrame Positions(int frame_width, int frame_height, int padding = 0) {
    StreamFrame frame(frame_width, frame_height, 2, padding);
    for (int y = 0; y < frame_height; ++y) {
      for (int x = 0; x < frame_width; ++x) {
        frame.bytes[y * frame.stride + 2 * x] = PositionLuma(x, y);
        frame.bytes[y * frame.stride + 2 * x + 1] = 128;
      }
    }
    return frame;
  }
  static std::uint8_t PositionLuma(int x, int y) {
    return static_cast<std::uint8_t>((x * 7 + y * 13) & 0xFF);
  }

  [[nodiscard]] std::int32_t length() const { return static_cast<std::int32_t>(bytes.size()); }

  int width;
  int height;
  int bytes_per_pixel;
  std::int32_t stride;
  std::vector<std::uint8_t> bytes;
};

// A YUY2 main frame, cleared to 0.
struct MainFrame {
  MainFrame(int frame_width, int frame_height)
      : width(frame_width), height(frame_height), bytes(2 * frame_width * frame_height, 0) {}
  std::uint8_t* data() { return bytes.data(); }
  [[nodiscard]] std::int32_t stride() const { return 2 * width; }
  [[nodiscard]] std::uint8_t Luma(int x, int y) const { return bytes[y * 2 * width + 2 * x]; }
  [[nodiscard]] bool Untouched() const {
    for (std::uint8_t b : bytes) {
      if (b != 0) {
        return false;
      }
    }
    return true;
  }
  int width;
  int height;
  std::vector<std::uint8_t> bytes;
};

// Main frames a video overlay placed on a 320 x 120 frame must not draw into: sizes without
// rows or columns (the placement made for 320 x 120 stays), and rows closer together than the
// frame's width. The stride is that of a 320 x 120 frame, less the shortfall.
struct UndrawableFrame {
  const char* name;
  int width;
  int height;
  int stride_shortfall;
};
inline constexpr UndrawableFrame kUndrawableFrames[] = {
    {"no rows", 320, 0, 0},
    {"no columns", 0, 120, 0},
    {"negative rows", 320, -120, 0},
    {"negative columns", -320, 120, 0},
    {"stride short of a row", 320, 120, 4},
};

}  // namespace kelvo::testing

#endif  // KELVO_TESTS_SUPPORT_VIDEO_FRAMES_H_
