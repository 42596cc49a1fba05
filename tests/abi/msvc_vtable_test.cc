// Calls every slot of the processor classes the way a host built with MSVC does: through the
// object's table of function pointers, the object's address passed first, slot 0 being the
// scalar deleting destructor.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "abi/msvc_host.h"
#include "abi/pixelated_frame.h"
#include "kelvo/kelvo.h"
#include "support/picture_files.h"

namespace {

using kelvo_test::CallPlainSlots;
using kelvo_test::MsvcProcessorTable;
using MsvcHost = kelvo_test::KelvoHost;

// GetProcAddress matches the exact string, so a decorated or mangled export would come back null
// here.
TEST_F(MsvcHost, ExportsPlainNames) {
  EXPECT_NE(library_.Find<void*>("CreateVideoProcessor"), nullptr);
  EXPECT_NE(library_.Find<void*>("DllMain"), nullptr);
}

// A mosaic is the plainest processor: it is set up, queried, run over one frame and destroyed,
// each step through the table that its first pointer leads to.
TEST_F(MsvcHost, EverySlotAnswersAsSpecified) {
  void* mosaic = Create(TYPE_MOSAIC);
  ASSERT_NE(mosaic, nullptr);
  const MsvcProcessorTable& table = Table(mosaic);

  CallPlainSlots(table, mosaic, 77, 16, 4);

  // Right and bottom are inclusive: 15 and 3 reach the last column and row of the 16 x 4 frame set
  // above.
  MosaicRegion region{0, 0, 0, 15, 3, 1};
  EXPECT_EQ(table.set_param(mosaic, PARAM_CONTENT, &region), 0);
  std::int32_t endless = DURATION_ENDLESS;
  EXPECT_EQ(table.set_param(mosaic, PARAM_DURATION, &endless), 0);
  // Two kinds of refusal are kept apart: a null record for a known code answers E_POINTER, and a
  // code that a mosaic does not take answers 1.
  EXPECT_EQ(table.set_param(mosaic, PARAM_DURATION, nullptr), E_POINTER);
  EXPECT_EQ(table.set_param(mosaic, PARAM_STYLE, &endless), 1);

  std::int32_t remaining = 0;
  EXPECT_EQ(table.get_param(mosaic, PARAM_DURATION, &remaining), 0);
  EXPECT_EQ(remaining, -1);
  std::int32_t shown = 0;
  EXPECT_EQ(table.get_param(mosaic, PARAM_LAYOUT, &shown), 0);
  EXPECT_EQ(shown, 1);
  void* lock = nullptr;
  EXPECT_EQ(table.get_param(mosaic, PARAM_LOCK, &lock), 0);
  EXPECT_NE(lock, nullptr);
  // A mosaic has no surface to report, so the code itself is refused; the pointer passed is only a
  // valid address.
  EXPECT_EQ(table.get_param(mosaic, PARAM_BOUNDS, &lock), 1);
  EXPECT_EQ(table.get_param(mosaic, PARAM_LOCK, nullptr), E_POINTER);

  std::vector<std::uint8_t> frame = kelvo_test::CountingFrame();
  // Both data pointers name the same buffer, and the stride of 32 is 16 pixels of 2 bytes.
  EXPECT_EQ(table.process(mosaic, frame.data(), frame.data(), 32, 32), 0);
  kelvo_test::ExpectPixelated(frame);

  EXPECT_EQ(table.destructor(mosaic, 1), mosaic);
}

// The text, clock and countdown through their slots: a layout renders with GDI, the bounds
// come back visible, and Process draws the white text into a black, opaque box.
TEST_F(MsvcHost, TextOverlaySlotsAnswerAsSpecified) {
  // Each code gets an overlay of its own, destroyed at the end of the pass, so no layout or
  // duration carries over to the next code.
  for (const std::int32_t code : {TYPE_TEXT, TYPE_TEXT_LONG, TYPE_TIME, TYPE_TIME_LONG,
                                  TYPE_COUNTDOWN, TYPE_COUNTDOWN_LONG}) {
    void* overlay = Create(code);
    ASSERT_NE(overlay, nullptr) << code;
    const MsvcProcessorTable& table = Table(overlay);
    CallPlainSlots(table, overlay, 5, 320, 240);

    // White text at (8, 4). The same numbers come back below, in the layout that is read and as
    // the left and top of the surface's target.
    OverlayLayout layout{1, FONT_SMALL, 0xFFFFFF, 0, 8, 4, ANCHOR_LEFT};
    EXPECT_EQ(table.set_param(overlay, PARAM_LAYOUT, &layout), 0) << code;
    std::int32_t endless = DURATION_ENDLESS;
    EXPECT_EQ(table.set_param(overlay, PARAM_DURATION, &endless), 0);
    EXPECT_EQ(table.set_param(overlay, PARAM_LAYOUT, nullptr), E_POINTER);
    EXPECT_EQ(table.set_param(overlay, PARAM_BOUNDS, &endless), 1);
    // Only the anchor differs from the accepted layout, so the answer 1 can come from nothing
    // else.
    OverlayLayout bad = layout;
    bad.anchor = 0;
    EXPECT_EQ(table.set_param(overlay, PARAM_LAYOUT, &bad), 1);

    OverlayLayout read{};
    EXPECT_EQ(table.get_param(overlay, PARAM_LAYOUT, &read), 0);
    EXPECT_EQ(read.show, 1);
    EXPECT_EQ(read.x, 8);
    TextStyle style{};
    EXPECT_EQ(table.get_param(overlay, PARAM_STYLE, &style), 0);
    EXPECT_NE(style.font, nullptr) << code;  // the size font, a GDI font
    LOGFONTW description{};
    // GetObjectW returns the number of bytes it stored, which equals the size of a LOGFONTW only
    // when the handle is a real font.
    EXPECT_EQ(GetObjectW(style.font, sizeof description, &description),
              static_cast<int>(sizeof description));
    // Negative, so the size is given as a character height.
    EXPECT_LT(description.lfHeight, 0);
    BoundsRecord bounds{};
    EXPECT_EQ(table.get_param(overlay, PARAM_BOUNDS, &bounds), 0);
    ASSERT_NE(bounds.surfaceInfo, nullptr);
    EXPECT_EQ(bounds.visible, 1) << code;
    EXPECT_EQ(bounds.surfaceInfo->target.left, 8);
    EXPECT_EQ(bounds.surfaceInfo->target.top, 4);
    void* lock = nullptr;
    EXPECT_EQ(table.get_param(overlay, PARAM_LOCK, &lock), 0);
    // The lock in the surface record and the one from PARAM_LOCK are the same object, so a host
    // that takes either one excludes users of the other.
    EXPECT_EQ(static_cast<void*>(bounds.surfaceInfo->lock), lock);

    // The fill of 0x40 is neither text white (255) nor box black (0), so a pixel that the overlay
    // skipped is counted as neither below.
    std::vector<std::uint8_t> frame(320 * 2 * 240, 0x40);
    // The second buffer is null and its stride 0: these overlays draw with the first buffer and
    // stride alone.
    EXPECT_EQ(table.process(overlay, frame.data(), nullptr, 640, 0), 0) << code;
    int white = 0;
    int black = 0;
    const KelvoRect& target = bounds.surfaceInfo->target;
    for (int y = target.top; y < target.bottom; ++y) {
      for (int x = target.left; x < target.right; ++x) {
        // In YUY2 each pixel's luma is the even byte of its pair, hence 640 bytes a row and 2 a
        // column.
        const std::uint8_t luma = frame[static_cast<std::size_t>(y) * 640 + 2 * x];
        white += luma == 255 ? 1 : 0;
        black += luma == 0 ? 1 : 0;
      }
    }
    const int area = (target.right - target.left) * (target.bottom - target.top);
    EXPECT_GT(white, 0) << code;
    // Each pixel of the target must be exactly white or black. A grey, smoothed glyph edge or an
    // undrawn pixel would make the sum fall short of the area.
    EXPECT_EQ(white + black, area) << code;
    EXPECT_EQ(frame[0], 0x40);  // outside the box
    EXPECT_EQ(table.destructor(overlay, 1), overlay);
  }
}

// A 24-bit BMP of width x height, every pixel opaque red, written to a temporary file.
std::wstring WriteRedBmp(int width, int height) {
  const kelvo_test::Bytes bytes =
      kelvo_test::WriteBmp24(kelvo_test::SolidPicture(width, height, 0, 0, 255, 255));
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  std::wstring path = std::wstring(folder) + L"kelvo-vtable-red.bmp";
  // CREATE_ALWAYS replaces a file left by an earlier run. The share mode of 0 keeps others out
  // until CloseHandle, so the file must be closed before the path is handed to an overlay.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return path;
}

// Red YUY2 pairs: Y 76, U 85, Y 76, V 255 (full-range BT.601 of pure red).
void ExpectRedPairs(const std::vector<std::uint8_t>& frame, std::size_t first, std::size_t pairs) {
  // The start is a byte offset, not a column, and a pair is 4 bytes for 2 pixels. The luma is
  // 0.299 * 255 = 76; V works out at 128 + 127.5 and is clamped to 255.
  for (std::size_t pair = 0; pair < pairs; ++pair) {
    const std::uint8_t* p = &frame[first + 4 * pair];
    EXPECT_EQ(p[0], 76) << pair;
    EXPECT_EQ(p[1], 85) << pair;
    EXPECT_EQ(p[2], 76) << pair;
    EXPECT_EQ(p[3], 255) << pair;
  }
}

// The picture is 8 x 4 and shown from column 4 of a 16 x 4 frame, so it fills the frame's height
// and leaves 4 columns of video on either side.
TEST_F(MsvcHost, ImageOverlaySlotsAnswerAsSpecified) {
  void* image = Create(TYPE_IMAGE_LONG);
  ASSERT_NE(image, nullptr);
  const MsvcProcessorTable& table = Table(image);
  CallPlainSlots(table, image, 3, 16, 4);

  const std::wstring path = WriteRedBmp(8, 4);
  ImageContent content{path.c_str()};
  EXPECT_EQ(table.set_param(image, PARAM_CONTENT, &content), 0);
  OverlayLayout layout{1, 0, 0, 0, 4, 0, ANCHOR_LEFT};
  EXPECT_EQ(table.set_param(image, PARAM_LAYOUT, &layout), 0);
  std::int32_t endless = DURATION_ENDLESS;
  EXPECT_EQ(table.set_param(image, PARAM_DURATION, &endless), 0);
  EXPECT_EQ(table.set_param(image, PARAM_DURATION, nullptr), E_POINTER);
  EXPECT_EQ(table.set_param(image, PARAM_BOUNDS, &endless), 1);

  ImageStyle style{};
  style.version = 3;
  EXPECT_EQ(table.get_param(image, PARAM_STYLE, &style), 0);
  EXPECT_EQ(style.layout.x, 4);
  EXPECT_EQ(style.layout.anchor, ANCHOR_LEFT);
  BoundsRecord bounds{};
  EXPECT_EQ(table.get_param(image, PARAM_BOUNDS, &bounds), 0);
  EXPECT_EQ(bounds.visible, 1);
  ASSERT_NE(bounds.surfaceInfo, nullptr);
  EXPECT_EQ(bounds.surfaceInfo->target.left, 4);
  // The target's right edge is exclusive: 4 + 8 = 12.
  EXPECT_EQ(bounds.surfaceInfo->target.right, 12);
  void* lock = nullptr;
  EXPECT_EQ(table.get_param(image, PARAM_LOCK, &lock), 0);
  EXPECT_EQ(lock, bounds.surfaceInfo->lock);

  std::vector<std::uint8_t> frame(16 * 2 * 4, 16);
  EXPECT_EQ(table.process(image, frame.data(), frame.data(), 32, 32), 0);
  for (int y = 0; y < 4; ++y) {
    // Of the offset, 8 bytes lead to column 4 and 4 more skip the picture's first pair. Columns 4,
    // 5, 10 and 11 are left out of the check.
    ExpectRedPairs(frame, y * 32 + 8 + 4, 2);  // the picture's inner columns 6 to 9
    EXPECT_EQ(frame[y * 32], 16);
    // Byte 28 is column 14, right of the picture; with column 0 it shows that the video on both
    // sides is untouched.
    EXPECT_EQ(frame[y * 32 + 28], 16);
  }
  EXPECT_EQ(table.destructor(image, 1), image);
  // Windows will not delete a file that is held open without delete sharing, so the overlay is
  // destroyed first.
  DeleteFileW(path.c_str());
}

// The overlay is given a device context instead of a file. The GDI objects are gone before the
// first query, so everything after that rests on what the overlay took during set_param.
TEST_F(MsvcHost, DrawingOverlaySlotsAnswerAsSpecified) {
  void* drawing = Create(TYPE_DC_LONG);
  ASSERT_NE(drawing, nullptr);
  const MsvcProcessorTable& table = Table(drawing);
  CallPlainSlots(table, drawing, 4, 16, 4);

  // The host's drawing: a memory DC with an 8 x 2 DIB section of red selected into it.
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 8;
  // A negative height makes the rows run from the top down.
  info.bmiHeader.biHeight = -2;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bitmap, nullptr);
  for (int i = 0; i < 16; ++i) {
    static_cast<std::uint32_t*>(bits)[i] = 0x00FF0000;  // B 0, G 0, R 255
  }
  // The bitmap that the DC came with is kept, because GDI does not delete a bitmap while it is
  // selected into a DC; it goes back in before the cleanup.
  HGDIOBJ previous = SelectObject(dc, bitmap);
  // The 8 x 2 picture is placed at column 4, row 1, which the frame check below relies on.
  DrawingContent content{1, 0, dc, 8, 2, 0x00FF00FF, 100, 4, 1, 0};
  EXPECT_EQ(table.set_param(drawing, PARAM_CONTENT, &content), 0);
  // Process runs only after the bitmap and the DC are deleted, so the red it draws must come from
  // a copy made by the overlay.
  SelectObject(dc, previous);
  DeleteObject(bitmap);
  DeleteDC(dc);
  std::int32_t value = 5;
  EXPECT_EQ(table.set_param(drawing, PARAM_DURATION, &value), 0);
  EXPECT_EQ(table.set_param(drawing, PARAM_STYLE, &value), 1);
  EXPECT_EQ(table.set_param(drawing, PARAM_CONTENT, nullptr), E_POINTER);

  EXPECT_EQ(table.get_param(drawing, PARAM_DURATION, &value), 0);
  // The duration of 5 was accepted, yet the drawing still answers -1.
  EXPECT_EQ(value, -1);
  EXPECT_EQ(table.get_param(drawing, PARAM_LAYOUT, &value), 0);
  EXPECT_EQ(value, 1);
  BoundsRecord bounds{};
  EXPECT_EQ(table.get_param(drawing, PARAM_BOUNDS, &bounds), 0);
  EXPECT_EQ(bounds.visible, 1);
  void* lock = nullptr;
  EXPECT_EQ(table.get_param(drawing, PARAM_LOCK, &lock), 0);
  ASSERT_NE(bounds.surfaceInfo, nullptr);
  EXPECT_EQ(lock, bounds.surfaceInfo->lock);

  std::vector<std::uint8_t> frame(16 * 2 * 4, 16);
  EXPECT_EQ(table.process(drawing, frame.data(), frame.data(), 32, 32), 0);
  for (int y = 0; y < 4; ++y) {
    // The two rows of the picture start at row 1, so rows 1 and 2 are red and rows 0 and 3 keep
    // the video.
    const bool drawn = y >= 1 && y < 3;
    if (drawn) {
      // Byte 8 is column 4, and four pairs cover the whole width, columns 4 to 11.
      ExpectRedPairs(frame, y * 32 + 8, 4);
    } else {
      EXPECT_EQ(frame[y * 32 + 8], 16);
    }
    EXPECT_EQ(frame[y * 32], 16);
  }
  EXPECT_EQ(table.destructor(drawing, 1), drawing);
}

// The heap after making and destroying many mosaics with destroy: a leak of the objects
// would add more than 20 MB.
template <class Destroy>
void ExpectNoGrowth(kelvo_test::CreateFunction create, Destroy destroy) {
  std::int32_t code = TYPE_MOSAIC_LONG;
  // The first 1000 cycles let one-time allocations settle before the heap is measured. The next
  // 200000 may add less than 4 MB, about 21 bytes a cycle, which is less than one leaked object.
  kelvo_test::ExpectHeapStaysFlat(
      [&] {
        void* mosaic = create(&code);
        // A failed assertion leaves only this lambda; the loops in ExpectHeapStaysFlat see the
        // fatal failure and stop.
        ASSERT_NE(mosaic, nullptr);
        destroy(mosaic);
      },
      1000, 200000, 4 * 1024 * 1024);
}

TEST_F(MsvcHost, DeletingDestructorFreesTheObject) {
  // The returned pointer is only compared, not followed, since the object is already freed.
  ExpectNoGrowth(create_,
                 [](void* mosaic) { ASSERT_EQ(Table(mosaic).destructor(mosaic, 1), mosaic); });
}

// The single-video overlay through every slot: a 16 x 16 frame of luma 90 shown at (4, 2).
TEST_F(MsvcHost, SingleVideoSlotsAnswerAsSpecified) {
  void* video = Create(TYPE_SINGLE_VIDEO);
  ASSERT_NE(video, nullptr);
  const MsvcProcessorTable& table = Table(video);
  CallPlainSlots(table, video, 5, 32, 24);
  std::int32_t endless = DURATION_ENDLESS;
  EXPECT_EQ(table.set_param(video, PARAM_DURATION, &endless), 0);
  // Position and size come from the style, while the pixels come from the content record below.
  // Both are 16 x 16, so the source is shown unscaled.
  VideoStyle style{};
  style.version = 3;
  style.enable = 1;
  style.left = 4;
  style.top = 2;
  style.width = 16;
  style.height = 16;
  EXPECT_EQ(table.set_param(video, PARAM_STYLE, &style), 0);
  EXPECT_EQ(table.set_param(video, PARAM_LAYOUT, &style), 1);
  // Luma and chroma bytes are all 90, and the frame starts at 0, so one byte tells whether a pixel
  // was drawn.
  std::vector<std::uint8_t> source(16 * 2 * 16, 90);
  VideoContent content{};
  content.version = 1;
  content.id = 1;
  content.width = 16;
  content.height = 16;
  content.fourcc = FOURCC_YUY2;
  content.data = source.data();
  content.stride = 32;
  content.length = static_cast<std::int32_t>(source.size());
  EXPECT_EQ(table.set_param(video, PARAM_CONTENT, &content), 0);
  VideoStyle read{};
  read.version = 3;
  EXPECT_EQ(table.get_param(video, PARAM_STYLE, &read), 0);
  EXPECT_EQ(read.width, 16);
  EXPECT_EQ(read.left, 4);
  void* lock = nullptr;
  EXPECT_EQ(table.get_param(video, PARAM_LOCK, &lock), 0);
  EXPECT_NE(lock, nullptr);
  // Like the mosaic, this overlay refuses to report bounds.
  EXPECT_EQ(table.get_param(video, PARAM_BOUNDS, &lock), 1);
  std::vector<std::uint8_t> frame(32 * 2 * 24, 0);
  EXPECT_EQ(table.process(video, frame.data(), frame.data(), 64, 64), 0);
  // The drawn area runs from (4, 2) to (19, 17), as 4 + 16 - 1 = 19 and 2 + 16 - 1 = 17. Its first
  // and last pixels are 90, while column 3 on its left and row 18 below stay 0.
  EXPECT_EQ(frame[2 * 64 + 2 * 4], 90);
  EXPECT_EQ(frame[2 * 64 + 2 * 3], 0);
  EXPECT_EQ(frame[17 * 64 + 2 * 19], 90);
  EXPECT_EQ(frame[18 * 64 + 2 * 19], 0);
  EXPECT_EQ(table.destructor(video, 1), video);
}

// The mixer through every slot, and the mixing functions by their exported names.
TEST_F(MsvcHost, MixerSlotsAndMixingFunctionsAnswerAsSpecified) {
  // The same picture is mixed twice, first by the mixer object and then by the exported functions,
  // and the two results are compared at the end.
  void* mixer = Create(TYPE_VIDEO_MIXER);
  ASSERT_NE(mixer, nullptr);
  const MsvcProcessorTable& table = Table(mixer);
  CallPlainSlots(table, mixer, 5, 128, 96);
  // An 80 x 80 stream at (16, 8) with inclusive edges: 16 + 80 - 1 = 95 and 8 + 80 - 1 = 87, so it
  // is shown unscaled.
  VideoStreamDesc stream{1, 1, 80, 80, FOURCC_YUY2, 16, 8, 95, 87, 0, 0, 0};
  EXPECT_EQ(table.set_param(mixer, PARAM_STYLE, &stream), 0);
  std::int32_t duration = 0;
  EXPECT_EQ(table.get_param(mixer, PARAM_DURATION, &duration), 0);
  EXPECT_EQ(duration, -1);
  VideoStreamDesc read{};
  // The id is filled in before the call, because it selects the stream whose layout is read.
  read.id = 1;
  EXPECT_EQ(table.get_param(mixer, PARAM_LAYOUT, &read), 0);
  EXPECT_EQ(read.right, 95);
  std::vector<std::uint8_t> frame(128 * 2 * 96, 0);
  // The stream is described but has no frame yet, so there is nothing to mix and Process fails.
  // Once a frame is set, the same call succeeds.
  EXPECT_EQ(table.process(mixer, frame.data(), frame.data(), 256, 256), E_FAIL);
  std::vector<std::uint8_t> source(80 * 2 * 80, 70);
  VideoFrameRecord record{1, 0, source.data(), 160, FRAME_LENGTH_UNKNOWN, 0, 0};
  EXPECT_EQ(table.set_param(mixer, PARAM_CONTENT, &record), 0);
  EXPECT_EQ(table.process(mixer, frame.data(), frame.data(), 256, 256), 0);
  EXPECT_EQ(frame[8 * 256 + 2 * 16], 70);
  // Column 15 lies just left of the stream and keeps the frame's 0.
  EXPECT_EQ(frame[8 * 256 + 2 * 15], 0);
  EXPECT_EQ(table.destructor(mixer, 1), mixer);

  using Init = std::int32_t (*)(void**, const MixStreamDesc*, std::uint32_t);
  using Mix = std::int32_t (*)(void*, void*, void* const*);
  using Uninit = std::int32_t (*)(void*);
  const auto init = library_.Find<Init>("KelvoMixVideoInit");
  const auto mix = library_.Find<Mix>("KelvoMixVideo");
  const auto uninit = library_.Find<Uninit>("KelvoMixVideoUninit");
  ASSERT_NE(init, nullptr);
  ASSERT_NE(mix, nullptr);
  ASSERT_NE(uninit, nullptr);
  // The first entry describes the output, 128 x 96 with a stride of 256, and the second the stream
  // laid over it. The count passed to init is therefore 2, while the mix call takes a single
  // source frame.
  const MixStreamDesc streams[] = {{0, 128, 96, 256, 0, 0, 0, 0, 0},
                                   {0, 80, 80, 160, 16, 8, 95, 87, 0}};
  void* handle = nullptr;
  ASSERT_EQ(init(&handle, streams, 2), 0);
  std::vector<std::uint8_t> mixed(128 * 2 * 96, 0);
  void* frames[] = {source.data()};
  EXPECT_EQ(mix(handle, mixed.data(), frames), 0);
  // Both buffers started as zeros and got the same source at the same place, so they must agree in
  // every byte.
  EXPECT_EQ(mixed, frame);
  EXPECT_EQ(uninit(handle), 0);
}

// delete through the interface goes through slot 0 as well. GCC warns about the missing
// virtual destructor without noticing the interface's destroying operator delete.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdelete-non-virtual-dtor"
TEST_F(MsvcHost, DeleteThroughTheInterfaceFreesTheObject) {
  // The bound is the one used for slot 0, so a delete expression that destroyed the mosaic without
  // returning its memory would fail here.
  ExpectNoGrowth(create_,
                 [](void* mosaic) { delete static_cast<CKelvoBaseVideoProcessor*>(mosaic); });
}
#pragma GCC diagnostic pop

}  // namespace
