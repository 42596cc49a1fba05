// Anti-aliased text and its drop shadow through the text overlay, drawn with the platform's
// own fonts (FreeType on Linux, GDI under Windows).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "kelvo/kelvo.h"
#include "text/text_overlay.h"

namespace kelvo::text {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 96;
constexpr double kPi = 3.14159265358979323846;

struct Frame {
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(2 * kWidth * kHeight);
  [[nodiscard]] std::uint8_t at(int x, int y, int byte) const {
    return bytes[static_cast<std::size_t>(y) * 2 * kWidth + 2 * static_cast<std::size_t>(x) + byte];
  }
};

// Red "Kelvo" over an opaque black box, large, at (8, 8).
Frame DrawRedText(bool smooth, const KelvoTextShadow* shadow = nullptr) {
  CKelvoOverlayText text;
  text.SetFrameSize(kWidth, kHeight);
  std::int32_t endless = DURATION_ENDLESS;
  EXPECT_EQ(RESULT_OK, text.SetParam(PARAM_DURATION, &endless));
  OverlayLayout layout{1, FONT_LARGE, 0x0000FF, 0, 8, 8, ANCHOR_LEFT};
  EXPECT_EQ(RESULT_OK, text.SetParam(PARAM_LAYOUT, &layout));
  std::int32_t on = smooth ? 1 : 0;
  EXPECT_EQ(RESULT_OK, text.SetParam(PARAM_SMOOTH_TEXT, &on));
  if (shadow != nullptr) {
    KelvoTextShadow record = *shadow;
    EXPECT_EQ(RESULT_OK, text.SetParam(PARAM_TEXT_SHADOW, &record));
  }
  const KelvoWideChar content[] = {'K', 'e', 'l', 'v', 'o', 0};
  EXPECT_EQ(RESULT_OK, text.SetParam(PARAM_CONTENT, const_cast<KelvoWideChar*>(content)));
  Frame frame;
  for (std::size_t i = 0; i < frame.bytes.size(); ++i) {
    frame.bytes[i] = i % 2 == 0 ? 100 : 128;  // grey video
  }
  EXPECT_EQ(RESULT_OK, text.Process(frame.bytes.data(), nullptr, 2 * kWidth, 0));
  return frame;
}

// The angle of a chroma in the U-V plane, degrees.
double ChromaAngle(double u, double v) { return std::atan2(v - 128.0, u - 128.0) * 180.0 / kPi; }

struct EdgeCount {
  int pairs = 0;    // pairs with some chroma
  int off_hue = 0;  // of them, more than 10 degrees from red
  int partial = 0;  // pixels whose luma lies strictly between the box's and the text's
};

EdgeCount CountEdges(const Frame& frame) {
  const double red = ChromaAngle(85, 255);  // red's own U and V, full-range BT.601
  EdgeCount count;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x + 1 < kWidth; x += 2) {
      const double u = frame.at(x, y, 1);
      const double v = frame.at(x, y, 3);
      if (std::hypot(u - 128.0, v - 128.0) > 12.0 && frame.at(x, y, 0) != 100) {
        ++count.pairs;
        double difference = std::fabs(ChromaAngle(u, v) - red);
        difference = std::min(difference, 360.0 - difference);
        count.off_hue += difference > 10.0 ? 1 : 0;
      }
      for (int k = 0; k < 2; ++k) {
        const int luma = frame.at(x + k, y, 0);
        count.partial += luma > 8 && luma < 68 ? 1 : 0;  // box Y 0, red Y 76
      }
    }
  }
  return count;
}

TEST(SmoothText, RedEdgesOverABlackBoxKeepTheHueOfRed) {
  const EdgeCount exact = CountEdges(DrawRedText(false));
  const EdgeCount smooth = CountEdges(DrawRedText(true));
  // The 1-bit glyphs give edge pairs U of one colour and V of the other.
  EXPECT_GT(exact.off_hue, 20);
  EXPECT_GT(smooth.pairs, 200);
  EXPECT_EQ(0, smooth.off_hue);
}

TEST(SmoothText, GlyphEdgesHoldIntermediateValues) {
  const EdgeCount exact = CountEdges(DrawRedText(false));
  const EdgeCount smooth = CountEdges(DrawRedText(true));
  EXPECT_EQ(0, exact.partial);
  EXPECT_GT(smooth.partial, 100);
}

TEST(SmoothText, TheSettingsReadBackAndOffDrawsTheExactBytes) {
  CKelvoOverlayText text;
  std::int32_t on = 1;
  ASSERT_EQ(RESULT_OK, text.SetParam(PARAM_SMOOTH_TEXT, &on));
  KelvoTextShadow shadow{1, 2, -3, 0x123456, 40};
  ASSERT_EQ(RESULT_OK, text.SetParam(PARAM_TEXT_SHADOW, &shadow));
  std::int32_t read = 0;
  ASSERT_EQ(RESULT_OK, text.GetParam(PARAM_SMOOTH_TEXT, &read));
  EXPECT_EQ(1, read);
  KelvoTextShadow shadow_read{};
  ASSERT_EQ(RESULT_OK, text.GetParam(PARAM_TEXT_SHADOW, &shadow_read));
  EXPECT_EQ(2, shadow_read.offsetX);
  EXPECT_EQ(-3, shadow_read.offsetY);
  EXPECT_EQ(0x123456u, shadow_read.color);
  EXPECT_EQ(40, shadow_read.transparency);
  EXPECT_EQ(RESULT_E_POINTER, text.SetParam(PARAM_SMOOTH_TEXT, nullptr));
  // Turned off again, and with a hidden shadow, the frame is the exact one.
  const KelvoTextShadow hidden{0, 3, 3, 0xFFFFFF, 0};
  const Frame exact = DrawRedText(false);
  EXPECT_EQ(exact.bytes, DrawRedText(false, &hidden).bytes);
}

TEST(SmoothText, AShadowDrawsItsColourBesideTheText) {
  // A green shadow 3 pixels right and down: green chroma appears, the text stays red.
  const KelvoTextShadow shadow{1, 3, 3, 0x00FF00, 0};
  const Frame frame = DrawRedText(true, &shadow);
  const Frame plain = DrawRedText(true);
  const double green = ChromaAngle(44, 21);
  int green_pairs = 0;
  int changed = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x + 1 < kWidth; x += 2) {
      const double u = frame.at(x, y, 1);
      const double v = frame.at(x, y, 3);
      double difference = std::fabs(ChromaAngle(u, v) - green);
      difference = std::min(difference, 360.0 - difference);
      green_pairs += std::hypot(u - 128.0, v - 128.0) > 40.0 && difference < 10.0 ? 1 : 0;
      changed += frame.at(x, y, 0) != plain.at(x, y, 0) ? 1 : 0;
    }
  }
  EXPECT_GT(green_pairs, 100);
  EXPECT_GT(changed, 100);
}

}  // namespace
}  // namespace kelvo::text
