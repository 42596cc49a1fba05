// Host drawings on Windows: the host's HDC copied through a memory DC and a DIB section; each
// GDI step's failure has its own status, and every object made is deleted again.
#include <windows.h>

#include <gtest/gtest.h>

#include <array>

#include "platform/host_drawing.h"
#include "platform/win32/gdi_drawing_calls.h"

namespace kelvo::platform {
namespace {

// A host's drawing: a 40 x 30 memory DC with a magenta background, a blue square at (4, 4)
// to (13, 13) and a red one at (20, 10) to (29, 19).
class HostDrawing {
 public:
  HostDrawing() : dc_(CreateCompatibleDC(nullptr)) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 40;
    // A negative height makes the DIB top-down, with the top row first in memory.
    info.bmiHeader.biHeight = -30;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
    // FillRect leaves out the right and bottom edges, so {4, 4, 14, 14} paints columns and rows 4
    // to 13, the same half-open ranges that Expected tests.
    Fill({0, 0, 40, 30}, RGB(255, 0, 255));
    Fill({4, 4, 14, 14}, RGB(0, 0, 255));
    Fill({20, 10, 30, 20}, RGB(255, 0, 0));
  }
  ~HostDrawing() {
    // The original bitmap goes back first, because a bitmap still selected into a DC must not be
    // deleted.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HostDrawing(const HostDrawing&) = delete;
  HostDrawing& operator=(const HostDrawing&) = delete;

  [[nodiscard]] HDC dc() const { return dc_; }

  // Expected bytes B, G, R at (x, y).
  static std::array<int, 3> Expected(int x, int y) {
    // Blue is the first byte in memory, so the blue square reads {255, 0, 0}. Magenta is the same
    // in either byte order; only the squares reveal swapped channels.
    if (x >= 4 && x < 14 && y >= 4 && y < 14) {
      return {255, 0, 0};
    }
    if (x >= 20 && x < 30 && y >= 10 && y < 20) {
      return {0, 0, 255};
    }
    return {255, 0, 255};
  }

 private:
  void Fill(RECT rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc_, &rect, brush);
    DeleteObject(brush);
  }

  HDC dc_;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

TEST(HostDrawingGdiTest, CopiesTheDrawingAtTheOriginTopRowFirst) {
  HostDrawing drawing;
  // The whole drawing, then two partial copies from the origin: 17 x 9 cuts the blue square after
  // row 8 and misses the red one, and 5 x 30 keeps just column 4 of the blue square.
  for (const auto& [width, height] : {std::pair{40, 30}, std::pair{17, 9}, std::pair{5, 30}}) {
    SCOPED_TRACE(testing::Message() << width << "x" << height);
    DrawingPixels pixels;
    ASSERT_EQ(CopyHostDrawing(drawing.dc(), width, height, &pixels), DrawingStatus::kOk);
    ASSERT_EQ(pixels.width, width);
    ASSERT_EQ(pixels.height, height);
    ASSERT_EQ(pixels.stride, width * 4);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const std::uint8_t* pixel = pixels.pixels.get() + y * pixels.stride + x * 4;
        const auto expected = HostDrawing::Expected(x, y);
        ASSERT_EQ(pixel[0], expected[0]) << x << "," << y;
        ASSERT_EQ(pixel[1], expected[1]) << x << "," << y;
        ASSERT_EQ(pixel[2], expected[2]) << x << "," << y;
        // The solid fills carry no alpha, so the opaque value has to come from the copy.
        ASSERT_EQ(pixel[3], 255);
      }
    }
    // The buffer continues past the last row with spare bytes that must be zero; for 17 x 9 they
    // start at 68 * 9 = 612.
    for (std::size_t i = 0; i < kDrawingSpareBytes; ++i) {
      EXPECT_EQ(pixels.pixels[static_cast<std::size_t>(pixels.stride) * height + i], 0);
    }
  }
}

// GDI calls that fail at one chosen step and count the objects made and deleted.
enum class Step { kNone, kCreateDc, kCreateDib, kSelect, kBitBlt };
// State shared by the replacement calls below. They are plain functions with fixed GDI signatures,
// so the chosen step and the counters have to live outside them.
Step failing_step = Step::kNone;
int made = 0;
int deleted = 0;
int selected = 0;

HDC WINAPI TestCreateDc(HDC context) {
  // A forced failure returns before counting, so made covers just the objects that need deleting.
  if (failing_step == Step::kCreateDc) {
    return nullptr;
  }
  ++made;
  return CreateCompatibleDC(context);
}
HBITMAP WINAPI TestCreateDib(HDC context, const BITMAPINFO* info, UINT usage, void** bits,
                             HANDLE section, DWORD offset) {
  if (failing_step == Step::kCreateDib) {
    return nullptr;
  }
  ++made;
  return CreateDIBSection(context, info, usage, bits, section, offset);
}
HGDIOBJ WINAPI TestSelect(HDC context, HGDIOBJ object) {
  if (failing_step == Step::kSelect) {
    return nullptr;
  }
  // Selecting the DIB in and putting the old bitmap back both pass through here, so a complete
  // copy counts two.
  ++selected;
  return SelectObject(context, object);
}
BOOL WINAPI TestBitBlt(HDC to, int x, int y, int width, int height, HDC from, int from_x,
                       int from_y, DWORD operation) {
  if (failing_step == Step::kBitBlt) {
    return FALSE;
  }
  return BitBlt(to, x, y, width, height, from, from_x, from_y, operation);
}
BOOL WINAPI TestDeleteObject(HGDIOBJ object) {
  // Bitmaps and DCs share this counter, which is compared with made as a total.
  ++deleted;
  return DeleteObject(object);
}
BOOL WINAPI TestDeleteDc(HDC context) {
  ++deleted;
  return DeleteDC(context);
}

constexpr GdiDrawingCalls kTestCalls = {TestCreateDc, TestCreateDib,    TestSelect,
                                        TestBitBlt,   TestDeleteObject, TestDeleteDc};

TEST(HostDrawingGdiTest, EachGdiStepFailsWithItsOwnStatusAndLeavesNothingBehind) {
  HostDrawing drawing;
  struct Case {
    Step step;
    DrawingStatus status;
    int selections;  // the DIB selected in, and the old bitmap selected back
  };
  // The later the failure, the more there is to undo. A failed selection gives the same status as
  // a failed DIB creation, but by then both the DC and the DIB exist, so made and deleted must
  // both reach 2. A failed BitBlt comes after the selection, so the old bitmap must still be
  // selected back, giving two selections.
  const Case cases[] = {
      {Step::kNone, DrawingStatus::kOk, 2},
      {Step::kCreateDc, DrawingStatus::kNoMemoryDc, 0},
      {Step::kCreateDib, DrawingStatus::kNoBitmap, 0},
      {Step::kSelect, DrawingStatus::kNoBitmap, 0},
      {Step::kBitBlt, DrawingStatus::kCopyFailed, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.step));
    failing_step = c.step;
    made = 0;
    deleted = 0;
    selected = 0;
    DrawingPixels pixels;
    EXPECT_EQ(CopyHostDrawingWith(kTestCalls, drawing.dc(), 16, 8, &pixels), c.status);
    // Pixels are handed out on success alone; after a failure the pointer stays null.
    EXPECT_EQ(pixels.pixels != nullptr, c.status == DrawingStatus::kOk);
    EXPECT_EQ(made, deleted);
    EXPECT_EQ(selected, c.selections);
  }
  // The next test uses the same call table, so no forced failure may carry over.
  failing_step = Step::kNone;
}

TEST(HostDrawingGdiTest, NullContextsAndBadSizesAreRefusedBeforeAnyGdiCall) {
  HostDrawing drawing;
  struct Case {
    HDC context;
    std::int32_t width;
    std::int32_t height;
    DrawingStatus status;
  };
  // The sizes cover zero, negative, one past the side limit, and large areas. 20000 x 20000 at
  // four bytes a pixel is 1,600,000,000 bytes, and the last case has a product far beyond 32 bits.
  const Case cases[] = {
      {nullptr, 10, 10, DrawingStatus::kNoContext},
      {drawing.dc(), 0, 10, DrawingStatus::kBadSize},
      {drawing.dc(), 10, -1, DrawingStatus::kBadSize},
      {drawing.dc(), kMaxDrawingSide + 1, 1, DrawingStatus::kBadSize},
      {drawing.dc(), 20000, 20000, DrawingStatus::kBadSize},
      {drawing.dc(), 0x7FFFFFFF, 0x7FFFFFFF, DrawingStatus::kBadSize},
  };
  for (const Case& c : cases) {
    made = 0;
    DrawingPixels pixels;
    EXPECT_EQ(CopyHostDrawingWith(kTestCalls, c.context, c.width, c.height, &pixels), c.status);
    EXPECT_EQ(pixels.pixels, nullptr);
    // No DC or DIB was created, so the refusal came before the first creation step.
    EXPECT_EQ(made, 0);
  }
}

}  // namespace
}  // namespace kelvo::platform
