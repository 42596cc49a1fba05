// The platform's own text canvas and fonts: the same checks on Linux and Windows, on the
// geometry both must agree on; glyph shapes may differ.
#include "platform/text_canvas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/font.h"
#include "support/font_description.h"
#include "support/wide_text.h"
#include "text/text_overlay.h"
#include "text/text_raster.h"

namespace kelvo::platform {
namespace {

using testing::FontDescriptionOf;

TEST(PlatformFont, ReadsBackTheDescriptionItWasMadeFrom) {
  FontDescription description = FontDescriptionOf(-20, KELVO_WIDE("DejaVu Sans"));
  description.lfWeight = 700;
  description.lfItalic = 1;
  const FontPtr font(CreateFontFromDescription(description));
  ASSERT_NE(nullptr, font);
  FontDescription read{};
  ASSERT_TRUE(ReadFontDescription(font.get(), &read));
  EXPECT_EQ(0, std::memcmp(&description, &read, sizeof read));
  EXPECT_FALSE(ReadFontDescription(nullptr, &read));
  EXPECT_FALSE(ReadFontDescription(font.get(), nullptr));
}

class PlatformCanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    canvas_ = CreateTextCanvas();
    ASSERT_NE(nullptr, canvas_);
  }
  void TearDown() override {
    if (canvas_) {
      canvas_->RestoreFont();
    }
  }
  std::unique_ptr<TextCanvas> canvas_;
};

TEST_F(PlatformCanvasTest, ExtentsAreAdvanceSumsAndTheCellHeight) {
  const FontPtr font(CreateFontFromDescription(FontDescriptionOf(-20, KELVO_WIDE("DejaVu Sans"))));
  ASSERT_NE(nullptr, font);
  ASSERT_TRUE(canvas_->SelectFont(font.get()));
  TextExtent one;
  TextExtent three;
  TextExtent empty;
  TextExtent narrow;
  ASSERT_TRUE(canvas_->Measure(KELVO_WIDE("W"), &one));
  ASSERT_TRUE(canvas_->Measure(KELVO_WIDE("WWW"), &three));
  ASSERT_TRUE(canvas_->Measure(KELVO_WIDE(""), &empty));
  ASSERT_TRUE(canvas_->MeasureNarrow("WWW", &narrow));
  EXPECT_GT(one.cx, 0);
  EXPECT_EQ(3 * one.cx, three.cx);
  EXPECT_EQ(0, empty.cx);
  EXPECT_EQ(one.cy, empty.cy);  // the cell height, from the font's metrics where GDI says 0
  EXPECT_EQ(three.cx, narrow.cx);
  // A character height of 20 pixels: the cell adds the internal leading.
  EXPECT_GT(one.cy, 20);
  EXPECT_LT(one.cy, 30);
  EXPECT_EQ(one.cy, three.cy);
}

// GDI rounds the em it derives from a cell height, so the cell it gives may be one off.
TEST_F(PlatformCanvasTest, APositiveHeightIsTheCellHeight) {
  for (const std::int32_t height : {12, 24, 37}) {
    const FontPtr font(
        CreateFontFromDescription(FontDescriptionOf(height, KELVO_WIDE("DejaVu Sans"))));
    ASSERT_NE(nullptr, font);
    ASSERT_TRUE(canvas_->SelectFont(font.get()));
    TextExtent extent;
    ASSERT_TRUE(canvas_->Measure(KELVO_WIDE("Hg"), &extent));
    EXPECT_NEAR(height, extent.cy, 1);
    canvas_->RestoreFont();
  }
}

// Every bit of the mask, image rows counted from the top.
struct MaskView {
  text::TextMask mask;
  [[nodiscard]] bool At(std::int32_t row, std::int32_t column) const {
    const std::uint8_t byte = mask.bits[(mask.height - 1 - row) * mask.stride + column / 8];
    return ((byte >> (7 - column % 8)) & 1) != 0;
  }
};

TEST_F(PlatformCanvasTest, UnderlineAndStrikeoutDrawRowsAcrossTheWholeText) {
  struct Case {
    const char* name = nullptr;
    std::uint8_t underline = 0;
    std::uint8_t strikeout = 0;
  };
  for (const Case& c : {Case{"plain", 0, 0}, Case{"underline", 1, 0}, Case{"strikeout", 0, 1}}) {
    FontDescription description = FontDescriptionOf(-20, KELVO_WIDE("DejaVu Sans"));
    description.lfUnderline = c.underline;
    description.lfStrikeOut = c.strikeout;
    const FontPtr font(CreateFontFromDescription(description));
    ASSERT_NE(nullptr, font);
    ASSERT_TRUE(canvas_->SelectFont(font.get()));
    TextExtent extent;
    ASSERT_TRUE(canvas_->Measure(KELVO_WIDE("ab"), &extent));
    const std::int32_t width = extent.cx + 16;
    const std::int32_t height = extent.cy + 2;
    ASSERT_EQ(CanvasStatus::kOk, canvas_->PrepareBitmap(width, height));
    ASSERT_EQ(CanvasStatus::kOk, canvas_->Draw(4, 0, KELVO_WIDE("ab")));
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(MaskStride(width) * height));
    ASSERT_EQ(CanvasStatus::kOk, canvas_->ReadMask(bits.data(), bits.size()));
    const MaskView view{text::TextMask{bits.data(), width, height, MaskStride(width)}};
    // Rows set in every column of the text.
    std::vector<std::int32_t> full_rows;
    for (std::int32_t row = 0; row < height; ++row) {
      bool full = true;
      for (std::int32_t column = 4; column < 4 + extent.cx && full; ++column) {
        full = view.At(row, column);
      }
      if (full) {
        full_rows.push_back(row);
      }
    }
    canvas_->RestoreFont();
    if (c.underline == 0 && c.strikeout == 0) {
      EXPECT_TRUE(full_rows.empty()) << c.name;
      continue;
    }
    ASSERT_FALSE(full_rows.empty()) << c.name;
    for (const std::int32_t row : full_rows) {
      if (c.underline != 0) {
        EXPECT_GE(row, extent.cy * 3 / 4) << c.name;  // just under the baseline
        EXPECT_LT(row, extent.cy) << c.name;
      } else {
        EXPECT_GT(row, extent.cy / 4) << c.name;  // through the middle of the small letters
        EXPECT_LT(row, extent.cy * 3 / 4) << c.name;
      }
    }
  }
}

TEST(PlatformTextRaster, RendersMasksOfTheDocumentedGeometry) {
  const KelvoWideChar* const texts[] = {KELVO_WIDE("Quenlo!"), KELVO_WIDE("12:00:00 AM"),
                                        KELVO_WIDE("W"), KELVO_WIDE("il1")};
  for (const std::int32_t size : {140, 320, 480}) {
    text::TextRaster raster;
    raster.settings.frame_width = 1920;
    raster.settings.frame_height = 1080;
    raster.SelectFontSize(FONT_SMALL);
    raster.ComputeFontSizes();
    // The point font of the size, as the overlays make it.
    const platform::FontPtr font = text::MakePointFont(size);
    ASSERT_NE(nullptr, font);
    ASSERT_TRUE(raster.CopyStyleFont(font.get()));
    for (const KelvoWideChar* text : texts) {
      const WideText line(text);
      ASSERT_EQ(text::RenderStatus::kOk, raster.RenderTextMask(text::WideLine(line)));
      // Measure the same way to know cx and cy.
      const auto canvas = CreateTextCanvas();
      ASSERT_TRUE(canvas->SelectFont(raster.FontInUse()));
      TextExtent extent;
      ASSERT_TRUE(canvas->Measure(line, &extent));
      canvas->RestoreFont();
      const auto geometry = text::SingleLineGeometry(extent);
      ASSERT_TRUE(geometry.has_value());
      const MaskView view{raster.mask()};
      ASSERT_EQ(geometry->width, view.mask.width) << size;
      ASSERT_EQ(extent.cy + 2, view.mask.height) << size;
      // Glyph pixels lie in the text's cells from column M on, and the two rows under the
      // cell are never touched.
      std::int32_t first_column = view.mask.width;
      std::int32_t last_column = -1;
      std::int32_t set = 0;
      for (std::int32_t row = 0; row < view.mask.height; ++row) {
        for (std::int32_t column = 0; column < view.mask.width; ++column) {
          if (view.At(row, column)) {
            ++set;
            first_column = std::min(first_column, column);
            last_column = std::max(last_column, column);
            EXPECT_LT(row, extent.cy) << size;
          }
        }
      }
      EXPECT_GT(set, 0) << size;
      EXPECT_GE(first_column, geometry->margin) << size;
      EXPECT_LT(first_column, geometry->margin + extent.cy / 2) << size;
      EXPECT_LT(last_column, geometry->margin + extent.cx) << size;
    }
  }
}

// The widest frame a host can set: the text overlay refuses its rendering at once on the
// platform's own canvas, instead of drawing glyphs tens of thousands of pixels tall.
TEST(PlatformTextRaster, TheWidestFrameRefusesItsRenderingAtOnce) {
  text::CKelvoOverlayText overlay;
  overlay.SetFrameSize(2147483647, 1080);
  KelvoWideChar text[] = KELVO_WIDE("W");
  EXPECT_EQ(1, overlay.SetParam(PARAM_CONTENT, text));
  overlay.SetFrameSize(1920, 1080);
  EXPECT_EQ(0, overlay.SetParam(PARAM_CONTENT, text));
}

}  // namespace
}  // namespace kelvo::platform
