// The text canvas on Windows: a memory device context compatible with the screen, whose
// bitmaps are monochrome, drawn with ExtTextOut and read back with GetDIBits. With coverage,
// a 32-bit DIB section drawn with an anti-aliased copy of the font, read from its own bits.
#include <windows.h>

#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "platform/text_canvas.h"
#include "platform/win32/antialiased_font.h"

namespace kelvo::platform {
namespace {

constexpr UINT kOpaqueClipped = ETO_OPAQUE | ETO_CLIPPED;  // options 6

// BITMAPINFO with the two-entry colour table of a 1-bit image.
struct MonochromeInfo {
  // GetDIBits writes the colour table straight after the header. A 1-bit image has two entries
  // there, and a plain BITMAPINFO has room for just one, so the second would land past its end.
  BITMAPINFOHEADER header;
  RGBQUAD colors[2];
};

// Between calls the context holds its own default bitmap: each method that needs bitmap_ selects
// it and puts the old one back before returning. DeleteObject and GetDIBits both need the bitmap
// out of the context, and CreateDIBitmap takes its format from what is selected there. The font,
// by contrast, stays selected from SelectFont until RestoreFont.
class Win32TextCanvas final : public TextCanvas {
 public:
  explicit Win32TextCanvas(HDC context) : context_(context) {}
  // The order matters: the context's first font goes back in before the anti-aliased copy is
  // deleted, and the context itself goes last because RestoreFont still selects into it.
  ~Win32TextCanvas() override {
    RestoreFont();
    ReleaseBitmap();
    DeleteDC(context_);
  }
  Win32TextCanvas(const Win32TextCanvas&) = delete;
  Win32TextCanvas& operator=(const Win32TextCanvas&) = delete;

  // Only the flag changes here. The font follows at the next SelectFont and the bitmap at the next
  // PrepareBitmap, so both have to be called again after a switch.
  bool SetCoverage(bool coverage) override {
    coverage_ = coverage;
    return true;
  }

  bool SelectFont(KelvoFontHandle font) override {
    if (font == nullptr) {
      return false;
    }
    // With coverage, the font's own description with anti-aliased quality.
    HFONT selected = font;
    if (coverage_) {
      // When no copy can be made, the caller's font is used as it is, so coverage degrades to that
      // font's own quality instead of failing.
      if (HFONT smooth = AntialiasedCopy(font); smooth != nullptr) {
        selected = smooth;
      }
    }
    HGDIOBJ previous = SelectObject(context_, selected);
    if (previous == nullptr || previous == HGDI_ERROR) {
      // Only a copy made above is deleted on failure. The caller's font is never owned here, and
      // smooth_font_ still names the copy selected earlier.
      if (selected != font) {
        DeleteObject(selected);
      }
      return false;
    }
    // Only the first font replaced is kept, the one the context came with. Later calls get back a
    // caller's font or a copy made here, which must not be what RestoreFont selects.
    if (previous_font_ == nullptr) {
      previous_font_ = previous;
    }
    // A copy made for the font selected before is out of the context now.
    if (smooth_font_ != nullptr) {
      DeleteObject(smooth_font_);
    }
    smooth_font_ = selected != font ? selected : nullptr;
    return true;
  }

  void RestoreFont() override {
    if (previous_font_ != nullptr) {
      SelectObject(context_, previous_font_);
      previous_font_ = nullptr;
    }
    if (smooth_font_ != nullptr) {
      DeleteObject(smooth_font_);
      smooth_font_ = nullptr;
    }
  }

  bool Measure(WideText text, TextExtent* extent) override {
    SIZE size{};
    // GDI takes the length as an int, so a longer text is refused before the cast could turn its
    // length negative.
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
        GetTextExtentPoint32W(context_, text.data(), static_cast<int>(text.size()), &size) == 0) {
      return false;
    }
    return ExtentWithCell(size, extent);
  }

  bool MeasureNarrow(std::string_view text, TextExtent* extent) override {
    SIZE size{};
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
        GetTextExtentPoint32A(context_, text.data(), static_cast<int>(text.size()), &size) == 0) {
      return false;
    }
    return ExtentWithCell(size, extent);
  }

  CanvasStatus PrepareBitmap(std::int32_t width, std::int32_t height) override {
    // A bitmap of the same size and kind is kept and just cleared again. A switch of coverage
    // forces a new one even at the same size, because grey_ tells the readers which layout they
    // have.
    if (bitmap_ == nullptr || width != width_ || height != height_ || coverage_ != grey_) {
      ReleaseBitmap();
      if (coverage_) {
        return PrepareGreyBitmap(width, height);
      }
      BITMAPINFOHEADER header{};
      header.biSize = sizeof header;
      header.biWidth = width;
      header.biHeight = height;
      header.biPlanes = 1;
      header.biBitCount = 1;
      header.biCompression = BI_RGB;
      bitmap_ = CreateDIBitmap(context_, &header, 0, nullptr, nullptr, DIB_RGB_COLORS);
      // ReleaseBitmap has already set the size to zero, so after a failure the next call finds no
      // bitmap and tries to create one again.
      if (bitmap_ == nullptr) {
        return CanvasStatus::kNoBitmap;
      }
      width_ = width;
      height_ = height;
    }
    // A new bitmap is not cleared, and a kept one holds the previous text.
    HGDIOBJ previous = SelectObject(context_, bitmap_);
    if (previous == nullptr || previous == HGDI_ERROR) {
      return CanvasStatus::kNoBitmap;
    }
    const BOOL cleared = PatBlt(context_, 0, 0, width_, height_, BLACKNESS);
    SelectObject(context_, previous);
    return cleared != 0 ? CanvasStatus::kOk : CanvasStatus::kNoBitmap;
  }

  // Resets everything that describes the bitmap together with the handle. pixels_ points into the
  // DIB section's memory, which goes away with the bitmap.
  void ReleaseBitmap() override {
    if (bitmap_ != nullptr) {
      DeleteObject(bitmap_);
      bitmap_ = nullptr;
    }
    pixels_ = nullptr;
    grey_ = false;
    width_ = 0;
    height_ = 0;
  }

  CanvasStatus Draw(std::int32_t x, std::int32_t y, WideText text) override {
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<UINT>::max())) {
      return CanvasStatus::kDrawFailed;
    }
    // The lambda runs inside DrawWith before this method returns, so capturing the arguments by
    // reference is sound. The wide and narrow versions differ only in this one GDI call.
    return DrawWith([&] {
      return ExtTextOutW(context_, x, y, kOpaqueClipped, nullptr, text.data(),
                         static_cast<UINT>(text.size()), nullptr) != 0;
    });
  }

  CanvasStatus DrawNarrow(std::int32_t x, std::int32_t y, std::string_view text) override {
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<UINT>::max())) {
      return CanvasStatus::kDrawFailed;
    }
    return DrawWith([&] {
      return ExtTextOutA(context_, x, y, kOpaqueClipped, nullptr, text.data(),
                         static_cast<UINT>(text.size()), nullptr) != 0;
    });
  }

  CanvasStatus ReadMask(std::uint8_t* mask, std::size_t size) override {
    // GetDIBits pads each row to a multiple of 4 bytes, so MaskStride has to give that same length
    // for the size check and the row offsets to hold.
    const auto row_bytes = static_cast<std::size_t>(MaskStride(width_));
    if (bitmap_ == nullptr || mask == nullptr ||
        size < row_bytes * static_cast<std::size_t>(height_)) {
      return CanvasStatus::kReadFailed;
    }
    if (grey_) {
      // Bottom-up bits, set where the coverage is 128 or more.
      GdiFlush();
      for (std::int32_t row = 0; row < height_; ++row) {
        // The section is top-down and the mask bottom-up, so rows are mirrored: with a height of
        // 3, row 0 goes to mask row 2. The row is zeroed first because the loop below only sets
        // bits.
        std::uint8_t* out = mask + static_cast<std::size_t>(height_ - 1 - row) * row_bytes;
        std::memset(out, 0, row_bytes);
        for (std::int32_t column = 0; column < width_; ++column) {
          if (GreyAt(row, column) >= 128) {
            // The leftmost pixel is the highest bit of its byte: column 10 falls in byte 1 as 0x80
            // >> 2, which is 0x20.
            out[column / 8] |= static_cast<std::uint8_t>(0x80u >> (column % 8));
          }
        }
      }
      return CanvasStatus::kOk;
    }
    MonochromeInfo info{};
    info.header.biSize = sizeof info.header;
    info.header.biWidth = width_;
    info.header.biHeight = height_;  // positive: bottom-up
    info.header.biPlanes = 1;
    info.header.biBitCount = 1;
    info.header.biCompression = BI_RGB;
    const int rows = GetDIBits(context_, bitmap_, 0, static_cast<UINT>(height_), mask,
                               reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    return rows == height_ ? CanvasStatus::kOk : CanvasStatus::kReadFailed;
  }

  // Gives one byte a pixel, top row first and without padding, for either kind of bitmap. A
  // monochrome one is read through ReadMask into a temporary buffer and widened to 0 or 255.
  CanvasStatus ReadCoverage(std::uint8_t* coverage, std::size_t size) override {
    const auto pixels = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    if (bitmap_ == nullptr || coverage == nullptr || size < pixels) {
      return CanvasStatus::kReadFailed;
    }
    if (grey_) {
      GdiFlush();
      for (std::int32_t row = 0; row < height_; ++row) {
        for (std::int32_t column = 0; column < width_; ++column) {
          coverage[static_cast<std::size_t>(row) * width_ + column] = GreyAt(row, column);
        }
      }
      return CanvasStatus::kOk;
    }
    const auto row_bytes = static_cast<std::size_t>(MaskStride(width_));
    std::vector<std::uint8_t> bits;
    try {
      bits.resize(row_bytes * static_cast<std::size_t>(height_));
    } catch (const std::bad_alloc&) {
      return CanvasStatus::kNoMemory;
    }
    if (const CanvasStatus read = ReadMask(bits.data(), bits.size()); read != CanvasStatus::kOk) {
      return read;
    }
    for (std::int32_t row = 0; row < height_; ++row) {
      // Undoes the bottom-up order of the mask, so that coverage row 0 is the top of the text.
      const std::uint8_t* in =
          bits.data() + static_cast<std::size_t>(height_ - 1 - row) * row_bytes;
      for (std::int32_t column = 0; column < width_; ++column) {
        // The inverse of the packing in ReadMask: column 10 is read from byte 1, shifted right by
        // 5.
        coverage[static_cast<std::size_t>(row) * width_ + column] =
            ((in[column / 8] >> (7 - column % 8)) & 1) != 0 ? 255 : 0;
      }
    }
    return CanvasStatus::kOk;
  }

 private:
  // A top-down 32-bit DIB section of width x height, cleared to black.
  CanvasStatus PrepareGreyBitmap(std::int32_t width, std::int32_t height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height asks for a top-down section, so that GreyAt can index rows from the top
    // without mirroring.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(context_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap_ == nullptr || bits == nullptr) {
      ReleaseBitmap();
      return CanvasStatus::kNoBitmap;
    }
    // The pointer is borrowed: the memory belongs to the DIB section and lives exactly as long as
    // bitmap_.
    pixels_ = static_cast<const std::uint8_t*>(bits);
    grey_ = true;
    width_ = width;
    height_ = height;
    HGDIOBJ previous = SelectObject(context_, bitmap_);
    if (previous == nullptr || previous == HGDI_ERROR) {
      return CanvasStatus::kNoBitmap;
    }
    const BOOL cleared = PatBlt(context_, 0, 0, width_, height_, BLACKNESS);
    SelectObject(context_, previous);
    return cleared != 0 ? CanvasStatus::kOk : CanvasStatus::kNoBitmap;
  }

  // The coverage of a pixel of the DIB section: white text on black, its green byte.
  [[nodiscard]] std::uint8_t GreyAt(std::int32_t row, std::int32_t column) const {
    // Each pixel takes 4 bytes, stored blue, green, red and one unused, so rows need no padding.
    // With a width of 10, row 2 and column 3 give (20 + 3) * 4 + 1 = 93.
    return pixels_[(static_cast<std::size_t>(row) * width_ + column) * 4 + 1];
  }

  // GDI may answer an empty string with 0 x 0 (Wine does); the extent's height is the cell
  // height whatever the string, so it then comes from the font's metrics.
  bool ExtentWithCell(SIZE size, TextExtent* extent) {
    if (size.cy == 0) {
      TEXTMETRICW metrics{};
      if (GetTextMetricsW(context_, &metrics) == 0) {
        return false;
      }
      size.cy = metrics.tmHeight;
    }
    *extent = {size.cx, size.cy};
    return true;
  }

  // Selects the bitmap, draws white on black, and puts back the previous bitmap and colours.
  template <class Output>
  CanvasStatus DrawWith(Output output) {
    if (bitmap_ == nullptr) {
      return CanvasStatus::kDrawFailed;
    }
    HGDIOBJ previous_bitmap = SelectObject(context_, bitmap_);
    if (previous_bitmap == nullptr || previous_bitmap == HGDI_ERROR) {
      return CanvasStatus::kDrawFailed;
    }
    const COLORREF previous_text = SetTextColor(context_, RGB(255, 255, 255));
    const COLORREF previous_background = SetBkColor(context_, RGB(0, 0, 0));
    // The result is kept until the bitmap and colours are restored, so a failed draw leaves the
    // context as it was too.
    const bool drawn = output();
    SelectObject(context_, previous_bitmap);
    SetTextColor(context_, previous_text);
    SetBkColor(context_, previous_background);
    return drawn ? CanvasStatus::kOk : CanvasStatus::kDrawFailed;
  }

  HDC context_;
  // Null while no font has been selected through SelectFont, which is also how RestoreFont knows
  // there is nothing to undo.
  HGDIOBJ previous_font_ = nullptr;
  HFONT smooth_font_ = nullptr;  // the anti-aliased copy selected, owned here
  HBITMAP bitmap_ = nullptr;
  const std::uint8_t* pixels_ = nullptr;  // the DIB section's bits, with coverage
  bool coverage_ = false;
  bool grey_ = false;  // the bitmap held is the 32-bit DIB section
  // The size of the bitmap held, zero without one. The readers compute their buffer checks and
  // offsets from it.
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
};

}  // namespace

std::unique_ptr<TextCanvas> CreateTextCanvas() {
  HDC context = CreateCompatibleDC(nullptr);
  if (context == nullptr) {
    return nullptr;
  }
  std::unique_ptr<TextCanvas> canvas(new (std::nothrow) Win32TextCanvas(context));
  // The canvas takes over the context only once it is constructed. If allocation fails, nothing
  // else would delete the context, and the caller gets null.
  if (!canvas) {
    DeleteDC(context);
  }
  return canvas;
}

}  // namespace kelvo::platform
