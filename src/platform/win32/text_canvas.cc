// The text canvas on Windows: a memory device context compatible with the screen, whose
// bitmaps are monochrome, drawn with ExtTextOut and read back with GetDIBits.
#include <windows.h>

#include <cstring>
#include <limits>
#include <new>

#include "platform/text_canvas.h"

namespace kelvo::platform {
namespace {

constexpr UINT kOpaqueClipped = ETO_OPAQUE | ETO_CLIPPED;  // options 6

// BITMAPINFO with the two-entry colour table of a 1-bit image.
struct MonochromeInfo {
  BITMAPINFOHEADER header;
  // A 1-bit image has two colours, and GetDIBits writes both entries behind the header. BITMAPINFO
  // has room for one, so the second would land past its end.
  RGBQUAD colors[2];
};

// Owns the context. The bitmap is selected just while it is cleared or drawn to and is out of the
// context between calls, which is what lets ReadMask read it and ReleaseBitmap delete it directly.
class Win32TextCanvas final : public TextCanvas {
 public:
  explicit Win32TextCanvas(HDC context) : context_(context) {}
  ~Win32TextCanvas() override {
    // The caller's font leaves the context before the context is deleted. The font itself is not
    // deleted here.
    RestoreFont();
    ReleaseBitmap();
    DeleteDC(context_);
  }
  Win32TextCanvas(const Win32TextCanvas&) = delete;
  Win32TextCanvas& operator=(const Win32TextCanvas&) = delete;

  // A null or refused font leaves the current selection unchanged.
  bool SelectFont(KelvoFontHandle font) override {
    if (font == nullptr) {
      return false;
    }
    HGDIOBJ previous = SelectObject(context_, font);
    if (previous == nullptr || previous == HGDI_ERROR) {
      return false;
    }
    // Remembers the font from before the first selection. After fonts A and B in turn, RestoreFont
    // goes back to the one that preceded A.
    if (previous_font_ == nullptr) {
      previous_font_ = previous;
    }
    return true;
  }

  void RestoreFont() override {
    if (previous_font_ != nullptr) {
      SelectObject(context_, previous_font_);
      // Cleared so that a second restore does nothing and the next SelectFont records the font
      // anew.
      previous_font_ = nullptr;
    }
  }

  bool Measure(WideText text, TextExtent* extent) override {
    SIZE size{};
    // GDI takes the length as an int. A longer string would become a negative or shortened count
    // in the cast, so it is refused before the call.
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
        GetTextExtentPoint32W(context_, text.data(), static_cast<int>(text.size()), &size) == 0) {
      return false;
    }
    *extent = {size.cx, size.cy};
    return true;
  }

  bool MeasureNarrow(std::string_view text, TextExtent* extent) override {
    SIZE size{};
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
        GetTextExtentPoint32A(context_, text.data(), static_cast<int>(text.size()), &size) == 0) {
      return false;
    }
    *extent = {size.cx, size.cy};
    return true;
  }

  CanvasStatus PrepareBitmap(std::int32_t width, std::int32_t height) override {
    if (bitmap_ == nullptr || width != width_ || height != height_) {
      // Also sets the size to 0, so if no new bitmap can be made, the canvas does not claim the
      // old size and the next call tries again.
      ReleaseBitmap();
      BITMAPINFOHEADER header{};
      header.biSize = sizeof header;
      header.biWidth = width;
      header.biHeight = height;
      header.biPlanes = 1;
      header.biBitCount = 1;
      header.biCompression = BI_RGB;
      // Without initial bits the header gives the size, and the format comes from the context. A
      // memory context starts with a monochrome bitmap, and since no other is left selected, the
      // result is monochrome.
      bitmap_ = CreateDIBitmap(context_, &header, 0, nullptr, nullptr, DIB_RGB_COLORS);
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
    // Taken out again even when clearing failed. The bitmap is then still held, and the next call
    // of the same size clears it once more.
    SelectObject(context_, previous);
    return cleared != 0 ? CanvasStatus::kOk : CanvasStatus::kNoBitmap;
  }

  void ReleaseBitmap() override {
    if (bitmap_ != nullptr) {
      // No deselecting is needed first, because PrepareBitmap and DrawWith put the previous bitmap
      // back before they return.
      DeleteObject(bitmap_);
      bitmap_ = nullptr;
    }
    width_ = 0;
    height_ = 0;
  }

  CanvasStatus Draw(std::int32_t x, std::int32_t y, WideText text) override {
    // ExtTextOut takes an unsigned count, so the limit here is that of UINT, not of int as in
    // Measure.
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<UINT>::max())) {
      return CanvasStatus::kDrawFailed;
    }
    // The wide and narrow forms differ in this one call; DrawWith does the setup and restoring
    // around it for both.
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
    if (bitmap_ == nullptr || mask == nullptr ||
        size < static_cast<std::size_t>(MaskStride(width_)) * static_cast<std::size_t>(height_)) {
      return CanvasStatus::kReadFailed;
    }
    MonochromeInfo info{};
    info.header.biSize = sizeof info.header;
    info.header.biWidth = width_;
    info.header.biHeight = height_;  // positive: bottom-up
    info.header.biPlanes = 1;
    info.header.biBitCount = 1;
    info.header.biCompression = BI_RGB;
    // GetDIBits requires that the bitmap is not selected into a context, which holds between
    // calls. It fills in the colour table of info as well as the mask.
    const int rows = GetDIBits(context_, bitmap_, 0, static_cast<UINT>(height_), mask,
                               reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    // The return value is the number of rows copied; fewer than all of them would leave part of
    // the mask unwritten.
    return rows == height_ ? CanvasStatus::kOk : CanvasStatus::kReadFailed;
  }

 private:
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
    // On a monochrome bitmap white is stored as 1 and black as 0, which makes glyph pixels the set
    // bits of the mask.
    const COLORREF previous_text = SetTextColor(context_, RGB(255, 255, 255));
    const COLORREF previous_background = SetBkColor(context_, RGB(0, 0, 0));
    // The result is held back until the bitmap and both colours are restored, so a failed output
    // leaves the context unchanged too.
    const bool drawn = output();
    SelectObject(context_, previous_bitmap);
    SetTextColor(context_, previous_text);
    SetBkColor(context_, previous_background);
    return drawn ? CanvasStatus::kOk : CanvasStatus::kDrawFailed;
  }

  HDC context_;
  // The font to go back to, or null while no font of a caller is selected.
  HGDIOBJ previous_font_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
};

}  // namespace

std::unique_ptr<TextCanvas> CreateTextCanvas() {
  HDC context = CreateCompatibleDC(nullptr);
  if (context == nullptr) {
    return nullptr;
  }
  // On success the canvas deletes the context in its destructor; if the allocation gives null, the
  // context is deleted here instead.
  std::unique_ptr<TextCanvas> canvas(new (std::nothrow) Win32TextCanvas(context));
  if (!canvas) {
    DeleteDC(context);
  }
  return canvas;
}

}  // namespace kelvo::platform
