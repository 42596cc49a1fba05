// The marquee canvas on GDI: a memory device context with no device, DrawTextW for measuring
// and drawing, a bitmap compatible with the context read back with GetDIBits. With coverage,
// a 24-bit DIB section drawn with an anti-aliased copy of the font.
#include <windows.h>

#include <memory>
#include <new>

#include "platform/marquee_canvas.h"
#include "platform/win32/antialiased_font.h"

namespace kelvo::platform {
namespace {

// Measure and Draw both take their flags from here, so a text is laid out the same way when
// measured and when drawn. DT_SINGLELINE ignores line breaks; the other form keeps them and
// centres each line.
UINT FormatFlags(MarqueeTextFormat format) {
  // Text is drawn literally: without DT_NOPREFIX every "&" would vanish and underline the next
  // character.
  return (format == MarqueeTextFormat::kSingleLine ? DT_SINGLELINE : DT_CENTER) | DT_NOPREFIX;
}

// Used both to make the bitmap and to read it back, so the two agree on size and row order.
BITMAPINFOHEADER Header(std::int32_t width, std::int32_t height) {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;  // positive: bottom-up
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  return header;
}

class GdiMarqueeCanvas final : public MarqueeCanvas {
 public:
  explicit GdiMarqueeCanvas(HDC context) : context_(context) {}
  ~GdiMarqueeCanvas() override {
    ReleaseBitmap();
    if (old_font_ != nullptr) {
      SelectObject(context_, old_font_);
    }
    if (smooth_font_ != nullptr) {
      DeleteObject(smooth_font_);
    }
    DeleteDC(context_);
  }

  bool SetCoverage(bool coverage) override {
    coverage_ = coverage;
    return true;
  }
  GdiMarqueeCanvas(const GdiMarqueeCanvas&) = delete;
  GdiMarqueeCanvas& operator=(const GdiMarqueeCanvas&) = delete;

  bool SelectFont(KelvoFontHandle font) override {
    if (font == nullptr) {
      return false;
    }
    // With coverage, the font's own description with anti-aliased quality.
    HFONT selected = font;
    if (coverage_) {
      if (HFONT smooth = AntialiasedCopy(font); smooth != nullptr) {
        selected = smooth;
      }
    }
    HGDIOBJ previous = SelectObject(context_, selected);
    if (previous == nullptr || previous == HGDI_ERROR) {
      if (selected != font) {
        DeleteObject(selected);
      }
      return false;
    }
    if (old_font_ == nullptr) {
      old_font_ = previous;
    }
    if (smooth_font_ != nullptr) {
      DeleteObject(smooth_font_);  // out of the context now
    }
    smooth_font_ = selected != font ? selected : nullptr;
    return true;
  }

  bool Measure(WideText text, MarqueeTextFormat format, TextExtent* extent) override {
    RECT rect{0, 0, 0, 0};
    // DT_CALCRECT draws nothing and extends the rectangle to fit the text. As it starts at (0, 0),
    // its right and bottom edges are the width and height. DrawTextW returns the text height, so 0
    // for an empty string is not taken as a failure.
    if (DrawTextW(context_, text.data(), static_cast<int>(text.size()), &rect,
                  FormatFlags(format) | DT_CALCRECT) == 0 &&
        !text.empty()) {
      return false;
    }
    extent->cx = rect.right;
    extent->cy = rect.bottom;
    return true;
  }

  CanvasStatus PrepareBitmap(std::int32_t width, std::int32_t height) override {
    ReleaseBitmap();
    const BITMAPINFOHEADER header = Header(width, height);
    if (coverage_) {
      // Glyphs are anti-aliased only on a bitmap of more than one bit a pixel.
      BITMAPINFO info{};
      info.bmiHeader = header;
      void* bits = nullptr;
      bitmap_ = CreateDIBSection(context_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    } else {
      bitmap_ = CreateDIBitmap(context_, &header, 0, nullptr, nullptr, 0);
    }
    if (bitmap_ == nullptr) {
      return CanvasStatus::kNoBitmap;
    }
    old_bitmap_ = SelectObject(context_, bitmap_);
    // A bitmap made without initial bits is not cleared.
    PatBlt(context_, 0, 0, width, height, BLACKNESS);
    width_ = width;
    height_ = height;
    return CanvasStatus::kOk;
  }

  CanvasStatus Draw(WideText text, MarqueeTextFormat format) override {
    if (bitmap_ == nullptr) {
      return CanvasStatus::kDrawFailed;
    }
    const COLORREF old_text = SetTextColor(context_, RGB(255, 255, 255));
    const COLORREF old_back = SetBkColor(context_, RGB(0, 0, 0));
    RECT rect{0, 0, width_, height_};
    const int drawn =
        DrawTextW(context_, text.data(), static_cast<int>(text.size()), &rect, FormatFlags(format));
    // The colours are put back before the result is looked at, so a failed drawing leaves the
    // context as it was.
    SetTextColor(context_, old_text);
    SetBkColor(context_, old_back);
    return drawn == 0 && !text.empty() ? CanvasStatus::kDrawFailed : CanvasStatus::kOk;
  }

  CanvasStatus ReadMask(std::uint8_t* mask, std::size_t size) override {
    if (bitmap_ == nullptr) {
      return CanvasStatus::kReadFailed;
    }
    const auto stride = static_cast<std::size_t>(MarqueeMaskStride(width_));
    // Dividing avoids a product of stride and height that could overflow. With a stride of 12 and
    // a height of 10, 119 bytes give 9 and are refused, while 120 give 10 and pass.
    if (size / stride < static_cast<std::size_t>(height_)) {
      return CanvasStatus::kReadFailed;
    }
    // GetDIBits reads a bitmap that is not selected into a context.
    SelectObject(context_, old_bitmap_);
    BITMAPINFO info{};
    info.bmiHeader = Header(width_, height_);
    const int rows =
        GetDIBits(context_, bitmap_, 0, static_cast<UINT>(height_), mask, &info, DIB_RGB_COLORS);
    // Selected again whether or not the read worked, because Draw expects the bitmap to be in the
    // context.
    SelectObject(context_, bitmap_);
    return rows == 0 ? CanvasStatus::kReadFailed : CanvasStatus::kOk;
  }

 private:
  void ReleaseBitmap() {
    if (bitmap_ != nullptr) {
      // DeleteObject fails on a bitmap that is still selected, so the context's own bitmap goes
      // back in first.
      SelectObject(context_, old_bitmap_);
      DeleteObject(bitmap_);
      bitmap_ = nullptr;
    }
  }

  HDC context_;
  HGDIOBJ old_font_ = nullptr;
  HFONT smooth_font_ = nullptr;  // the anti-aliased copy selected, owned here
  bool coverage_ = false;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_bitmap_ = nullptr;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
};

}  // namespace

std::unique_ptr<MarqueeCanvas> CreateMarqueeCanvas() {
  HDC context = CreateCompatibleDC(nullptr);
  if (context == nullptr) {
    return nullptr;
  }
  // The canvas takes over the context. If the canvas cannot be allocated, nobody owns the context,
  // and it is deleted here.
  std::unique_ptr<MarqueeCanvas> canvas(new (std::nothrow) GdiMarqueeCanvas(context));
  if (!canvas) {
    DeleteDC(context);
  }
  return canvas;
}

}  // namespace kelvo::platform
