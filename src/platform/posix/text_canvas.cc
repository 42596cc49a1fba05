// The text canvas on Linux: a 1-bit bitmap in memory, text shaped by HarfBuzz and drawn
// with FreeType's monochrome renderer, as a monochrome GDI memory context draws it; or, with
// coverage, a byte a pixel drawn with FreeType's grey renderer.
#include "platform/text_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "platform/posix/font_object.h"

namespace kelvo::platform {
namespace {

// Maps each byte to the code unit of the same number, which reads the text as Latin-1. The step
// through unsigned char matters where char is signed: byte 0xE9 becomes U+00E9, while a direct
// cast would sign-extend it to U+FFE9.
std::u16string Widened(std::string_view text) {
  std::u16string wide;
  wide.reserve(text.size());
  for (const char c : text) {
    wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  }
  return wide;
}

// Holds one selected font and one bitmap. Measuring needs only a font; drawing also needs an
// earlier PrepareBitmap, after which ReadMask and ReadCoverage can each copy out either kind of
// bitmap, converting where the kinds differ. Drawing shapes the text anew, so it does not depend
// on a Measure before it.
class PosixTextCanvas final : public TextCanvas {
 public:
  // One earlier font is remembered, not a stack: a second SelectFont before RestoreFont overwrites
  // it. A handle that is not live leaves no font selected, but previous_font_ is set all the same,
  // so RestoreFont brings the earlier font back after a refusal too.
  bool SelectFont(KelvoFontHandle font) override {
    previous_font_ = font_;
    if (!IsLiveFont(font)) {
      font_ = nullptr;
      return false;
    }
    font_ = font;
    return true;
  }

  void RestoreFont() override { font_ = previous_font_; }

  bool Measure(WideText text, TextExtent* extent) override {
    return MeasureUtf16(text.data(), text.size(), extent);
  }

  bool MeasureNarrow(std::string_view text, TextExtent* extent) override {
    try {
      const std::u16string wide = Widened(text);
      return MeasureUtf16(wide.data(), wide.size(), extent);
    } catch (const std::bad_alloc&) {
      return false;
    }
  }

  // Only records the wish: the bitmap held keeps its kind, told by grey_, until the next
  // PrepareBitmap.
  bool SetCoverage(bool coverage) override {
    coverage_ = coverage;
    return true;
  }

  CanvasStatus PrepareBitmap(std::int32_t width, std::int32_t height) override {
    // The 31 leaves room to round a row's bits up to a multiple of 32 within the int32 range.
    if (width <= 0 || height <= 0 || width > std::numeric_limits<std::int32_t>::max() - 31) {
      return CanvasStatus::kNoBitmap;
    }
    // A byte a pixel with coverage, else whole 32-bit words of bits a row.
    const std::int32_t stride = coverage_ ? width : MaskStride(width);
    const std::int64_t bytes = static_cast<std::int64_t>(stride) * height;
    if (bytes > std::numeric_limits<std::int32_t>::max()) {
      return CanvasStatus::kNoBitmap;
    }
    // A bitmap of the same size and kind is reused and only cleared. When the allocation fails the
    // old bitmap is gone too, and the null bits_ makes later draws and reads fail.
    if (!bits_ || width != width_ || height != height_ || coverage_ != grey_) {
      bits_.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(bytes)]);
      if (!bits_) {
        width_ = height_ = stride_ = 0;
        return CanvasStatus::kNoBitmap;
      }
      width_ = width;
      height_ = height;
      stride_ = stride;
      grey_ = coverage_;
    }
    std::memset(bits_.get(), 0, static_cast<std::size_t>(bytes));
    return CanvasStatus::kOk;
  }

  void ReleaseBitmap() override {
    bits_.reset();
    grey_ = false;
    width_ = height_ = stride_ = 0;
  }

  CanvasStatus Draw(std::int32_t x, std::int32_t y, WideText text) override {
    return DrawUtf16(x, y, text.data(), text.size());
  }

  CanvasStatus DrawNarrow(std::int32_t x, std::int32_t y, std::string_view text) override {
    try {
      const std::u16string wide = Widened(text);
      return DrawUtf16(x, y, wide.data(), wide.size());
    } catch (const std::bad_alloc&) {
      return CanvasStatus::kDrawFailed;
    }
  }

  CanvasStatus ReadMask(std::uint8_t* mask, std::size_t size) override {
    if (!bits_ || mask == nullptr) {
      return CanvasStatus::kReadFailed;
    }
    // Taken from the width, not from stride_, which counts a byte a pixel in a grey bitmap: 33
    // pixels need 8 mask bytes a row but have a stride of 33.
    const auto row_bytes = static_cast<std::size_t>(MaskStride(width_));
    if (size < row_bytes * static_cast<std::size_t>(height_)) {
      return CanvasStatus::kReadFailed;
    }
    // The bitmap is held top-down; the mask is bottom-up.
    for (std::int32_t row = 0; row < height_; ++row) {
      std::uint8_t* out = mask + static_cast<std::size_t>(height_ - 1 - row) * row_bytes;
      const std::uint8_t* in = bits_.get() + static_cast<std::size_t>(row) * stride_;
      if (!grey_) {
        std::memcpy(out, in, row_bytes);
        continue;
      }
      std::memset(out, 0, row_bytes);
      for (std::int32_t column = 0; column < width_; ++column) {
        // Coverage of 128 sets the bit, 127 leaves it clear. Column 10 goes to byte 1 as 0x20.
        if (in[column] >= 128) {
          out[column / 8] |= static_cast<std::uint8_t>(0x80u >> (column % 8));
        }
      }
    }
    return CanvasStatus::kOk;
  }

  // Rows come out top-down and unpadded, width_ bytes each, unlike those of ReadMask. A 1-bit
  // bitmap yields only the values 0 and 255.
  CanvasStatus ReadCoverage(std::uint8_t* coverage, std::size_t size) override {
    if (!bits_ || coverage == nullptr) {
      return CanvasStatus::kReadFailed;
    }
    const auto row_bytes = static_cast<std::size_t>(width_);
    if (size < row_bytes * static_cast<std::size_t>(height_)) {
      return CanvasStatus::kReadFailed;
    }
    for (std::int32_t row = 0; row < height_; ++row) {
      std::uint8_t* out = coverage + static_cast<std::size_t>(row) * row_bytes;
      const std::uint8_t* in = bits_.get() + static_cast<std::size_t>(row) * stride_;
      if (grey_) {
        std::memcpy(out, in, row_bytes);
        continue;
      }
      for (std::int32_t column = 0; column < width_; ++column) {
        out[column] = ((in[column / 8] >> (7 - column % 8)) & 1) != 0 ? 255 : 0;
      }
    }
    return CanvasStatus::kOk;
  }

 private:
  // The selected font's faces, or the context's own default font's.
  FontFaces* Faces() {
    // Asked at each use, because the font may have been deleted since it was selected; the default
    // font then takes its place.
    if (font_ != nullptr && IsLiveFont(font_)) {
      return font_->faces.get();
    }
    // Opened when first needed and kept as long as the canvas. A failed Open leaves it null, so
    // the next call tries again.
    if (!default_font_) {
      KelvoLogFont description{};
      description.lfCharSet = KELVO_DEFAULT_CHARSET;
      default_font_ = FontFaces::Open(description);
    }
    return default_font_.get();
  }

  // An empty string measures 0 wide and one cell high, as every other string.
  bool MeasureUtf16(const char16_t* text, std::size_t length, TextExtent* extent) {
    FontFaces* faces = Faces();
    if (faces == nullptr) {
      return false;
    }
    if (length == 0) {
      *extent = {0, faces->ascent() + faces->descent()};
      return true;
    }
    if (!faces->Shape(text, length, &shaped_)) {
      return false;
    }
    // The 64-bit advance is held to the extent's 32-bit range: a negative sum becomes 0, one above
    // 2147483647 becomes that limit.
    extent->cx = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(shaped_.advance, 0, std::numeric_limits<std::int32_t>::max()));
    extent->cy = faces->ascent() + faces->descent();
    return true;
  }

  // Clears the rectangle of the cells to the background, then sets the glyphs' pixels.
  CanvasStatus DrawUtf16(std::int32_t x, std::int32_t y, const char16_t* text, std::size_t length) {
    // Shaping comes before any pixel is touched, so a failure leaves the bitmap as it was.
    FontFaces* faces = Faces();
    if (!bits_ || faces == nullptr || !faces->Shape(text, length, &shaped_)) {
      return CanvasStatus::kDrawFailed;
    }
    const std::int64_t cell_height = faces->ascent() + faces->descent();
    if (faces->rotated()) {
      DrawTurned(*faces, x, y);
      return CanvasStatus::kOk;
    }
    // All cells are cleared before the first glyph is drawn; clearing them one by one would cut
    // off the parts of a glyph that reach into the next cell.
    FillRectangle(x, y, x + shaped_.advance, y + cell_height, false);
    // Positions are summed in 64 bits, as x and y may lie far outside the bitmap; what falls
    // outside is clipped when pixels are written.
    const std::int64_t baseline = static_cast<std::int64_t>(y) + faces->ascent();
    for (const ShapedGlyph& glyph : shaped_.glyphs) {
      GlyphImage image;
      if (!faces->Render(glyph, Mode(), &image)) {
        continue;  // a glyph without an outline draws nothing, as a blank does
      }
      const std::int64_t left = static_cast<std::int64_t>(x) + glyph.x + image.left;
      // Bitmap rows count downwards, glyph.y and image.top upwards: with the baseline at 12,
      // glyph.y 0 and image.top 9, the image starts at row 3.
      const std::int64_t top = baseline - glyph.y - image.top;
      DrawGlyph(image, left, top);
    }
    for (const FontFaces::DecorationLine* line : {&faces->underline(), &faces->strikeout()}) {
      if (line->drawn) {
        FillRectangle(x, baseline + line->offset, x + shaped_.advance,
                      baseline + line->offset + line->thickness, true);
      }
    }
    return CanvasStatus::kOk;
  }

  // Text on a turned baseline: the cells, glyph origins and lines are turned about (x, y),
  // the top-left corner of the first cell, as GDI turns them for an escapement. Positions
  // along the baseline are (u, v): u along it, v down from the cells' top.
  void DrawTurned(FontFaces& faces, std::int32_t x, std::int32_t y) {
    const Turn turn{static_cast<double>(x), static_cast<double>(y), faces.cosine(), faces.sine()};
    const auto advance = static_cast<double>(shaped_.advance);
    FillTurned(turn, 0, 0, advance, faces.ascent() + faces.descent(), false);
    for (const ShapedGlyph& glyph : shaped_.glyphs) {
      GlyphImage image;
      if (!faces.Render(glyph, Mode(), &image)) {
        continue;
      }
      const double u = glyph.x;
      // The baseline lies at v = ascent, and a raised glyph has a smaller v.
      const double v = faces.ascent() - glyph.y;
      // For a quarter turn (cosine 0, sine 1), u = 10 and v = 12 give (x + 12, y - 10): the text
      // runs up the bitmap.
      const std::int64_t origin_x = std::llround(turn.x + u * turn.cosine + v * turn.sine);
      const std::int64_t origin_y = std::llround(turn.y - u * turn.sine + v * turn.cosine);
      // Only the origin is turned here. The image was rendered through the face's matrix, which
      // already carries the escapement, so left and top are added unturned.
      DrawGlyph(image, origin_x + image.left, origin_y - image.top);
    }
    for (const FontFaces::DecorationLine* line : {&faces.underline(), &faces.strikeout()}) {
      if (line->drawn) {
        const double top = faces.ascent() + line->offset;
        FillTurned(turn, 0, top, advance, top + line->thickness, true);
      }
    }
  }

  struct Turn {
    double x;
    double y;
    double cosine;
    double sine;
  };

  // Sets or clears the pixels whose centres lie in the turned rectangle [u0, u1) x [v0, v1).
  void FillTurned(const Turn& turn, double u0, double v0, double u1, double v1, bool set) {
    // Finds the upright box around the four turned corners. It starts from the pivot, so it can be
    // larger than needed; the test of each pixel decides what is filled.
    double left = turn.x;
    double right = turn.x;
    double top = turn.y;
    double bottom = turn.y;
    for (const double u : {u0, u1}) {
      for (const double v : {v0, v1}) {
        const double corner_x = turn.x + u * turn.cosine + v * turn.sine;
        const double corner_y = turn.y - u * turn.sine + v * turn.cosine;
        left = std::min(left, corner_x);
        right = std::max(right, corner_x);
        top = std::min(top, corner_y);
        bottom = std::max(bottom, corner_y);
      }
    }
    // Rounding outwards keeps every pixel whose centre may lie inside, and the limits keep
    // SetPixel within the bitmap.
    const auto first_column = static_cast<std::int64_t>(std::max(0.0, std::floor(left)));
    const auto last_column = static_cast<std::int64_t>(std::min<double>(width_, std::ceil(right)));
    const auto first_row = static_cast<std::int64_t>(std::max(0.0, std::floor(top)));
    const auto last_row = static_cast<std::int64_t>(std::min<double>(height_, std::ceil(bottom)));
    for (std::int64_t row = first_row; row < last_row; ++row) {
      for (std::int64_t column = first_column; column < last_column; ++column) {
        const double dx = static_cast<double>(column) + 0.5 - turn.x;
        const double dy = static_cast<double>(row) + 0.5 - turn.y;
        // The inverse of the corner formula turns the pixel's centre back into (u, v). The upper
        // bounds are exclusive, so a centre on the edge shared by two adjoining rectangles belongs
        // to one of them.
        const double u = dx * turn.cosine - dy * turn.sine;
        const double v = dx * turn.sine + dy * turn.cosine;
        if (u >= u0 && u < u1 && v >= v0 && v < v1) {
          SetPixel(row, column, set);
        }
      }
    }
  }

  // Follows the bitmap held, not coverage_, so a SetCoverage made after PrepareBitmap cannot bring
  // in glyph images of the other kind.
  [[nodiscard]] GlyphMode Mode() const { return grey_ ? GlyphMode::kGrey : GlyphMode::kMonochrome; }

  // Right and bottom are exclusive. After clipping, a rectangle that is empty or wholly outside
  // the bitmap changes nothing.
  void FillRectangle(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                     bool set) {
    left = std::max<std::int64_t>(left, 0);
    top = std::max<std::int64_t>(top, 0);
    right = std::min<std::int64_t>(right, width_);
    bottom = std::min<std::int64_t>(bottom, height_);
    if (grey_) {
      // Without the test of left < right, a negative width would turn into a huge memset size.
      for (std::int64_t row = top; row < bottom && left < right; ++row) {
        std::memset(&bits_[static_cast<std::size_t>(row * stride_ + left)], set ? 0xFF : 0,
                    static_cast<std::size_t>(right - left));
      }
      return;
    }
    for (std::int64_t row = top; row < bottom; ++row) {
      std::int64_t column = left;
      // Single pixels lead up to a byte boundary, whole bytes follow, then the rest: for columns 3
      // to 20, 3 to 7 go singly, 8 to 15 as one byte and 16 to 20 singly. Pixels outside the
      // rectangle that share a byte with it keep their values.
      for (; column < right && column % 8 != 0; ++column) {
        SetPixel(row, column, set);
      }
      const std::int64_t whole_bytes = (right - column) / 8;
      if (whole_bytes > 0) {
        std::memset(&bits_[static_cast<std::size_t>(row * stride_ + column / 8)], set ? 0xFF : 0,
                    static_cast<std::size_t>(whole_bytes));
        column += whole_bytes * 8;
      }
      for (; column < right; ++column) {
        SetPixel(row, column, set);
      }
    }
  }

  // Does not check bounds: callers must clip row and column to the bitmap first.
  void SetPixel(std::int64_t row, std::int64_t column, bool set) {
    if (grey_) {
      bits_[static_cast<std::size_t>(row * stride_ + column)] = set ? 0xFF : 0;
      return;
    }
    std::uint8_t& byte = bits_[static_cast<std::size_t>(row * stride_ + column / 8)];
    const auto bit = static_cast<std::uint8_t>(0x80u >> (column % 8));
    byte = set ? static_cast<std::uint8_t>(byte | bit) : static_cast<std::uint8_t>(byte & ~bit);
  }

  void DrawGlyph(const GlyphImage& image, std::int64_t left, std::int64_t top) {
    for (std::int32_t row = 0; row < image.rows; ++row) {
      const std::int64_t y = top + row;
      if (y < 0 || y >= height_) {
        continue;
      }
      const std::uint8_t* line = image.bits + static_cast<std::ptrdiff_t>(row) * image.pitch;
      if (grey_) {
        // Overlapping glyphs keep the larger coverage of the two.
        for (std::int32_t column = 0; column < image.width; ++column) {
          const std::int64_t x = left + column;
          if (x >= 0 && x < width_) {
            std::uint8_t& value = bits_[static_cast<std::size_t>(y * stride_ + x)];
            value = std::max(value, line[column]);
          }
        }
        continue;
      }
      for (std::int32_t column = 0; column < image.width; ++column) {
        const std::int64_t x = left + column;
        // Clear bits of the image leave the bitmap alone, so overlapping glyphs add up instead of
        // erasing each other.
        if (x >= 0 && x < width_ && ((line[column / 8] >> (7 - column % 8)) & 1) != 0) {
          SetPixel(y, x, true);
        }
      }
    }
  }

  // Not owned: the canvas never deletes a selected font, and must check that it is live before
  // following the handle.
  KelvoFontHandle font_ = nullptr;
  KelvoFontHandle previous_font_ = nullptr;
  std::unique_ptr<FontFaces> default_font_;
  std::unique_ptr<std::uint8_t[]> bits_;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::int32_t stride_ = 0;
  bool coverage_ = false;  // asked for: the next bitmap holds coverage
  bool grey_ = false;      // the bitmap held is a byte a pixel of coverage
  // Overwritten by each shaping; DrawTurned relies on DrawUtf16 having just filled it.
  ShapedText shaped_;
};

}  // namespace

// Null when memory runs out, as the allocation does not throw.
std::unique_ptr<TextCanvas> CreateTextCanvas() {
  return std::unique_ptr<TextCanvas>(new (std::nothrow) PosixTextCanvas);
}

}  // namespace kelvo::platform
