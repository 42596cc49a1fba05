/*
 * Draws the logo into an in-memory grid of RGB pixels, then writes that grid out as an
 * uncompressed 24-bit BMP. Painting runs from back to front (corners and edge, then mark, then
 * letters), and a later Set overwrites an earlier one. The header fields are appended in file
 * order, so the sequence of Put16 and Put32 calls is the layout itself.
 */
#include "logo_picture.h"

#include <array>
#include <cstdlib>

namespace kelvo_logo {
namespace {

struct Rgb {
  std::uint8_t r;
  std::uint8_t g;
  std::uint8_t b;
};

constexpr Rgb kPanel{18, 32, 74};
constexpr Rgb kEdge{58, 96, 170};
constexpr Rgb kLetters{255, 255, 255};
constexpr Rgb kMark{255, 140, 26};
constexpr int kCorner = 12;
constexpr int kScale = 6;  // each cell of the 5 x 7 letters is 6 x 6 pixels

// K, E, L, V, O on 5 x 7 cells, one row a string.
constexpr std::array<std::array<const char*, 7>, 5> kGlyphs = {{
    {"X...X", "X..X.", "X.X..", "XX...", "X.X..", "X..X.", "X...X"},
    {"XXXXX", "X....", "X....", "XXXX.", "X....", "X....", "XXXXX"},
    {"X....", "X....", "X....", "X....", "X....", "X....", "XXXXX"},
    {"X...X", "X...X", "X...X", "X...X", ".X.X.", ".X.X.", "..X.."},
    {".XXX.", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."},
}};

class Picture {
 public:
  // Every pixel starts in the panel colour, so MakeLogoBmp paints only what differs from it.
  Picture() : pixels_(static_cast<std::size_t>(kLogoWidth) * kLogoHeight, kPanel) {}
  void Set(int x, int y, Rgb colour) {
    // Points outside the picture are dropped here; At has no such check, so its callers must stay
    // in range.
    if (x >= 0 && y >= 0 && x < kLogoWidth && y < kLogoHeight) {
      pixels_[static_cast<std::size_t>(y) * kLogoWidth + x] = colour;
    }
  }
  [[nodiscard]] Rgb At(int x, int y) const {
    return pixels_[static_cast<std::size_t>(y) * kLogoWidth + x];
  }

 private:
  std::vector<Rgb> pixels_;
};

// Outside the rounded panel: black, which hosts can key away.
bool OutsideCorner(int x, int y) {
  // Clamps the point to the rectangle kCorner pixels in, then measures the distance to it. (3, 3)
  // gives 81 + 81 = 162 > 144, outside; (4, 4) gives 128, inside.
  const int cx = x < kCorner ? kCorner : x >= kLogoWidth - kCorner ? kLogoWidth - kCorner - 1 : x;
  const int cy = y < kCorner ? kCorner : y >= kLogoHeight - kCorner ? kLogoHeight - kCorner - 1 : y;
  const int dx = x - cx;
  const int dy = y - cy;
  return dx * dx + dy * dy > kCorner * kCorner;
}

// Low byte first, as BMP stores numbers: 2835 (0x0B13) becomes 0x13, 0x0B.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

}  // namespace

std::vector<std::uint8_t> MakeLogoBmp() {
  Picture picture;
  for (int y = 0; y < kLogoHeight; ++y) {
    for (int x = 0; x < kLogoWidth; ++x) {
      if (OutsideCorner(x, y)) {
        picture.Set(x, y, Rgb{0, 0, 0});
      } else if (y < 3 || y >= kLogoHeight - 3 || x < 3 || x >= kLogoWidth - 3 ||
                 OutsideCorner(x + (x < kLogoWidth / 2 ? -3 : 3),
                               y + (y < kLogoHeight / 2 ? -3 : 3))) {
        // Testing a point 3 pixels further out on both axes makes the band follow the curve: (6,
        // 6) tests (3, 3), which is outside.
        picture.Set(x, y, kEdge);
      }
    }
  }
  // The play mark: a triangle pointing right.
  for (int y = 14; y < 50; ++y) {
    // Row 32 reaches 28 pixels, row 15 only 1 and row 14 none. Dividing before multiplying would
    // give 0 everywhere but row 32.
    const int reach = (18 - std::abs(y - 32)) * 28 / 18;
    for (int x = 18; x < 18 + reach; ++x) {
      picture.Set(x, y, kMark);
    }
  }
  // The letters, 30 pixels wide with 6 between them, starting at column 58.
  for (std::size_t letter = 0; letter < kGlyphs.size(); ++letter) {
    const int left = 58 + static_cast<int>(letter) * 34;
    for (int row = 0; row < 7; ++row) {
      for (int column = 0; column < 5; ++column) {
        if (kGlyphs[letter][static_cast<std::size_t>(row)][column] != 'X') {
          continue;
        }
        for (int dy = 0; dy < kScale; ++dy) {
          for (int dx = 0; dx < kScale; ++dx) {
            picture.Set(left + column * kScale + dx, 11 + row * kScale + dy, kLetters);
          }
        }
      }
    }
  }

  // Rounds a row up to a multiple of 4 bytes; 232 pixels make 696, already one, so the padding
  // loop adds nothing at this width.
  const std::uint32_t row_bytes = (kLogoWidth * 3 + 3) & ~3u;
  const std::uint32_t pixel_bytes = row_bytes * kLogoHeight;
  std::vector<std::uint8_t> file;
  file.reserve(54 + pixel_bytes);
  file.push_back('B');
  file.push_back('M');
  Put32(file, 54 + pixel_bytes);
  Put32(file, 0);
  // Offset of the pixels: 14 bytes of file header plus 40 of info header.
  Put32(file, 54);
  Put32(file, 40);
  Put32(file, kLogoWidth);
  Put32(file, kLogoHeight);  // positive: bottom-up
  Put16(file, 1);
  Put16(file, 24);
  Put32(file, 0);  // BI_RGB
  Put32(file, pixel_bytes);
  Put32(file, 2835);  // 72 dots per inch
  Put32(file, 2835);
  Put32(file, 0);
  Put32(file, 0);
  for (int y = kLogoHeight - 1; y >= 0; --y) {
    for (int x = 0; x < kLogoWidth; ++x) {
      const Rgb colour = picture.At(x, y);
      file.push_back(colour.b);
      file.push_back(colour.g);
      file.push_back(colour.r);
    }
    for (std::uint32_t pad = kLogoWidth * 3; pad < row_bytes; ++pad) {
      file.push_back(0);
    }
  }
  return file;
}

}  // namespace kelvo_logo
