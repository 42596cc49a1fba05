// Small picture files written byte by byte, the same on every platform, so that the decoders
// of both platforms can be held to the same pixels.
#ifndef KELVO_TESTS_SUPPORT_PICTURE_FILES_H_
#define KELVO_TESTS_SUPPORT_PICTURE_FILES_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelvo_test {

using Bytes = std::vector<std::uint8_t>;

// A picture in straight BGRA, rows top first, no padding.
struct TestPicture {
  int width = 0;
  int height = 0;
  Bytes bgra;
  const std::uint8_t* Pixel(int x, int y) const { return &bgra[(y * width + x) * 4]; }
};

// A picture of width x height with varied colours; with_alpha adds varied alpha, including
// fully transparent pixels that carry a colour.
TestPicture PatternPicture(int width, int height, bool with_alpha);
// A picture whose every pixel is one colour.
TestPicture SolidPicture(int width, int height, std::uint8_t b, std::uint8_t g, std::uint8_t r,
                         std::uint8_t a);

// The writers. Each writes what its format can hold: colours beyond it are reduced (as the
// expected pictures below say), alpha is dropped by formats without it.
Bytes WriteBmp24(const TestPicture& picture);
Bytes WriteBmp32(const TestPicture& picture);           // BI_RGB: alpha bytes written, unused
Bytes WriteBmp32WithAlpha(const TestPicture& picture);  // BITMAPV5HEADER with an alpha mask
Bytes WriteBmp8(const TestPicture& picture);            // palette of at most 256 colours
Bytes WriteBmp16(const TestPicture& picture);           // BI_RGB 5-5-5
Bytes WritePng(const TestPicture& picture, bool with_alpha);
Bytes WriteTiff(const TestPicture& picture, bool with_alpha);
Bytes WriteIco(const TestPicture& picture);  // one 32-bit BMP entry with alpha

// Icons. A BMP entry holds the colour image at bits a pixel (8: a palette; 32: B, G, R and A
// when alpha_bytes, else B, G, R and 0) and an AND mask whose bit is set where A < 128. A PNG
// entry is a PNG file. An icon file holds entries in the order given.
struct IcoImage {
  int width = 0;
  int height = 0;
  unsigned bits = 0;
  Bytes bytes;
};
IcoImage IcoBmpEntry(const TestPicture& picture, unsigned bits, bool alpha_bytes);
IcoImage IcoPngEntry(const TestPicture& picture);
Bytes WriteIcoFile(const std::vector<IcoImage>& entries);
// Byte offsets in an icon file of one entry: the first entry's size and offset fields, and
// where that entry's image begins.
inline constexpr std::size_t kIcoEntrySizeField = 14;
inline constexpr std::size_t kIcoEntryOffsetField = 18;
inline constexpr std::size_t kIcoFirstImage = 22;
Bytes WriteGif(const TestPicture& picture);  // A below 128 becomes transparent

// What a decoder gives for a picture written without alpha (A = 255), and with 5-bit colour.
TestPicture WithoutAlpha(const TestPicture& picture);
TestPicture As555(const TestPicture& picture);
// A 0 where A < 128, else 255: what a GIF holds, and an icon entry whose AND mask applies.
TestPicture BinaryAlpha(const TestPicture& picture);

}  // namespace kelvo_test

#endif  // KELVO_TESTS_SUPPORT_PICTURE_FILES_H_
