#include "platform/picture_header.h"

#include <cstdlib>
#include <cstring>

namespace kelvo::platform {
namespace {

struct HeaderSize {
  bool known = false;
  std::int64_t width = 0;
  std::int64_t height = 0;
};

std::uint32_t BigEndian16(const std::uint8_t* bytes) {
  return (static_cast<std::uint32_t>(bytes[0]) << 8U) | bytes[1];
}
std::uint32_t BigEndian32(const std::uint8_t* bytes) {
  return (BigEndian16(bytes) << 16U) | BigEndian16(bytes + 2);
}
std::uint32_t LittleEndian16(const std::uint8_t* bytes) {
  return bytes[0] | (static_cast<std::uint32_t>(bytes[1]) << 8U);
}
std::uint32_t LittleEndian32(const std::uint8_t* bytes) {
  return LittleEndian16(bytes) | (LittleEndian16(bytes + 2) << 16U);
}

// PNG: the signature, then the IHDR chunk with width and height.
HeaderSize PngSize(const std::uint8_t* data, std::size_t size) {
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size < 24 || std::memcmp(data, kSignature, 8) != 0 ||
      std::memcmp(data + 12, "IHDR", 4) != 0) {
    return {};
  }
  return {true, BigEndian32(data + 16), BigEndian32(data + 20)};
}

// GIF: the logical screen size, which every frame lies inside.
HeaderSize GifSize(const std::uint8_t* data, std::size_t size) {
  if (size < 10 || (std::memcmp(data, "GIF87a", 6) != 0 && std::memcmp(data, "GIF89a", 6) != 0)) {
    return {};
  }
  return {true, LittleEndian16(data + 6), LittleEndian16(data + 8)};
}

// BMP: the core header's 16-bit sizes or the info header's signed 32-bit ones (a negative
// height is a top-down picture).
HeaderSize BmpSize(const std::uint8_t* data, std::size_t size) {
  if (size < 26 || data[0] != 'B' || data[1] != 'M') {
    return {};
  }
  const std::uint32_t header = LittleEndian32(data + 14);
  if (header == 12) {
    return {true, LittleEndian16(data + 18), LittleEndian16(data + 20)};
  }
  const auto width = static_cast<std::int32_t>(LittleEndian32(data + 18));
  const auto height = static_cast<std::int32_t>(LittleEndian32(data + 22));
  return {true, std::llabs(width), std::llabs(height)};
}

// JPEG: the segments after the start of image, up to the first start of frame.
HeaderSize JpegSize(const std::uint8_t* data, std::size_t size) {
  if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) {
    return {};
  }
  std::size_t at = 2;
  while (at + 4 <= size) {
    if (data[at] != 0xFF) {
      return {};
    }
    const std::uint8_t marker = data[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    const bool standalone = marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
    if (standalone) {
      at += 2;
      continue;
    }
    const std::uint32_t length = BigEndian16(data + at + 2);
    const bool start_of_frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (start_of_frame) {
      if (at + 9 > size) {
        return {};
      }
      return {true, BigEndian16(data + at + 7), BigEndian16(data + at + 5)};
    }
    if (marker == 0xDA || length < 2) {  // scan data before any frame header: not a picture
      return {};
    }
    at += 2 + length;
  }
  return {};
}

}  // namespace

PictureStatus CheckHeaderSize(const std::uint8_t* data, std::size_t size) {
  if (data == nullptr) {
    return PictureStatus::kOk;
  }
  for (HeaderSize (*read)(const std::uint8_t*, std::size_t) :
       {&PngSize, &GifSize, &BmpSize, &JpegSize}) {
    const HeaderSize found = read(data, size);
    if (found.known) {
      // A size of 0 is the decoder's to refuse (no size); beyond the sides or the pixel
      // count is refused here.
      const bool fits = found.width <= kMaxPictureSide && found.height <= kMaxPictureSide &&
                        found.width * found.height <= kMaxPicturePixels;
      return fits ? PictureStatus::kOk : PictureStatus::kTooLarge;
    }
  }
  return PictureStatus::kOk;
}

}  // namespace kelvo::platform
