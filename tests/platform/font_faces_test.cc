// Linux fonts: fontconfig matching, fallback faces for characters the face lacks, HarfBuzz
// shaping, and GDI's metrics. The test environment limits fontconfig to DejaVu and
// WenQuanYi Micro Hei.
#include "platform/posix/font_faces.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/posix/font_object.h"
#include "support/font_description.h"
#include "text/text_raster.h"

namespace kelvo::platform {
namespace {

using testing::FontDescriptionOf;

ShapedText Shaped(FontFaces& faces, const std::u16string& text) {
  ShapedText shaped;
  EXPECT_TRUE(faces.Shape(text.data(), text.size(), &shaped));
  return shaped;
}

TEST(FontFaces, AnEmptyFaceNameIsTheDefaultSansFace) {
  const auto faces = FontFaces::Open(FontDescriptionOf(-20, u""));
  ASSERT_NE(nullptr, faces);
  EXPECT_EQ("DejaVu Sans", faces->family(0));
}

TEST(FontFaces, HeightsHaveTheirGdiMeaning) {
  // DejaVu Sans: Windows ascent 1901 and descent 483 of 2048 units per em.
  struct Case {
    std::int32_t height = 0;
    std::int32_t ascent = 0;
    std::int32_t descent = 0;
  };
  const Case cases[] = {{-20, 19, 5}, {-64, 59, 15}, {24, 19, 5}, {30, 24, 6}, {0, 13, 3}};
  for (const Case& c : cases) {
    const auto faces = FontFaces::Open(FontDescriptionOf(c.height, u"DejaVu Sans"));
    ASSERT_NE(nullptr, faces);
    EXPECT_EQ(c.ascent, faces->ascent()) << c.height;
    EXPECT_EQ(c.descent, faces->descent()) << c.height;
  }
}

TEST(FontFaces, CharactersTheFaceLacksComeFromAFallbackFace) {
  const auto faces = FontFaces::Open(FontDescriptionOf(-20, u""));
  ASSERT_NE(nullptr, faces);
  const ShapedText chinese = Shaped(*faces, u"中文字幕");
  ASSERT_EQ(4u, chinese.glyphs.size());
  for (const ShapedGlyph& glyph : chinese.glyphs) {
    EXPECT_NE(0u, glyph.face);
    EXPECT_NE(0u, glyph.glyph);  // not the missing-glyph box
    EXPECT_EQ("WenQuanYi Micro Hei", faces->family(glyph.face));
  }
  EXPECT_GT(chinese.advance, 4 * 15);
  // The face found is kept: shaping again loads nothing more.
  const std::size_t loaded = faces->face_count();
  Shaped(*faces, u"日本語のテキスト");
  Shaped(*faces, u"中文字幕");
  EXPECT_EQ(loaded, faces->face_count());
}

TEST(FontFaces, ArabicAndCyrillicAreShapedInTheMainFace) {
  const auto faces = FontFaces::Open(FontDescriptionOf(-20, u""));
  ASSERT_NE(nullptr, faces);
  for (const std::u16string& text : {std::u16string(u"Привет"), std::u16string(u"مرحبا")}) {
    const ShapedText shaped = Shaped(*faces, text);
    ASSERT_FALSE(shaped.glyphs.empty());
    for (const ShapedGlyph& glyph : shaped.glyphs) {
      EXPECT_EQ(0u, glyph.face);
      EXPECT_NE(0u, glyph.glyph);
    }
  }
  // Joined letters take their contextual forms: beh alone differs from beh between two.
  const ShapedText alone = Shaped(*faces, u"\u0628");
  const ShapedText joined = Shaped(*faces, u"\u0628\u0628\u0628");
  ASSERT_EQ(1u, alone.glyphs.size());
  ASSERT_EQ(3u, joined.glyphs.size());
  EXPECT_NE(alone.glyphs[0].glyph, joined.glyphs[1].glyph);
}

TEST(FontFaces, UnpairedSurrogatesAndControlCharactersShapeWithoutHarm) {
  const auto faces = FontFaces::Open(FontDescriptionOf(-20, u""));
  ASSERT_NE(nullptr, faces);
  const std::u16string text = {0xD800, u'a', 0xDC00, 0x0001, u'\n', 0xD83D, 0xDE00, 0xFFFF};
  ShapedText shaped;
  ASSERT_TRUE(faces->Shape(text.data(), text.size(), &shaped));
  EXPECT_FALSE(shaped.glyphs.empty());
  for (const ShapedGlyph& glyph : shaped.glyphs) {
    for (const GlyphMode mode : {GlyphMode::kMonochrome, GlyphMode::kGrey}) {
      GlyphImage image;
      faces->Render(glyph, mode, &image);  // renders or refuses, never crashes
    }
  }
}

TEST(FontFaces, GreyGlyphsCoverWhatMonochromeGlyphsSetWithSoftEdges) {
  // Plain, simulated bold and italic, and turned faces, each glyph in both modes.
  auto description = FontDescriptionOf(-32, u"DejaVu Sans");
  auto bold = description;
  bold.lfWeight = 700;
  bold.lfItalic = 1;
  auto turned = description;
  turned.lfEscapement = 300;
  for (const auto& font : {description, bold, turned}) {
    const auto faces = FontFaces::Open(font);
    ASSERT_NE(nullptr, faces);
    const ShapedText shaped = Shaped(*faces, u"aOg");
    ASSERT_EQ(3u, shaped.glyphs.size());
    for (const ShapedGlyph& glyph : shaped.glyphs) {
      GlyphImage mono;
      ASSERT_TRUE(faces->Render(glyph, GlyphMode::kMonochrome, &mono));
      std::int64_t set = 0;
      for (std::int32_t row = 0; row < mono.rows; ++row) {
        for (std::int32_t column = 0; column < mono.width; ++column) {
          set += (mono.bits[row * mono.pitch + column / 8] >> (7 - column % 8)) & 1;
        }
      }
      GlyphImage grey;
      ASSERT_TRUE(faces->Render(glyph, GlyphMode::kGrey, &grey));
      std::int64_t coverage = 0;
      std::int32_t partial = 0;
      for (std::int32_t row = 0; row < grey.rows; ++row) {
        for (std::int32_t column = 0; column < grey.width; ++column) {
          const std::uint8_t value = grey.bits[row * grey.pitch + column];
          coverage += value;
          partial += value > 0 && value < 255 ? 1 : 0;
        }
      }
      // The same ink within a quarter, and an edge of intermediate values.
      const auto ink = static_cast<double>(set);
      EXPECT_NEAR(ink, static_cast<double>(coverage) / 255.0, ink / 4.0 + 4);
      EXPECT_GT(partial, 8);
      EXPECT_NEAR(mono.left, grey.left, 1);
      EXPECT_NEAR(mono.top, grey.top, 1);
      // Each mode keeps its own image.
      GlyphImage again;
      ASSERT_TRUE(faces->Render(glyph, GlyphMode::kMonochrome, &again));
      EXPECT_EQ(mono.pitch, again.pitch);
      EXPECT_EQ(mono.width, again.width);
    }
  }
}

TEST(FontFaces, ChineseAndArabicLinesRenderGlyphsIntoTheMask) {
  for (const char16_t* line : {u"中文字幕", u"مرحبا بالعالم"}) {
    text::TextRaster raster;
    const FontPtr font(CreateFontFromDescription(FontDescriptionOf(-24, u"")));
    ASSERT_TRUE(raster.CopyStyleFont(font.get()));
    ASSERT_EQ(text::RenderStatus::kOk, raster.RenderTextMask(text::WideLine(line)));
    const text::TextMask mask = raster.mask();
    std::int32_t set = 0;
    for (std::int32_t i = 0; i < mask.stride * mask.height; ++i) {
      set += __builtin_popcount(mask.bits[i]);
    }
    // Well over the outline of a box per character, well under a filled cell.
    EXPECT_GT(set, 30 * static_cast<std::int32_t>(std::u16string(line).size()) / 2);
    EXPECT_LT(set, mask.width * mask.height / 2);
  }
}

}  // namespace
}  // namespace kelvo::platform
