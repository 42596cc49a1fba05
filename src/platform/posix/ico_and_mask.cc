#include "platform/posix/ico_and_mask.h"

namespace kelvo::platform {
namespace {

constexpr std::size_t kDirectoryBytes = 6;
constexpr std::size_t kEntryBytes = 16;
constexpr std::uint32_t kInfoHeaderBytes = 40;  // BITMAPINFOHEADER
constexpr std::uint32_t kUncompressed = 0;      // BI_RGB

std::uint32_t Read16(const std::uint8_t* bytes) {
  return bytes[0] | (static_cast<std::uint32_t>(bytes[1]) << 8U);
}
std::uint32_t Read32(const std::uint8_t* bytes) {
  return Read16(bytes) | (Read16(bytes + 2) << 16U);
}

// True when the 4th byte of some pixel of a 32-bit colour image is not 0.
bool AnyAlpha(const std::uint8_t* rows, std::size_t row_bytes, std::int32_t width,
              std::int32_t height) {
  for (std::int32_t y = 0; y < height; ++y) {
    const std::uint8_t* row = rows + row_bytes * static_cast<std::size_t>(y);
    for (std::int32_t x = 0; x < width; ++x) {
      if (row[static_cast<std::size_t>(x) * 4 + 3] != 0) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace

bool FindIcoAndMask(const std::uint8_t* data, std::size_t size, IcoAndMask* mask) {
  // ICONDIR: reserved 0, type 1 (icon), at least one entry; the first entry follows it.
  if (data == nullptr || size < kDirectoryBytes + kEntryBytes || Read16(data) != 0 ||
      Read16(data + 2) != 1 || Read16(data + 4) == 0) {
    return false;
  }
  const std::uint8_t* entry = data + kDirectoryBytes;
  const std::uint64_t entry_size = Read32(entry + 8);
  const std::uint64_t entry_offset = Read32(entry + 12);
  if (entry_offset > size || entry_size > size - entry_offset || entry_size < kInfoHeaderBytes) {
    return false;
  }
  // The entry's image: a BITMAPINFOHEADER whose height counts the colour rows and the mask
  // rows (a PNG entry starts with its signature instead, and has no mask).
  const std::uint8_t* image = data + entry_offset;
  const auto width = static_cast<std::int32_t>(Read32(image + 4));
  const auto double_height = static_cast<std::int32_t>(Read32(image + 8));
  const std::uint32_t bit_count = Read16(image + 14);
  const std::uint32_t colours_used = Read32(image + 32);
  if (Read32(image) != kInfoHeaderBytes || Read32(image + 16) != kUncompressed || width < 1 ||
      double_height < 2 || width > kMaxPictureSide) {
    return false;
  }
  const std::int32_t height = double_height / 2;
  if (height > kMaxPictureSide) {
    return false;
  }
  if (bit_count != 1 && bit_count != 4 && bit_count != 8 && bit_count != 16 && bit_count != 24 &&
      bit_count != 32) {
    return false;
  }
  // The colour table: the entries said, or all of them for 8 bits and less (at most 256).
  std::uint64_t colours = colours_used;
  if (colours == 0 && bit_count <= 8) {
    colours = std::uint64_t{1} << bit_count;
  }
  if (colours > 256) {
    return false;
  }
  // Sides below 2^15 and at most 32 bits a pixel keep every sum and product below 2^34.
  const std::uint64_t colour_row = (static_cast<std::uint64_t>(width) * bit_count + 31) / 32 * 4;
  const std::uint64_t mask_row = (static_cast<std::uint64_t>(width) + 31) / 32 * 4;
  const std::uint64_t colour_start = kInfoHeaderBytes + colours * 4;
  const std::uint64_t mask_start = colour_start + colour_row * static_cast<std::uint64_t>(height);
  const std::uint64_t mask_end = mask_start + mask_row * static_cast<std::uint64_t>(height);
  if (mask_end > entry_size) {
    return false;  // no whole mask: the picture stays as decoded
  }
  if (bit_count == 32 &&
      AnyAlpha(image + colour_start, static_cast<std::size_t>(colour_row), width, height)) {
    return false;
  }
  mask->rows = image + mask_start;
  mask->row_bytes = static_cast<std::size_t>(mask_row);
  mask->width = width;
  mask->height = height;
  return true;
}

void ApplyIcoAndMask(const IcoAndMask& mask, PicturePixels* picture) {
  if (picture->width != mask.width || picture->height != mask.height || !picture->pixels) {
    return;
  }
  for (std::int32_t y = 0; y < mask.height; ++y) {
    const std::uint8_t* bits =
        mask.rows + mask.row_bytes * static_cast<std::size_t>(mask.height - 1 - y);
    std::uint8_t* row = picture->pixels.get() + static_cast<std::size_t>(picture->stride) * y;
    for (std::int32_t x = 0; x < mask.width; ++x) {
      const bool transparent = ((bits[x / 8] >> (7 - x % 8)) & 1U) != 0;
      row[static_cast<std::size_t>(x) * 4 + 3] = transparent ? 0 : 255;
    }
  }
}

}  // namespace kelvo::platform
