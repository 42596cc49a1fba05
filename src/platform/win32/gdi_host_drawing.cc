// The Windows host drawing: a memory DC compatible with the host's HDC, a 24-bit bottom-up
// DIB section selected into it, BitBlt from the host's HDC, and the DIB's rows read out.
#include <cstring>

#include "platform/host_drawing.h"
#include "platform/win32/gdi_drawing_calls.h"

namespace kelvo::platform {
namespace {

// Bytes per DIB row: 3 per pixel, padded to 4.
std::size_t DibRowBytes(std::int32_t width) {
  // The sum is in bits and rounds up to whole 32-bit words. A width of 5 gives 5 * 24 + 31 = 151,
  // shifted to 18 and masked to 16: 15 bytes of pixels and 1 of padding.
  return ((static_cast<std::size_t>(width) * 24 + 31) >> 3) & ~std::size_t{3};
}

}  // namespace

const GdiDrawingCalls& SystemGdiDrawingCalls() {
  static constexpr GdiDrawingCalls kCalls = {
      CreateCompatibleDC, CreateDIBSection, SelectObject, BitBlt, DeleteObject, DeleteDC};
  return kCalls;
}

// Writes to out on success alone; a failure leaves the caller's pixels as they were. Each exit
// after the memory DC is made deletes what exists by then, so a new early return has to do the
// same.
DrawingStatus CopyHostDrawingWith(const GdiDrawingCalls& calls, HDC context, std::int32_t width,
                                  std::int32_t height, DrawingPixels* out) {
  if (context == nullptr) {
    return DrawingStatus::kNoContext;
  }
  if (!DrawingSizeFits(width, height)) {
    return DrawingStatus::kBadSize;
  }
  HDC memory = calls.create_compatible_dc(context);
  if (memory == nullptr) {
    return DrawingStatus::kNoMemoryDc;
  }
  const std::size_t row_bytes = DibRowBytes(width);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // positive: rows bottom-up
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biSizeImage = static_cast<DWORD>(row_bytes * static_cast<std::size_t>(height));
  void* bits = nullptr;
  HBITMAP dib = calls.create_dib_section(context, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // A section without a pointer to its bits is of no use to the row loop, so it counts as a
  // failure, and the bitmap that may have come with it is deleted.
  if (dib == nullptr || bits == nullptr) {
    if (dib != nullptr) {
      calls.delete_object(dib);
    }
    calls.delete_dc(memory);
    return DrawingStatus::kNoBitmap;
  }
  // The bitmap that the new DC came with is kept, because it has to be selected back before the
  // section can be deleted.
  HGDIOBJ old_bitmap = calls.select_object(memory, dib);
  if (old_bitmap == nullptr || old_bitmap == HGDI_ERROR) {
    calls.delete_object(dib);
    calls.delete_dc(memory);
    return DrawingStatus::kNoBitmap;
  }
  // The status names the step in progress: kCopyFailed until BitBlt succeeds, kNoMemory until the
  // pixels are allocated, then kOk. All three outcomes share the cleanup at the end.
  DrawingStatus status = DrawingStatus::kCopyFailed;
  if (calls.bit_blt(memory, 0, 0, width, height, context, 0, 0, SRCCOPY) != FALSE) {
    GdiFlush();  // the DIB's bits are complete only once GDI has flushed its batch
    DrawingPixels pixels;
    status = DrawingStatus::kNoMemory;
    if (AllocateDrawingPixels(width, height, &pixels)) {
      const auto* dib_rows = static_cast<const std::uint8_t*>(bits);
      for (std::int32_t y = 0; y < height; ++y) {
        // Turns the bottom-up section into top-down output. With a height of 3, output row 0 comes
        // from DIB row 2 and output row 2 from DIB row 0.
        const std::uint8_t* from = dib_rows + row_bytes * static_cast<std::size_t>(height - 1 - y);
        std::uint8_t* to = pixels.pixels.get() + static_cast<std::size_t>(pixels.stride) * y;
        for (std::int32_t x = 0; x < width; ++x, from += 3, to += 4) {
          std::memcpy(to, from, 3);
          // The 24-bit source has no alpha, so each pixel is made opaque. The three colour bytes
          // keep their blue, green, red order.
          to[3] = 255;
        }
      }
      *out = std::move(pixels);
      status = DrawingStatus::kOk;
    }
  }
  // GDI does not delete a bitmap that is selected into a DC, so the old one goes back first, then
  // the section and the DC are deleted.
  calls.select_object(memory, old_bitmap);
  calls.delete_object(dib);
  calls.delete_dc(memory);
  return status;
}

DrawingStatus CopyHostDrawing(KelvoDrawingContext context, std::int32_t width, std::int32_t height,
                              DrawingPixels* out) {
  return CopyHostDrawingWith(SystemGdiDrawingCalls(), context, width, height, out);
}

}  // namespace kelvo::platform
