#include "text/marquee_overlay.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "kelvo/kelvo.h"
#include "platform/font.h"
#include "platform/marquee_lines_canvas.h"
#include "support/fake_text_canvas.h"
#include "support/wide_text.h"

namespace kelvo {
namespace {

using testing::WideString;

// Marquee canvases laid out over the fake text canvas: each character a 7 x 16 cell with a
// block in columns 1 to 5 and rows 1 to 14.
class FakeMarqueeCanvasFactory final : public platform::MarqueeCanvasFactory {
 public:
  std::unique_ptr<platform::MarqueeCanvas> CreateCanvas() override {
    std::unique_ptr<platform::TextCanvas> canvas = text.CreateCanvas();
    if (!canvas) {
      return nullptr;
    }
    return std::make_unique<platform::MarqueeLinesCanvas>(std::move(canvas));
  }
  testing::FakeTextCanvasFactory text;
};

constexpr std::int32_t kWidth = 64;
constexpr std::int32_t kHeight = 40;
constexpr std::int64_t kFrameDuration = 400000;

class MarqueeOverlay : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::FontDescription description{};
    description.lfHeight = -16;
    description.lfCharSet = KELVO_DEFAULT_CHARSET;
    font_.reset(platform::CreateFontFromDescription(description));
    ASSERT_NE(font_, nullptr);
    marquee_.SetCanvasFactory(&canvases_);
    marquee_.SetFrameSize(kWidth, kHeight);
    content_.version = 2;
    content_.text = text_.c_str();
    content_.font = font_.get();
    content_.direction = SCROLL_LEFT;
    content_.x = 10;
    content_.y = 4;
    content_.textColor = 0xFFFFFF;
    content_.backTransparency = 100;
  }

  std::int32_t SetContent() { return marquee_.SetParam(PARAM_CONTENT, &content_); }
  std::int32_t Duration() {
    std::int32_t value = 7;
    EXPECT_EQ(marquee_.GetParam(PARAM_DURATION, &value), 0);
    return value;
  }
  void Show() {
    std::int32_t endless = -1;
    marquee_.SetParam(PARAM_DURATION, &endless);
  }
  MarqueeRegion Region() {
    MarqueeStyle style{};
    style.version = 4;
    EXPECT_EQ(marquee_.GetParam(PARAM_STYLE, &style), 0);
    return style.region;
  }
  // Runs frame n (timestamps n x 40 ms) over a black frame and returns it.
  std::vector<std::uint8_t> Frame(std::int64_t n) {
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(2 * kWidth * kHeight));
    for (std::size_t i = 0; i < frame.size(); i += 2) {
      frame[i] = 16;
      frame[i + 1] = 128;
    }
    FrameTiming timing{1, 0, kFrameDuration, 1000000000 + n * kFrameDuration};
    EXPECT_EQ(marquee_.ProcessEx(frame.data(), frame.data(), 2 * kWidth, 2 * kWidth, &timing), 0);
    return frame;
  }
  static std::uint8_t Luma(const std::vector<std::uint8_t>& frame, int x, int y) {
    return frame[static_cast<std::size_t>(y * 2 * kWidth + 2 * x)];
  }

  FakeMarqueeCanvasFactory canvases_;
  platform::FontPtr font_;
  WideString text_ = KELVO_WIDE("AB");
  MarqueeContent content_{};
  CKelvoOverlayMarquee marquee_;
};

TEST_F(MarqueeOverlay, DrawsTheTextAtItsStartAndMovesWithTheTimestamps) {
  ASSERT_EQ(SetContent(), 0);
  EXPECT_EQ(Duration(), 0);  // a content set does not show the marquee
  Show();
  content_.speed = 200;
  ASSERT_EQ(SetContent(), 0);
  auto frame = Frame(0);
  // "A" fills columns 11 to 15 and rows 5 to 18 of the frame; the cell's edge stays video.
  EXPECT_EQ(Luma(frame, 11, 5), 255);
  EXPECT_EQ(Luma(frame, 10, 5), 16);
  EXPECT_EQ(Luma(frame, 11, 4), 16);
  MarqueeRegion region = Region();
  EXPECT_EQ(region.visible, 1);
  EXPECT_EQ(region.width, 14);
  EXPECT_EQ(region.height, 16);
  EXPECT_EQ(region.targetX, 10);
  frame = Frame(3);  // 2 pixels a frame: 6 pixels to the left
  EXPECT_EQ(Luma(frame, 5, 5), 255);
  EXPECT_EQ(Luma(frame, 11, 5), 16);
  EXPECT_EQ(Region().targetX, 4);
}

TEST_F(MarqueeOverlay, HidesOnceTheTextHasLeftAndReadsZero) {
  content_.speed = 100;
  ASSERT_EQ(SetContent(), 0);
  Show();
  Frame(0);
  EXPECT_EQ(Duration(), -1);
  Frame(24);  // X = -14: the right edge at -1
  EXPECT_EQ(Duration(), 0);
  EXPECT_EQ(Region().visible, 0);
  // It does not come back by itself; a new content restarts the motion.
  Frame(25);
  EXPECT_EQ(Duration(), 0);
}

TEST_F(MarqueeOverlay, ProcessDrawsNothingAndNullFramesAreIgnored) {
  ASSERT_EQ(SetContent(), 0);
  Show();
  std::vector<std::uint8_t> frame(static_cast<std::size_t>(2 * kWidth * kHeight), 16);
  const auto before = frame;
  EXPECT_EQ(marquee_.Process(frame.data(), frame.data(), 2 * kWidth, 2 * kWidth), -3);
  FrameTiming timing{1, 0, kFrameDuration, 0};
  EXPECT_EQ(marquee_.ProcessEx(nullptr, nullptr, 2 * kWidth, 2 * kWidth, &timing), 0);
  EXPECT_EQ(marquee_.ProcessEx(frame.data(), frame.data(), 2 * kWidth, 2 * kWidth, nullptr), 0);
  EXPECT_EQ(frame, before);
}

// Frame sizes of 0 or less, down to the lowest int32, have no pixels: content is still taken
// and nothing is drawn.
TEST_F(MarqueeOverlay, FrameSizesWithoutPixelsTakeContentAndDrawNothing) {
  constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
  const std::int32_t sizes[][2] = {
      {kLowest, kHeight}, {kWidth, kLowest}, {kLowest, kLowest}, {0, kHeight}, {-1, -1}};
  for (const auto& size : sizes) {
    marquee_.SetFrameSize(size[0], size[1]);
    Show();
    ASSERT_EQ(SetContent(), 0) << size[0] << "x" << size[1];
    EXPECT_EQ(Luma(Frame(0), 11, 5), 16) << size[0] << "x" << size[1];
    EXPECT_EQ(Region().visible, 0) << size[0] << "x" << size[1];
  }
  marquee_.SetFrameSize(kWidth, kHeight);
  Show();
  ASSERT_EQ(SetContent(), 0);
  EXPECT_EQ(Luma(Frame(0), 11, 5), 255);
}

TEST_F(MarqueeOverlay, RefusesContentWithoutTextOrFontAndHides) {
  ASSERT_EQ(SetContent(), 0);
  Show();
  MarqueeContent bad = content_;
  bad.text = nullptr;
  EXPECT_EQ(marquee_.SetParam(PARAM_CONTENT, &bad), -4);
  EXPECT_EQ(Duration(), 0);
  Show();
  bad = content_;
  bad.font = nullptr;
  EXPECT_EQ(marquee_.SetParam(PARAM_CONTENT, &bad), -4);
  bad = content_;
  bad.direction = 4;
  EXPECT_EQ(marquee_.SetParam(PARAM_CONTENT, &bad), -4);
  EXPECT_EQ(marquee_.SetParam(PARAM_CONTENT, nullptr), static_cast<std::int32_t>(E_POINTER));
  // The earlier text still draws.
  Show();
  EXPECT_EQ(Luma(Frame(0), 11, 5), 255);
}

TEST_F(MarqueeOverlay, ATextLongerThanTheMarqueeTakesIsRefused) {
  const WideString longest(CKelvoOverlayMarquee::kMaxTextLength, KelvoWideChar{'A'});
  content_.text = longest.c_str();
  EXPECT_EQ(SetContent(), 0);
  const WideString too_long(CKelvoOverlayMarquee::kMaxTextLength + 1, KelvoWideChar{'A'});
  content_.text = too_long.c_str();
  EXPECT_EQ(SetContent(), -4);
}

TEST_F(MarqueeOverlay, VerticalTextIsACentredColumnWithSurrogatePairsKeptWhole) {
  const WideString text{KelvoWideChar{'A'}, KelvoWideChar{0xD83D}, KelvoWideChar{0xDE00},
                        KelvoWideChar{'B'}};
  content_.text = text.c_str();
  content_.direction = SCROLL_UP;
  ASSERT_EQ(SetContent(), 0);
  const auto& draws = canvases_.text.state.draws;
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[0].text, WideString(KELVO_WIDE("A")));
  EXPECT_EQ(draws[1].text, text.substr(1, 2));
  EXPECT_EQ(draws[2].text, WideString(KELVO_WIDE("B")));
  // The widest line is two cells (the pair counts two here); the others are centred in it.
  EXPECT_EQ(draws[0].x, 3);
  EXPECT_EQ(draws[1].x, 0);
  EXPECT_EQ(draws[2].y, 32);
  EXPECT_EQ(canvases_.text.state.bitmap_width, 14);
  EXPECT_EQ(canvases_.text.state.bitmap_height, 48);
}

TEST_F(MarqueeOverlay, AFailedContextKeepsTheOldMaskAndAFailedReadDropsIt) {
  ASSERT_EQ(SetContent(), 0);
  Show();
  canvases_.text.state.fail_context = true;
  EXPECT_EQ(SetContent(), -7);
  EXPECT_EQ(Luma(Frame(0), 11, 5), 255);
  canvases_.text.state.fail_context = false;
  canvases_.text.state.fail_bitmap = true;
  EXPECT_EQ(SetContent(), -7);
  EXPECT_EQ(Luma(Frame(1), 11, 5), 255);
  EXPECT_EQ(Duration(), -1);  // a failed rendering leaves shown alone
  canvases_.text.state.fail_bitmap = false;
  canvases_.text.state.fail_read = true;
  EXPECT_EQ(SetContent(), -7);
  EXPECT_EQ(Luma(Frame(2), 11, 5), 16);  // no mask: nothing drawn, and it ends
  EXPECT_EQ(Duration(), 0);
}

// A content set refused before a new mask is made keeps the old mask; an outline is drawn
// only when both the old mask has one and the new content asks for one.
TEST_F(MarqueeOverlay, AFailedContentKeepsTheOldMaskAndDrawsAnOutlineOnlyWhenAskedFor) {
  struct Case {
    std::int32_t rendered_outline;
    std::int32_t refused_outline;
    std::uint8_t beside_text;  // luma left of the text: outline black, or the video
  };
  for (const Case& c : {Case{0, 2, 16}, Case{1, 0, 16}, Case{1, 1, 0}}) {
    content_.text = text_.c_str();
    content_.outlineWidth = c.rendered_outline;
    ASSERT_EQ(SetContent(), 0);
    Show();
    const WideString empty;
    content_.text = empty.c_str();  // measures 0 x 0: refused before a new mask is made
    content_.outlineWidth = c.refused_outline;
    EXPECT_EQ(SetContent(), -7);
    const auto frame = Frame(0);
    EXPECT_EQ(Luma(frame, 11, 5), 255) << c.rendered_outline << " " << c.refused_outline;
    EXPECT_EQ(Luma(frame, 10, 5), c.beside_text) << c.rendered_outline << " " << c.refused_outline;
  }
}

TEST_F(MarqueeOverlay, AnOlderVersionResetsTheClipButKeepsTransparencyAndSlope) {
  content_.clipLeft = 13;  // made even: 12
  content_.clipRight = 20;
  content_.textTransparency = 100;
  ASSERT_EQ(SetContent(), 0);
  Show();
  auto frame = Frame(0);
  EXPECT_EQ(Luma(frame, 11, 5), 16);  // left of the clip
  EXPECT_EQ(Luma(frame, 13, 5), 16);  // transparency 100 keeps the video
  MarqueeRegion region = Region();
  EXPECT_EQ(region.targetX, 12);
  EXPECT_EQ(region.sourceX, 2);
  EXPECT_EQ(region.width, 8);  // columns 12 to 20, made even
  content_.version = 1;
  content_.textTransparency = 0;
  ASSERT_EQ(SetContent(), 0);
  frame = Frame(1);
  EXPECT_EQ(Region().width, 14);      // the whole frame again
  EXPECT_EQ(Luma(frame, 11, 5), 16);  // still transparency 100
}

TEST_F(MarqueeOverlay, StyleReadsBackShowAndTheRegionByVersion) {
  ASSERT_EQ(SetContent(), 0);
  MarqueeStyle style{};
  style.version = 1;
  style.show = 1;
  EXPECT_EQ(marquee_.SetParam(PARAM_STYLE, &style), 0);
  Frame(0);
  MarqueeStyle read{};
  std::memset(&read, 0xA5, sizeof read);
  read.version = 3;
  EXPECT_EQ(marquee_.GetParam(PARAM_STYLE, &read), 0);
  EXPECT_EQ(read.show, 1);
  EXPECT_EQ(read.region.visible, static_cast<std::int32_t>(0xA5A5A5A5u));
  read.version = 4;
  EXPECT_EQ(marquee_.GetParam(PARAM_STYLE, &read), 0);
  EXPECT_EQ(read.region.visible, 1);
  EXPECT_EQ(read.region.targetY, 4);
  EXPECT_EQ(read.reserved1[0], 0xA5);
  std::int32_t seconds = 30;  // no expiry by time
  marquee_.SetParam(PARAM_DURATION, &seconds);
  EXPECT_EQ(Duration(), -1);
  OverlayLayout layout{};
  EXPECT_EQ(marquee_.SetParam(PARAM_LAYOUT, &layout), 0);
  std::int32_t shown = 9;
  EXPECT_EQ(marquee_.GetParam(PARAM_LAYOUT, &shown), 0);
  EXPECT_EQ(shown, 0);
  for (std::uint32_t code : {PARAM_CONTENT, PARAM_BOUNDS, PARAM_DEVICE}) {
    std::uint8_t record[96] = {};
    EXPECT_EQ(marquee_.GetParam(code, record), 1) << code;
  }
}

TEST_F(MarqueeOverlay, AnEmptyMarqueeEndsAtItsFirstFrame) {
  CKelvoOverlayMarquee empty;
  empty.SetFrameSize(kWidth, kHeight);
  std::int32_t endless = -1;
  empty.SetParam(PARAM_DURATION, &endless);
  std::vector<std::uint8_t> frame(static_cast<std::size_t>(2 * kWidth * kHeight), 16);
  FrameTiming timing{1, 0, kFrameDuration, 0};
  EXPECT_EQ(empty.ProcessEx(frame.data(), frame.data(), 2 * kWidth, 2 * kWidth, &timing), 0);
  std::int32_t duration = 7;
  empty.GetParam(PARAM_DURATION, &duration);
  EXPECT_EQ(duration, 0);
}

TEST(MarqueeFactory, TheMarqueeCodeGivesAMarquee) {
  std::int32_t code = TYPE_MARQUEE;
  std::unique_ptr<CKelvoBaseVideoProcessor> processor(CreateVideoProcessor(&code));
  EXPECT_NE(dynamic_cast<CKelvoOverlayMarquee*>(processor.get()), nullptr);
}

TEST_F(MarqueeOverlay, AnOutlineSurroundsTheText) {
  content_.outlineWidth = 1;
  content_.outlineColor = 0x000000;
  ASSERT_EQ(SetContent(), 0);
  Show();
  const auto frame = Frame(0);
  EXPECT_EQ(Luma(frame, 11, 5), 255);  // text
  EXPECT_EQ(Luma(frame, 10, 5), 0);    // outline, black
  EXPECT_EQ(Luma(frame, 10, 4), 16);   // diagonal: outside the radius
}

}  // namespace
}  // namespace kelvo
