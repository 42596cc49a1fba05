// The exported marquee calls, as a host uses them: a manager with the logo from the library's
// folder, marquees added, prioritised and removed by id, frames drawn with their timestamps.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kelvo/kelvo.h"
#include "kelvo/marquee_api.h"

#if defined(_WIN32)
#include <windows.h>
#define KELVO_TEST_TEXT(text) L##text
#else
#define KELVO_TEST_TEXT(text) u##text
#endif

namespace {

constexpr std::int32_t kWidth = 320;
constexpr std::int32_t kHeight = 96;
constexpr std::int32_t kStride = 2 * kWidth;
constexpr std::int64_t kFrame = 400000;

// A font made the platform's way: GDI on Windows, the library's helper elsewhere.
class Font {
 public:
  Font() {
#if defined(_WIN32)
    LOGFONTW description{};
    description.lfHeight = -24;
    description.lfCharSet = DEFAULT_CHARSET;
    handle_ = CreateFontIndirectW(&description);
#else
    KelvoLogFont description{};
    description.lfHeight = -24;
    description.lfCharSet = KELVO_DEFAULT_CHARSET;
    handle_ = KelvoCreateFont(&description);
#endif
  }
  ~Font() {
#if defined(_WIN32)
    DeleteObject(handle_);
#else
    KelvoDeleteFont(handle_);
#endif
  }
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  KelvoFontHandle get() const { return handle_; }

 private:
  KelvoFontHandle handle_ = nullptr;
};

class MarqueeApi : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(font_.get(), nullptr);
    ASSERT_EQ(KelvoMarqueeInit(&handle_, kWidth, kHeight), 0);
    ASSERT_NE(handle_, nullptr);
  }
  void TearDown() override { EXPECT_EQ(KelvoMarqueeUninit(handle_), 0); }

  // A white-on-box line of "WWWW" at (x, y) in colour, moving at speed.
  MarqueeContent Content(std::int32_t x, std::int32_t y, std::uint32_t colour,
                         std::int32_t speed = 0) {
    MarqueeContent content{};
    content.version = 2;
    content.text = KELVO_TEST_TEXT("WWWW");
    content.font = font_.get();
    content.direction = SCROLL_LEFT;
    content.x = x;
    content.y = y;
    content.textColor = colour;
    content.backColor = colour;
    content.backTransparency = 0;  // an opaque box of the same colour: every pixel drawn
    content.speed = speed;
    return content;
  }
  std::vector<std::uint8_t> Frame(std::int64_t timestamp) {
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(kStride * kHeight));
    for (std::size_t i = 0; i < frame.size(); i += 2) {
      frame[i] = 16;
      frame[i + 1] = 128;
    }
    EXPECT_EQ(KelvoMarqueeProcess(handle_, frame.data(), kStride, timestamp, kFrame), 0);
    return frame;
  }
  static std::uint8_t Luma(const std::vector<std::uint8_t>& frame, int x, int y) {
    return frame[static_cast<std::size_t>(y * kStride + 2 * x)];
  }
  // The first column from the left in row y whose luma differs from the video's.
  static int FirstDrawnColumn(const std::vector<std::uint8_t>& frame, int y) {
    for (int x = 0; x < kWidth; ++x) {
      if (Luma(frame, x, y) != 16) {
        return x;
      }
    }
    return -1;
  }

  Font font_;
  void* handle_ = nullptr;
};

TEST(MarqueeApiHandles, NullHandlesAreRefused) {
  EXPECT_EQ(KelvoMarqueeInit(nullptr, 64, 64), -4);
  MarqueeContent content{};
  std::uint32_t priority = 0;
  EXPECT_EQ(KelvoAddMarquee(nullptr, 1, &content), -4);
  EXPECT_EQ(KelvoRemoveMarquee(nullptr, 1), -4);
  EXPECT_EQ(KelvoSetMarqueePriority(nullptr, 1, 3), -4);
  EXPECT_EQ(KelvoGetMarqueePriority(nullptr, 1, &priority), -4);
  EXPECT_EQ(KelvoMarqueeProcess(nullptr, nullptr, 0, 0, kFrame), -4);
  EXPECT_EQ(KelvoMarqueeUninit(nullptr), 0);
}

// Kelvo's extensions reach the manager through the plain calls; its refusals come back, and
// codes outside the extensions and null handles are refused.
TEST_F(MarqueeApi, ExtensionsReachTheManager) {
  KelvoColorSpace space{COLOR_MATRIX_BT709, COLOR_RANGE_LIMITED};
  EXPECT_EQ(KelvoMarqueeSetExtension(handle_, PARAM_COLOR_SPACE, &space), 0);
  KelvoColorSpace unknown{COLOR_MATRIX_BT709, 7};
  EXPECT_EQ(KelvoMarqueeSetExtension(handle_, PARAM_COLOR_SPACE, &unknown), RESULT_BAD_ARGUMENT);
  EXPECT_EQ(KelvoMarqueeSetExtension(handle_, PARAM_COLOR_SPACE, nullptr), RESULT_E_POINTER);
  std::int32_t seconds = 5;
  EXPECT_EQ(KelvoMarqueeSetExtension(handle_, PARAM_DURATION, &seconds), RESULT_BAD_ARGUMENT);
  EXPECT_EQ(KelvoMarqueeSetExtension(nullptr, PARAM_COLOR_SPACE, &space), RESULT_BAD_ARGUMENT);
}

// A colour space set through the plain call reaches the marquee there is and the one added
// after: limited BT.709 red is Y 16 + 219 x 0.2126 = 62.6, blue 16 + 219 x 0.0722 = 31.8.
TEST_F(MarqueeApi, TheColorSpaceReachesPresentAndLaterMarquees) {
  MarqueeContent red = Content(240, 30, 0xFF0000);
  ASSERT_EQ(KelvoAddMarquee(handle_, 1, &red), 0);
  EXPECT_EQ(Luma(Frame(0), 250, 40), 76);  // full-range BT.601 without it
  KelvoColorSpace space{COLOR_MATRIX_BT709, COLOR_RANGE_LIMITED};
  ASSERT_EQ(KelvoMarqueeSetExtension(handle_, PARAM_COLOR_SPACE, &space), 0);
  EXPECT_EQ(Luma(Frame(kFrame), 250, 40), 63);
  MarqueeContent blue = Content(240, 70, 0x0000FF);
  ASSERT_EQ(KelvoAddMarquee(handle_, 2, &blue), 0);
  EXPECT_EQ(Luma(Frame(2 * kFrame), 250, 80), 32);
}

// A manager made for a frame of no pixels, down to the lowest int32 on a side, takes marquees
// and draws nothing.
TEST(MarqueeApiSizes, FramesWithoutPixelsTakeMarqueesAndDrawNothing) {
  constexpr std::int32_t kLowest = INT32_MIN;
  const Font font;
  ASSERT_NE(font.get(), nullptr);
  const std::int32_t sizes[][2] = {{kLowest, kHeight}, {kWidth, kLowest}, {kLowest, kLowest}};
  for (const auto& size : sizes) {
    void* handle = nullptr;
    ASSERT_EQ(KelvoMarqueeInit(&handle, size[0], size[1]), 0);
    MarqueeContent content{};
    content.version = 2;
    content.text = KELVO_TEST_TEXT("WWWW");
    content.font = font.get();
    content.direction = SCROLL_LEFT;
    content.textColor = 0xFFFFFF;
    EXPECT_EQ(KelvoAddMarquee(handle, 1, &content), 0) << size[0] << "x" << size[1];
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(kStride * kHeight), 16);
    const std::vector<std::uint8_t> before = frame;
    EXPECT_EQ(KelvoMarqueeProcess(handle, frame.data(), kStride, 0, kFrame), 0);
    EXPECT_EQ(frame, before) << size[0] << "x" << size[1];
    EXPECT_EQ(KelvoMarqueeUninit(handle), 0);
  }
}

// Anti-aliased marquees take the colour space as well, whichever is set first.
TEST_F(MarqueeApi, SmoothMarqueesTakeTheColorSpace) {
  std::int32_t smooth = 1;
  ASSERT_EQ(KelvoMarqueeSetExtension(handle_, PARAM_SMOOTH_TEXT, &smooth), 0);
  MarqueeContent red = Content(240, 30, 0xFF0000);
  ASSERT_EQ(KelvoAddMarquee(handle_, 1, &red), 0);
  KelvoColorSpace space{COLOR_MATRIX_BT709, COLOR_RANGE_LIMITED};
  ASSERT_EQ(KelvoMarqueeSetExtension(handle_, PARAM_COLOR_SPACE, &space), 0);
  EXPECT_EQ(Luma(Frame(0), 250, 40), 63);
  MarqueeContent blue = Content(240, 70, 0x0000FF);
  ASSERT_EQ(KelvoAddMarquee(handle_, 2, &blue), 0);
  EXPECT_EQ(Luma(Frame(kFrame), 250, 80), 32);
}

TEST_F(MarqueeApi, AddingTwiceKeepsOneMarqueeAtItsPriority) {
  MarqueeContent content = Content(260, 70, 0xFF0000);
  EXPECT_EQ(KelvoAddMarquee(handle_, 7, nullptr), -4);
  EXPECT_EQ(KelvoAddMarquee(handle_, 7, &content), 0);
  std::uint32_t priority = 99;
  EXPECT_EQ(KelvoGetMarqueePriority(handle_, 7, &priority), 0);
  EXPECT_EQ(priority, 0u);
  EXPECT_EQ(KelvoSetMarqueePriority(handle_, 7, 5), 0);
  content.y = 80;
  EXPECT_EQ(KelvoAddMarquee(handle_, 7, &content), 0);
  EXPECT_EQ(KelvoGetMarqueePriority(handle_, 7, &priority), 0);
  EXPECT_EQ(priority, 5u);
  EXPECT_EQ(KelvoGetMarqueePriority(handle_, 7, nullptr), -4);
  EXPECT_EQ(KelvoGetMarqueePriority(handle_, 8, &priority), -4);
}

TEST_F(MarqueeApi, TheLowerPriorityIsDrawnOverTheHigher) {
  MarqueeContent red = Content(240, 30, 0xFF0000);
  MarqueeContent blue = Content(240, 30, 0x0000FF);
  ASSERT_EQ(KelvoAddMarquee(handle_, 1, &red), 0);
  ASSERT_EQ(KelvoAddMarquee(handle_, 2, &blue), 0);
  KelvoSetMarqueePriority(handle_, 1, 5);
  KelvoSetMarqueePriority(handle_, 2, 2);
  // Red's luma is 76, blue's 29: blue, at priority 2, is drawn last, on top.
  EXPECT_EQ(Luma(Frame(0), 250, 40), 29);
  KelvoSetMarqueePriority(handle_, 2, 9);
  EXPECT_EQ(Luma(Frame(kFrame), 250, 40), 76);
}

TEST_F(MarqueeApi, TheLogoBesideTheLibraryIsDrawnOverTheMarquees) {
  // The logo, 232 x 64 at the top-left corner, is the library's own QuenloLogo.bmp; a blue
  // box reaches from inside it to past its right edge.
  MarqueeContent blue = Content(200, 20, 0x0000FF);
  ASSERT_EQ(KelvoAddMarquee(handle_, 1, &blue), 0);
  const auto frame = Frame(0);
  EXPECT_EQ(Luma(frame, 240, 30), 29);  // blue, right of the logo
  EXPECT_NE(Luma(frame, 210, 30), 29);  // the logo's panel covers the marquee
  EXPECT_NE(Luma(frame, 210, 30), 16);
}

TEST_F(MarqueeApi, ARemovedMarqueeIsGoneAfterTheNextFrame) {
  MarqueeContent content = Content(260, 70, 0xFF0000);
  ASSERT_EQ(KelvoAddMarquee(handle_, 3, &content), 0);
  Frame(0);
  EXPECT_EQ(KelvoRemoveMarquee(handle_, 3), 0);
  const auto frame = Frame(kFrame);
  EXPECT_EQ(Luma(frame, 280, 80), 16);
  std::uint32_t priority = 0;
  EXPECT_EQ(KelvoGetMarqueePriority(handle_, 3, &priority), -4);
}

TEST_F(MarqueeApi, SpeedOneHundredMovesAPixelAFrame) {
  MarqueeContent content = Content(300, 70, 0xFFFFFF, 100);
  ASSERT_EQ(KelvoAddMarquee(handle_, 4, &content), 0);
  const int first = FirstDrawnColumn(Frame(0), 80);
  Frame(kFrame);
  const int third = FirstDrawnColumn(Frame(2 * kFrame), 80);
  EXPECT_EQ(first, 300);
  EXPECT_EQ(third, 298);  // two frames later, two pixels to the left
}

}  // namespace
