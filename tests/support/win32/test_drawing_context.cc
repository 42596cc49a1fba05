/*
 * Keeps the drawing in a DIB section selected into a memory device context, so pixels stored
 * directly in its bits are what GDI reads through that context.
 */
#include <windows.h>

#include <cstring>

#include "support/test_drawing_context.h"

namespace kelvo_test {

struct TestDrawingContext::State {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;
  std::uint32_t* bits = nullptr;
};

TestDrawingContext::TestDrawingContext(int width, int height)
    : state_(std::make_unique<State>()), width_(width), height_(height) {
  state_->dc = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A negative height puts row 0 at the top, which lets Set index by y * width_ + x.
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  state_->bitmap = CreateDIBSection(state_->dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  state_->bits = static_cast<std::uint32_t*>(bits);
  state_->previous = SelectObject(state_->dc, state_->bitmap);
  FillRect(0, 0, width, height, 0);
}

TestDrawingContext::~TestDrawingContext() {
  // A bitmap cannot be deleted while selected, so the context's first bitmap goes back before it.
  SelectObject(state_->dc, state_->previous);
  DeleteObject(state_->bitmap);
  DeleteDC(state_->dc);
}

void TestDrawingContext::Set(int x, int y, std::uint32_t colour) {
  // GDI batches calls; pending ones must finish before the bits are touched. Red, 0x000000FF, is
  // stored as 0x00FF0000.
  GdiFlush();
  // 32-bit DIB pixels are the bytes B, G, R, 0.
  state_->bits[y * width_ + x] =
      ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

KelvoDrawingContext TestDrawingContext::context() const { return state_->dc; }

}  // namespace kelvo_test
