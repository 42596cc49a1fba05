/*
 * Builds the list of test pictures together with the encoder settings that turn each into a JPEG
 * or WebP file. Each entry keeps the source picture beside the tolerance a decoder is allowed, so
 * one list serves both for encoding and for checking decoded pixels. The lossless entry has
 * tolerance 0, while the lossy ones allow a few levels per channel.
 */
#include "support/encoded_pictures.h"

#include <array>

namespace kelvo_test {
namespace {

// Blocks of 8 x 8 pixels in eight colours, four across and two down: a JPEG at 4:4:4 keeps
// each block flat, so a decoder lands close to every pixel and shows where each block went.
TestPicture Blocks() {
  constexpr std::array<std::array<std::uint8_t, 3>, 8> kColours = {{{40, 60, 200},
                                                                    {200, 60, 40},
                                                                    {60, 200, 60},
                                                                    {230, 230, 230},
                                                                    {20, 20, 20},
                                                                    {120, 200, 220},
                                                                    {180, 100, 150},
                                                                    {90, 140, 30}}};
  TestPicture picture = SolidPicture(32, 16, 0, 0, 0, 255);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 32; ++x) {
      // Picks the colour by block row and column: x = 17, y = 9 gives 1 * 4 + 2 = 6, the seventh
      // colour. Its values are in B, G, R order, and the fourth byte stays as SolidPicture set it.
      const auto& colour = kColours[(y / 8) * 4 + x / 8];
      std::uint8_t* pixel = &picture.bgra[static_cast<std::size_t>(y * 32 + x) * 4];
      pixel[0] = colour[0];
      pixel[1] = colour[1];
      pixel[2] = colour[2];
    }
  }
  return picture;
}

}  // namespace

const std::vector<EncodedPicture>& EncodedPictures() {
  // Built on the first call and kept until the program ends, so references into the list stay
  // valid.
  static const std::vector<EncodedPicture> pictures = {
      {"jpeg 4:4:4 blocks",
       EncodedFormat::kJpeg,
       Blocks(),
       "mjpeg",
       "yuvj444p",
       {{"q:v", "2"}},
       4,
       true},
      {"jpeg 4:2:0 solid",
       EncodedFormat::kJpeg,
       SolidPicture(24, 16, 40, 160, 220, 255),
       "mjpeg",
       "yuvj420p",
       {{"q:v", "2"}},
       4,
       true},
      {"webp lossless with alpha",
       EncodedFormat::kWebp,
       PatternPicture(9, 6, true),
       "libwebp",
       "bgra",
       {{"lossless", "1"}},
       0,
       false},
      {"webp lossy solid",
       EncodedFormat::kWebp,
       SolidPicture(24, 16, 40, 160, 220, 255),
       "libwebp",
       "yuv420p",
       {{"quality", "90"}},
       6,
       true},
  };
  return pictures;
}

}  // namespace kelvo_test
