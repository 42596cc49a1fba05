// The GDI calls that copy a host drawing, as a table, so that tests can make any one of them
// fail and count what was made and deleted.
#ifndef KELVO_PLATFORM_WIN32_GDI_DRAWING_CALLS_H_
#define KELVO_PLATFORM_WIN32_GDI_DRAWING_CALLS_H_

#include <windows.h>

#include "platform/host_drawing.h"

namespace kelvo::platform {

struct GdiDrawingCalls {
  HDC(WINAPI* create_compatible_dc)(HDC);
  HBITMAP(WINAPI* create_dib_section)(HDC, const BITMAPINFO*, UINT, void**, HANDLE, DWORD);
  HGDIOBJ(WINAPI* select_object)(HDC, HGDIOBJ);
  BOOL(WINAPI* bit_blt)(HDC, int, int, int, int, HDC, int, int, DWORD);
  BOOL(WINAPI* delete_object)(HGDIOBJ);
  BOOL(WINAPI* delete_dc)(HDC);
};

// The system's GDI functions.
const GdiDrawingCalls& SystemGdiDrawingCalls();

// CopyHostDrawing through the given calls.
DrawingStatus CopyHostDrawingWith(const GdiDrawingCalls& calls, HDC context, std::int32_t width,
                                  std::int32_t height, DrawingPixels* out);

}  // namespace kelvo::platform

#endif  // KELVO_PLATFORM_WIN32_GDI_DRAWING_CALLS_H_
