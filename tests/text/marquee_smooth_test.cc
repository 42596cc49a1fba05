// The marquee's anti-aliased text, its outline traced from the coverage and its smooth motion,
// drawn with the platform's own fonts.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kelvo/kelvo.h"
#include "platform/font.h"
#include "support/font_description.h"
#include "support/wide_text.h"
#include "text/marquee_coverage.h"
#include "text/marquee_overlay.h"

namespace kelvo {
namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 120;
// Grey video whose luma lies apart from white text at 255 and from the red outline at 76, so a
// plain luma test tells the three apart.
constexpr std::uint8_t kVideoLuma = 100;
constexpr std::int64_t kFrameDuration = 400000;

struct Frame {
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(2 * kWidth * kHeight);
  Frame() {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      bytes[i] = i % 2 == 0 ? kVideoLuma : 128;
    }
  }
  // Two bytes a pixel: luma at even offsets, chroma at odd ones. Pixel (3, 1) has its luma at 1 *
  // 800 + 6 = 806.
  [[nodiscard]] std::uint8_t luma(int x, int y) const {
    return bytes[static_cast<std::size_t>(y) * 2 * kWidth + 2 * static_cast<std::size_t>(x)];
  }
  // Two pixels share one U and one V, so x / 2 picks their four bytes: x = 5 reads chroma at
  // offsets 9 and 11 of the row. A pixel next to a drawn one can therefore count as touched
  // although its own luma is still the video's.
  [[nodiscard]] bool untouched(int x, int y) const {
    const std::size_t pair =
        static_cast<std::size_t>(y) * 2 * kWidth + 4 * static_cast<std::size_t>(x / 2);
    return luma(x, y) == kVideoLuma && bytes[pair + 1] == 128 && bytes[pair + 3] == 128;
  }
};

class MarqueeLook {
 public:
  MarqueeLook(const KelvoWideChar* text, std::int32_t speed, std::int32_t outline, bool smooth_text,
              bool smooth_motion)
      : font_(platform::CreateFontFromDescription(
            testing::FontDescriptionOf(-40, KELVO_WIDE("DejaVu Sans")))) {
    // A back transparency of 100 leaves the video around the glyphs alone, which untouched()
    // relies on: with a visible box, the gaps in an outline could not be found.
    marquee_.SetFrameSize(kWidth, kHeight);
    std::int32_t value = smooth_text ? 1 : 0;
    EXPECT_EQ(RESULT_OK, marquee_.SetParam(PARAM_SMOOTH_TEXT, &value));
    value = smooth_motion ? 1 : 0;
    EXPECT_EQ(RESULT_OK, marquee_.SetParam(PARAM_SMOOTH_MOTION, &value));
    MarqueeContent content{};
    content.version = 2;
    content.text = text;
    content.font = font_.get();
    content.direction = SCROLL_LEFT;
    content.x = 40;
    content.y = 30;
    content.textColor = 0xFFFFFF;
    content.outlineColor = 0x0000FF;
    content.outlineWidth = outline;
    content.backTransparency = 100;
    content.speed = speed;
    EXPECT_EQ(RESULT_OK, marquee_.SetParam(PARAM_CONTENT, &content));
    std::int32_t endless = -1;
    marquee_.SetParam(PARAM_DURATION, &endless);
  }

  // Each call starts from fresh grey video, so nothing of an earlier frame shows, while the
  // marquee keeps its state from call to call. The last timing field grows by one frame duration
  // per frame: frame 3 gives 1200000.
  Frame Draw(std::int64_t frame) {
    Frame drawn;
    FrameTiming timing{0, 0, kFrameDuration, frame * kFrameDuration};
    EXPECT_EQ(RESULT_OK, marquee_.ProcessEx(drawn.bytes.data(), nullptr, 2 * kWidth, 0, &timing));
    return drawn;
  }

 private:
  // Declared before the marquee and so destroyed after it: the raw handle put into the content
  // stays valid for the marquee's whole life.
  platform::FontPtr font_;
  CKelvoOverlayMarquee marquee_;
};

// Pixels within radius of a text pixel (luma near white) that the marquee left untouched.
int GapsInTheOutline(const Frame& frame, int radius) {
  int gaps = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (frame.luma(x, y) < 235) {
        continue;
      }
      for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
          const int qx = x + dx;
          const int qy = y + dy;
          // A disc, not a square: for radius 3, the offsets (3, 0) and (2, 2) are inside with 9
          // and 8, while (3, 1) is outside with 10. Positions off the frame are no gaps.
          if (dx * dx + dy * dy <= radius * radius && qx >= 0 && qy >= 0 && qx < kWidth &&
              qy < kHeight && frame.untouched(qx, qy)) {
            // A bare pixel is counted once for each text pixel near it, so the result is a measure
            // of pairs, not a number of distinct pixels.
            ++gaps;
          }
        }
      }
    }
  }
  return gaps;
}

// The letters Ä Ö Ü, Å and É, whose marks reach the top of the text's rectangle; the 0 ends the
// string.
const KelvoWideChar kDiacritics[] = {0xC4, 0xD6, 0xDC, ' ', 0xC5, ' ', 0xC9, 0};

TEST(MarqueeSmooth, AnOutlineOfWidthThreeIsCompleteAboveTheDiacritics) {
  // The exact outline stops at the text's rectangle: over the rings and dots and at the left.
  MarqueeLook exact(kDiacritics, 0, 3, false, false);
  // Also shows that the count does find gaps, without which the zero expected of the smooth
  // outline would prove little.
  EXPECT_GT(GapsInTheOutline(exact.Draw(0), 3), 50);
  MarqueeLook smooth(kDiacritics, 0, 3, true, false);
  EXPECT_EQ(0, GapsInTheOutline(smooth.Draw(0), 3));
}

TEST(MarqueeSmooth, SmoothMotionMovesTheDrawnTextOnePixelEveryFrame) {
  for (const bool smooth_text : {false, true}) {
    MarqueeLook marquee(KELVO_WIDE("Kelvo moves"), 100, 2, smooth_text, true);
    Frame previous = marquee.Draw(0);
    for (std::int64_t frame = 1; frame < 6; ++frame) {
      const Frame drawn = marquee.Draw(frame);
      // Scrolling left: each column now shows what the column right of it showed.
      int compared = 0;
      for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x + 1 < kWidth; ++x) {
          if (!previous.untouched(x + 1, y)) {
            // Luma alone is compared: a move by one pixel changes which neighbours share a chroma
            // pair, so chroma bytes need not move along unchanged.
            ASSERT_EQ(previous.luma(x + 1, y), drawn.luma(x, y))
                << "smooth text " << smooth_text << " frame " << frame << " at " << x << ", " << y;
            ++compared;
          }
        }
      }
      // Keeps the test from passing on an empty frame, where no pixel would have been compared.
      EXPECT_GT(compared, 1000);
      previous = drawn;
    }
  }
}

TEST(MarqueeSmooth, GlyphEdgesHoldIntermediateValues) {
  MarqueeLook marquee(KELVO_WIDE("AO"), 0, 0, true, false);
  const Frame drawn = marquee.Draw(0);
  int partial = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // Counts luma from 111 to 244, which leaves out the bare video at 100 and solid white at
      // 255. With outline width 0, no outline pixel can add to the count.
      partial += drawn.luma(x, y) > kVideoLuma + 10 && drawn.luma(x, y) < 245 ? 1 : 0;
    }
  }
  EXPECT_GT(partial, 40);  // anti-aliased edges between the video and white
}

TEST(MarqueeCoverage, TheOutlineRingIsFullWithinItsWidthAndFadesOverOnePixel) {
  // One covered pixel in a 1 x 1 mask, outline 3: the planes grow by 4 on every side.
  const std::uint8_t mask[4] = {255, 255, 255, 0};
  const text::MarqueeCoverageStyle style{3, 256, {}};
  const text::MarqueeCoverageLayers layers = text::BuildMarqueeCoverage(mask, 4, 1, 1, style);
  // The size is 1 + 2 * 4 = 9, which puts the covered pixel at (4, 4). Both sizes are asserted
  // first because the indexing below uses 9 as the row length.
  ASSERT_EQ(9, layers.width);
  ASSERT_EQ(9, layers.height);
  const auto at = [&](int x, int y) { return layers.outline[y * 9 + x]; };
  EXPECT_EQ(255, layers.text[4 * 9 + 4]);
  EXPECT_EQ(255, at(4, 1));  // distance 3
  EXPECT_EQ(255, at(6, 6));  // distance 2.8
  EXPECT_EQ(0, at(4, 0));    // distance 4
  EXPECT_GT(at(7, 6), 0);    // distance 3.6: fading
  EXPECT_LT(at(7, 6), 255);
  // The second phase: one column wider, everything a pixel to the right.
  const text::MarqueeCoverageLayers shifted = text::ShiftMarqueeCoverage(layers);
  // Rows are now 10 long, so the same pixel has another index: (4, 1) was at 13 and is now at 15.
  // The first column has nothing to take over and must be 0.
  ASSERT_EQ(10, shifted.width);
  for (int y = 0; y < 9; ++y) {
    EXPECT_EQ(0, shifted.outline[y * 10]);
    for (int x = 0; x < 9; ++x) {
      ASSERT_EQ(at(x, y), shifted.outline[y * 10 + x + 1]);
    }
  }
}

}  // namespace
}  // namespace kelvo
