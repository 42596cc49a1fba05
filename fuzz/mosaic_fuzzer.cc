// Drives a mosaic with arbitrary frame sizes, regions, levels and strides. The frame buffer is
// exactly as large as its rows, so AddressSanitizer reports any byte read or written outside
// it; the padding between rows must come back untouched.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "kelvo/kelvo.h"

namespace {

// Reads little-endian values off the fuzzer's bytes; zeros once they run out.
class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::int32_t Int32() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      value |= static_cast<std::uint32_t>(Byte()) << (8 * i);
    }
    return static_cast<std::int32_t>(value);
  }
  // A value from 0 to limit.
  int Small(int limit) { return static_cast<int>(static_cast<unsigned>(Int32()) % (limit + 1u)); }
  // Mostly small values near the frame, sometimes any 32-bit value.
  std::int32_t Coordinate() {
    const std::int32_t raw = Int32();
    return (raw & 1) != 0 ? raw : (raw >> 1) % 400 - 50;
  }

 private:
  std::uint8_t Byte() { return position_ < size_ ? data_[position_++] : 0; }

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const int width = input.Small(300);
  const int height = input.Small(120);
  const int padding = input.Small(9);
  const std::int32_t stride = 2 * width + padding;
  MosaicRegion region{0,
                      input.Coordinate(),
                      input.Coordinate(),
                      input.Coordinate(),
                      input.Coordinate(),
                      input.Int32() % 8};

  std::int32_t code = TYPE_MOSAIC;
  std::unique_ptr<CKelvoBaseVideoProcessor> mosaic(CreateVideoProcessor(&code));
  if (!mosaic) {
    std::abort();
  }
  const bool size_first = (input.Small(1) != 0);
  if (size_first) {
    mosaic->SetFrameSize(width, height);
  }
  mosaic->SetParam(PARAM_CONTENT, &region);
  if (!size_first) {
    mosaic->SetFrameSize(width, height);
  }
  std::int32_t endless = DURATION_ENDLESS;
  mosaic->SetParam(PARAM_DURATION, &endless);

  // The last row ends at its last pixel: no padding after it.
  const std::size_t bytes =
      height > 0 ? static_cast<std::size_t>(stride) * (height - 1) + 2 * width : 0;
  std::vector<std::uint8_t> frame(bytes);
  for (std::size_t i = 0; i < bytes; ++i) {
    frame[i] = static_cast<std::uint8_t>(i * 131 + 7);
  }
  const std::vector<std::uint8_t> original = frame;
  mosaic->Process(frame.empty() ? nullptr : frame.data(), frame.data(), stride, stride);

  for (int y = 0; padding > 0 && y + 1 < height; ++y) {
    const std::size_t pad = static_cast<std::size_t>(y) * stride + 2 * width;
    if (std::memcmp(frame.data() + pad, original.data() + pad, static_cast<std::size_t>(padding)) !=
        0) {
      std::abort();
    }
  }
  return 0;
}
