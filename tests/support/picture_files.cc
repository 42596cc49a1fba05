/*
 * Builds small test pictures in memory and encodes them byte by byte as BMP, PNG, TIFF, ICO and
 * GIF files. Pictures are top-down BGRA, and each writer turns them into the row order, channel
 * order and padding of its format. Small helpers append numbers in either byte order, collect
 * palettes and compute checksums. The functions at the end derive the picture to expect back from
 * formats that drop alpha, reduce it to on or off, or keep five bits a channel.
 */
#include "support/picture_files.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <map>

namespace kelvo_test {
namespace {

// Appends the low byte first and drops anything above 16 bits.
void Put16(Bytes& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void Put32(Bytes& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}
// PNG fields and the zlib checksum are stored high byte first, unlike the numbers of the other
// formats here.
void Put32Big(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<std::uint8_t>(value >> shift));
  }
}
// Overwrites four bytes that must already exist; it does not grow the buffer.
void Set32(Bytes& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

// File header and BITMAPINFOHEADER (or a longer header) of a BMP; the sizes are set at the end.
Bytes BmpHeaders(const TestPicture& picture, unsigned bits, std::uint32_t header_size,
                 std::uint32_t compression, std::uint32_t colours) {
  Bytes out;
  out.push_back('B');
  out.push_back('M');
  Put32(out, 0);  // file size, set later
  Put32(out, 0);
  // Offset of the pixel data, which holds only if the caller appends the rest of a longer header
  // and exactly this many palette entries before the rows. A 40-byte header with 3 colours gives
  // 14 + 40 + 12 = 66.
  Put32(out, 14 + header_size + colours * 4);
  Put32(out, header_size);
  Put32(out, static_cast<std::uint32_t>(picture.width));
  Put32(out, static_cast<std::uint32_t>(picture.height));  // bottom-up rows
  Put16(out, 1);
  Put16(out, bits);
  Put32(out, compression);
  Put32(out, 0);     // image size
  Put32(out, 2835);  // 72 dpi
  Put32(out, 2835);
  Put32(out, colours);
  Put32(out, 0);
  return out;
}

// Pads a row to a multiple of four bytes, counted from the row's own start because the headers
// before it need not end on such a multiple. Three 24-bit pixels take 9 bytes and get 3 more.
void PadRow(Bytes& out, std::size_t row_start) {
  while ((out.size() - row_start) % 4 != 0) {
    out.push_back(0);
  }
}

Bytes FinishBmp(Bytes out) {
  // The file size sits at offset 2, after the two signature bytes, and is known only once the rows
  // are written.
  Set32(out, 2, static_cast<std::uint32_t>(out.size()));
  return out;
}

std::uint32_t Colour(const std::uint8_t* pixel) {
  // Gives 0x00RRGGBB and ignores alpha. Written by Put32 it becomes B, G, R, 0, the order of a BMP
  // palette entry.
  return pixel[0] | (pixel[1] << 8U) | (pixel[2] << 16U);
}

// The distinct colours of an opaque picture, in order of first appearance.
std::vector<std::uint32_t> Palette(const TestPicture& picture) {
  std::vector<std::uint32_t> palette;
  for (int i = 0; i < picture.width * picture.height; ++i) {
    const std::uint32_t colour = Colour(&picture.bgra[i * 4]);
    if (std::find(palette.begin(), palette.end(), colour) == palette.end()) {
      palette.push_back(colour);
    }
  }
  return palette;
}

// The colour must be in the palette and its position below 256, because the result is a single
// byte and a missing colour is not reported.
std::uint8_t PaletteIndex(const std::vector<std::uint32_t>& palette, std::uint32_t colour) {
  return static_cast<std::uint8_t>(std::find(palette.begin(), palette.end(), colour) -
                                   palette.begin());
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFFU;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) {
      // The subtraction turns the lowest bit into a mask of all ones or all zeros, so the
      // polynomial is applied only when the bit shifted out is 1.
      crc = (crc >> 1) ^ (0xEDB88320U & (0U - (crc & 1U)));
    }
  }
  return ~crc;
}

// The length counts the data alone, while the checksum covers the type and the data. That is why
// start is taken after the length has been written.
void PngChunk(Bytes& out, const char* type, const Bytes& data) {
  Put32Big(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Put32Big(out, Crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored (uncompressed) deflate blocks.
Bytes StoredZlib(const Bytes& raw) {
  // The zlib header, naming deflate with a 32 KB window. Read as one big-endian number it must be
  // a multiple of 31, so the two bytes cannot be changed separately.
  Bytes out = {0x78, 0x01};
  std::size_t offset = 0;
  // Runs at least once, so that empty input still yields a final block of length 0.
  do {
    // A stored block has a 16-bit length. 70000 bytes become one block of 65535 and a last one of
    // 4465.
    const std::size_t count = std::min<std::size_t>(raw.size() - offset, 65535);
    const bool last = offset + count == raw.size();
    out.push_back(last ? 1 : 0);
    Put16(out, static_cast<unsigned>(count));
    // The length is repeated with its bits inverted, as a stored block requires.
    Put16(out, static_cast<unsigned>(~count & 0xFFFF));
    out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(offset),
               raw.begin() + static_cast<std::ptrdiff_t>(offset + count));
    offset += count;
  } while (offset < raw.size());
  // Adler-32 over the uncompressed bytes. The running sum starts at 1 and the sum of sums goes
  // into the upper half.
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (const std::uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  Put32Big(out, (b << 16) | a);
  return out;
}

// Writes codes of a fixed width, least significant bit first, as GIF's LZW data does.
class BitWriter {
 public:
  // Codes may straddle bytes. Writing 256 and then 1, both 9 bits wide, gives 0x00, then 0x03
  // holding the top bit of the first code and the low bits of the second, with two bits left for
  // the next byte.
  void Write(unsigned code, int width) {
    for (int i = 0; i < width; ++i) {
      current_ |= ((code >> i) & 1U) << filled_;
      if (++filled_ == 8) {
        bytes_.push_back(static_cast<std::uint8_t>(current_));
        current_ = 0;
        filled_ = 0;
      }
    }
  }
  // Flushes a partly filled byte with zeros in its unused high bits. Call it once, after the last
  // Write, since the partial byte is not reset.
  Bytes Finish() {
    if (filled_ > 0) {
      bytes_.push_back(static_cast<std::uint8_t>(current_));
    }
    return bytes_;
  }

 private:
  Bytes bytes_;
  unsigned current_ = 0;
  int filled_ = 0;
};

}  // namespace

// Makes a repeatable picture whose channels follow different formulas, so that swapped channels or
// shifted rows show up as differences. Values wrap at 256. With alpha, pixel (2, 1) is B 85, G
// 107, R 41 and A 200. The alphas run through five values on both sides of 128, the threshold used
// for on-or-off transparency.
TestPicture PatternPicture(int width, int height, bool with_alpha) {
  constexpr std::array<std::uint8_t, 5> kAlphas = {255, 0, 128, 64, 200};
  TestPicture picture{width, height, Bytes(static_cast<std::size_t>(width) * height * 4)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* pixel = &picture.bgra[(y * width + x) * 4];
      pixel[0] = static_cast<std::uint8_t>(x * 37 + y * 11);
      pixel[1] = static_cast<std::uint8_t>(x * 7 + y * 53 + 40);
      pixel[2] = static_cast<std::uint8_t>(x * x * 3 + y * 29);
      pixel[3] = with_alpha ? kAlphas[(x + 2 * y) % kAlphas.size()] : 255;
    }
  }
  return picture;
}

TestPicture SolidPicture(int width, int height, std::uint8_t b, std::uint8_t g, std::uint8_t r,
                         std::uint8_t a) {
  TestPicture picture{width, height, Bytes(static_cast<std::size_t>(width) * height * 4)};
  for (std::size_t i = 0; i < picture.bgra.size(); i += 4) {
    picture.bgra[i] = b;
    picture.bgra[i + 1] = g;
    picture.bgra[i + 2] = r;
    picture.bgra[i + 3] = a;
  }
  return picture;
}

// Drops alpha and writes the bottom row first, as the positive height in the header announces.
Bytes WriteBmp24(const TestPicture& picture) {
  Bytes out = BmpHeaders(picture, 24, 40, 0, 0);
  for (int y = picture.height - 1; y >= 0; --y) {
    const std::size_t start = out.size();
    for (int x = 0; x < picture.width; ++x) {
      out.insert(out.end(), picture.Pixel(x, y), picture.Pixel(x, y) + 3);
    }
    PadRow(out, start);
  }
  return FinishBmp(std::move(out));
}

// Rows need no padding at four bytes a pixel. The alpha byte is written, but this header gives it
// no meaning.
Bytes WriteBmp32(const TestPicture& picture) {
  Bytes out = BmpHeaders(picture, 32, 40, 0, 0);
  for (int y = picture.height - 1; y >= 0; --y) {
    for (int x = 0; x < picture.width; ++x) {
      out.insert(out.end(), picture.Pixel(x, y), picture.Pixel(x, y) + 4);
    }
  }
  return FinishBmp(std::move(out));
}

Bytes WriteBmp32WithAlpha(const TestPicture& picture) {
  constexpr std::uint32_t kV5HeaderSize = 124;
  // The longer header has room for channel masks. BmpHeaders writes its first 40 bytes, and the
  // masks must follow at once, in the order red, green, blue, alpha.
  Bytes out = BmpHeaders(picture, 32, kV5HeaderSize, 3, 0);  // BI_BITFIELDS
  Put32(out, 0x00FF0000U);                                   // red mask
  Put32(out, 0x0000FF00U);
  Put32(out, 0x000000FFU);
  Put32(out, 0xFF000000U);            // alpha mask
  Put32(out, 0x73524742U);            // LCS_sRGB
  // Fills the header up to byte 138, where the offset written by BmpHeaders says the pixels start.
  out.resize(14 + kV5HeaderSize, 0);  // endpoints, gamma, intent, profile: 0
  for (int y = picture.height - 1; y >= 0; --y) {
    for (int x = 0; x < picture.width; ++x) {
      out.insert(out.end(), picture.Pixel(x, y), picture.Pixel(x, y) + 4);
    }
  }
  return FinishBmp(std::move(out));
}

Bytes WriteBmp8(const TestPicture& picture) {
  // The picture may have at most 256 distinct colours, since each pixel is stored as a one-byte
  // index.
  const std::vector<std::uint32_t> palette = Palette(picture);
  Bytes out = BmpHeaders(picture, 8, 40, 0, static_cast<std::uint32_t>(palette.size()));
  for (const std::uint32_t colour : palette) {
    Put32(out, colour);
  }
  for (int y = picture.height - 1; y >= 0; --y) {
    const std::size_t start = out.size();
    for (int x = 0; x < picture.width; ++x) {
      out.push_back(PaletteIndex(palette, Colour(picture.Pixel(x, y))));
    }
    PadRow(out, start);
  }
  return FinishBmp(std::move(out));
}

Bytes WriteBmp16(const TestPicture& picture) {
  Bytes out = BmpHeaders(picture, 16, 40, 0, 0);
  for (int y = picture.height - 1; y >= 0; --y) {
    const std::size_t start = out.size();
    for (int x = 0; x < picture.width; ++x) {
      const std::uint8_t* pixel = picture.Pixel(x, y);
      // Keeps the top five bits of each channel, with blue lowest and bit 15 clear. Pure red
      // becomes 31 << 10 = 0x7C00. As555 gives the picture to expect back.
      Put16(out, (pixel[0] >> 3U) | ((pixel[1] >> 3U) << 5U) | ((pixel[2] >> 3U) << 10U));
    }
    PadRow(out, start);
  }
  return FinishBmp(std::move(out));
}

Bytes WritePng(const TestPicture& picture, bool with_alpha) {
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  Put32Big(header, static_cast<std::uint32_t>(picture.width));
  Put32Big(header, static_cast<std::uint32_t>(picture.height));
  // Eight bits a channel, colour type 6 (RGB with alpha) or 2 (RGB), then the standard compression
  // and filter methods and no interlacing.
  header.insert(header.end(), {8, static_cast<std::uint8_t>(with_alpha ? 6 : 2), 0, 0, 0});
  PngChunk(out, "IHDR", header);
  Bytes raw;
  for (int y = 0; y < picture.height; ++y) {
    // Each row begins with its own filter byte, so a row takes 1 + width * 3 bytes, or 1 + width *
    // 4 with alpha.
    raw.push_back(0);  // filter: none
    for (int x = 0; x < picture.width; ++x) {
      const std::uint8_t* pixel = picture.Pixel(x, y);
      raw.insert(raw.end(), {pixel[2], pixel[1], pixel[0]});
      if (with_alpha) {
        raw.push_back(pixel[3]);
      }
    }
  }
  PngChunk(out, "IDAT", StoredZlib(raw));
  // The closing chunk has no data but still carries a length and a checksum.
  PngChunk(out, "IEND", {});
  return out;
}

Bytes WriteTiff(const TestPicture& picture, bool with_alpha) {
  const unsigned samples = with_alpha ? 4 : 3;
  const std::uint32_t data_size =
      static_cast<std::uint32_t>(picture.width) * picture.height * samples;
  // Must equal the number of entry calls below, because the offsets are worked out from it before
  // anything is written.
  const unsigned entries = with_alpha ? 11 : 10;
  // The directory is a 2-byte count, 12 bytes an entry and a 4-byte link. With alpha that is 2 +
  // 132 + 4 = 138, so the bit depths start at 146 and the pixels at 154.
  const std::uint32_t ifd_size = 2 + entries * 12 + 4;
  const std::uint32_t bits_offset = 8 + ifd_size;
  const std::uint32_t data_offset = bits_offset + samples * 2;
  Bytes out = {'I', 'I', 42, 0};
  Put32(out, 8);
  Put16(out, entries);
  // Appends one directory entry. TIFF wants the tags in ascending order, so a new call has to go
  // in its numeric place.
  auto entry = [&out](unsigned tag, unsigned type, std::uint32_t count, std::uint32_t value) {
    Put16(out, tag);
    Put16(out, type);
    Put32(out, count);
    // A single short sits in the first two bytes of the four-byte value field, and the rest is
    // filled with zeros.
    if (type == 3 && count == 1) {
      Put16(out, value);
      Put16(out, 0);
    } else {
      Put32(out, value);
    }
  };
  constexpr unsigned kShort = 3;
  constexpr unsigned kLong = 4;
  entry(256, kLong, 1, static_cast<std::uint32_t>(picture.width));
  entry(257, kLong, 1, static_cast<std::uint32_t>(picture.height));
  // Three or four shorts do not fit in the four-byte field, so it holds the offset where they are
  // stored.
  entry(258, kShort, samples, bits_offset);
  entry(259, kShort, 1, 1);  // no compression
  entry(262, kShort, 1, 2);  // RGB
  entry(273, kLong, 1, data_offset);
  entry(277, kShort, 1, samples);
  // The whole picture is one strip, so a single offset and a single byte count describe it.
  entry(278, kLong, 1, static_cast<std::uint32_t>(picture.height));
  entry(279, kLong, 1, data_size);
  entry(284, kShort, 1, 1);  // chunky
  if (with_alpha) {
    entry(338, kShort, 1, 2);  // unassociated alpha
  }
  // A link of 0 ends the chain of directories.
  Put32(out, 0);
  for (unsigned i = 0; i < samples; ++i) {
    Put16(out, 8);
  }
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const std::uint8_t* pixel = picture.Pixel(x, y);
      out.insert(out.end(), {pixel[2], pixel[1], pixel[0]});
      if (with_alpha) {
        out.push_back(pixel[3]);
      }
    }
  }
  return out;
}

// Builds the image of one icon entry, a BMP without its 14-byte file header, followed by a 1-bit
// transparency mask. The branches below serve 8, 24 and 32 bits; the 8-bit form needs a picture of
// at most 256 colours.
IcoImage IcoBmpEntry(const TestPicture& picture, unsigned bits, bool alpha_bytes) {
  const std::vector<std::uint32_t> palette =
      bits == 8 ? Palette(picture) : std::vector<std::uint32_t>();
  Bytes image;
  Put32(image, 40);
  Put32(image, static_cast<std::uint32_t>(picture.width));
  Put32(image, static_cast<std::uint32_t>(picture.height * 2));  // colour rows and mask rows
  Put16(image, 1);
  Put16(image, bits);
  Put32(image, 0);  // BI_RGB
  for (int i = 0; i < 3; ++i) {
    Put32(image, 0);
  }
  Put32(image, static_cast<std::uint32_t>(palette.size()));
  Put32(image, 0);
  for (const std::uint32_t colour : palette) {
    Put32(image, colour);
  }
  for (int y = picture.height - 1; y >= 0; --y) {
    const std::size_t start = image.size();
    for (int x = 0; x < picture.width; ++x) {
      const std::uint8_t* pixel = picture.Pixel(x, y);
      if (bits == 8) {
        image.push_back(PaletteIndex(palette, Colour(pixel)));
      } else {
        image.insert(image.end(), pixel, pixel + 3);
        if (bits == 32) {
          // With alpha_bytes false the fourth byte is 0 throughout, so only the mask tells which
          // pixels are transparent.
          image.push_back(alpha_bytes ? pixel[3] : 0);
        }
      }
    }
    while ((image.size() - start) % 4 != 0) {
      image.push_back(0);
    }
  }
  // Mask rows are rounded up to 32 bits. A width of 33 gives 2 * 4 = 8 bytes.
  const std::size_t mask_row = static_cast<std::size_t>((picture.width + 31) / 32) * 4;
  for (int y = picture.height - 1; y >= 0; --y) {
    Bytes row(mask_row, 0);
    for (int x = 0; x < picture.width; ++x) {
      // A set bit means transparent, and the leftmost pixel is the highest bit. Alpha 127 sets it,
      // 128 does not.
      if (picture.Pixel(x, y)[3] < 128) {
        row[x / 8] = static_cast<std::uint8_t>(row[x / 8] | (0x80U >> (x % 8)));
      }
    }
    image.insert(image.end(), row.begin(), row.end());
  }
  return {picture.width, picture.height, bits, std::move(image)};
}

IcoImage IcoPngEntry(const TestPicture& picture) {
  return {picture.width, picture.height, 32, WritePng(picture, true)};
}

Bytes WriteIcoFile(const std::vector<IcoImage>& entries) {
  Bytes out;
  Put16(out, 0);
  Put16(out, 1);  // icon
  Put16(out, static_cast<unsigned>(entries.size()));
  // Images follow the 6-byte header and the 16-byte directory entries. With two entries the first
  // image starts at 38, and each later one starts where the previous ends.
  std::size_t offset = 6 + entries.size() * 16;
  for (const IcoImage& entry : entries) {
    out.push_back(static_cast<std::uint8_t>(entry.width));  // 256 is written as 0
    out.push_back(static_cast<std::uint8_t>(entry.height));
    out.push_back(0);
    out.push_back(0);
    Put16(out, 1);
    Put16(out, entry.bits);
    Put32(out, static_cast<std::uint32_t>(entry.bytes.size()));
    Put32(out, static_cast<std::uint32_t>(offset));
    offset += entry.bytes.size();
  }
  // Must go through the entries in the same order as the directory loop, or the offsets written
  // there point at the wrong images.
  for (const IcoImage& entry : entries) {
    out.insert(out.end(), entry.bytes.begin(), entry.bytes.end());
  }
  return out;
}

Bytes WriteIco(const TestPicture& picture) {
  return WriteIcoFile({IcoBmpEntry(picture, 32, true)});
}

Bytes WriteGif(const TestPicture& picture) {
  const TestPicture opaque = WithoutAlpha(picture);
  std::vector<std::uint32_t> palette = Palette(opaque);
  // Transparent pixels get an index of their own just past the picture's colours, so the picture
  // may have at most 255 distinct colours.
  const auto transparent_index = static_cast<std::uint8_t>(palette.size());
  // The transparent entry is black, yet opaque black pixels keep their own index, because the
  // search in PaletteIndex returns the first match.
  palette.push_back(0);
  // The header announces a table of 256 colours, so the unused entries have to be written as well.
  palette.resize(256, 0);
  Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
  Put16(out, static_cast<unsigned>(picture.width));
  Put16(out, static_cast<unsigned>(picture.height));
  out.insert(out.end(), {0xF7, 0, 0});  // global table of 256 colours
  for (const std::uint32_t colour : palette) {
    out.insert(out.end(),
               {static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
                static_cast<std::uint8_t>(colour)});
  }
  // Graphic control block. Its flag 1 makes the transparent index valid; without it those pixels
  // would be drawn in the entry's colour.
  out.insert(out.end(), {0x21, 0xF9, 4, 1, 0, 0, transparent_index, 0});
  out.push_back(0x2C);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, static_cast<unsigned>(picture.width));
  Put16(out, static_cast<unsigned>(picture.height));
  out.push_back(0);
  out.push_back(8);  // LZW minimum code size
  // Literal codes only, with a clear code often enough that the code width stays 9 bits.
  constexpr unsigned kClear = 256;
  constexpr unsigned kEnd = 257;
  BitWriter bits;
  int since_clear = 0;
  bits.Write(kClear, 9);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      // A decoder adds a table entry for each code after the first, so 250 codes fill entries 258
      // to 506. That stays below the 512 at which codes would grow to 10 bits.
      if (since_clear == 250) {
        bits.Write(kClear, 9);
        since_clear = 0;
      }
      const std::uint8_t* pixel = picture.Pixel(x, y);
      bits.Write(pixel[3] < 128 ? transparent_index : PaletteIndex(palette, Colour(pixel)), 9);
      ++since_clear;
    }
  }
  bits.Write(kEnd, 9);
  const Bytes data = bits.Finish();
  // The data is cut into blocks of at most 255 bytes, each preceded by its length. 600 bytes
  // become 255, 255 and 90.
  for (std::size_t offset = 0; offset < data.size(); offset += 255) {
    const std::size_t count = std::min<std::size_t>(255, data.size() - offset);
    out.push_back(static_cast<std::uint8_t>(count));
    out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(offset),
               data.begin() + static_cast<std::ptrdiff_t>(offset + count));
  }
  // An empty block ends the image data, and the byte after it ends the file.
  out.push_back(0);
  out.push_back(0x3B);
  return out;
}

TestPicture WithoutAlpha(const TestPicture& picture) {
  TestPicture result = picture;
  for (std::size_t i = 3; i < result.bgra.size(); i += 4) {
    result.bgra[i] = 255;
  }
  return result;
}

// Uses the same threshold as the GIF writer and the icon mask, so it gives the transparency those
// formats can keep; 127 becomes 0 and 128 becomes 255.
TestPicture BinaryAlpha(const TestPicture& picture) {
  TestPicture result = picture;
  for (std::size_t i = 3; i < result.bgra.size(); i += 4) {
    result.bgra[i] = result.bgra[i] < 128 ? 0 : 255;
  }
  return result;
}

TestPicture As555(const TestPicture& picture) {
  TestPicture result = WithoutAlpha(picture);
  for (std::size_t i = 0; i < result.bgra.size(); ++i) {
    if (i % 4 != 3) {
      const unsigned five = result.bgra[i] >> 3U;
      // Widens five bits to eight by repeating the top three bits at the bottom, so 255 stays 255.
      // A value of 200 becomes 25 and then 200 | 6 = 206.
      result.bgra[i] = static_cast<std::uint8_t>((five << 3U) | (five >> 2U));
    }
  }
  return result;
}

}  // namespace kelvo_test
