// What the text canvas does with the style fields of a font description (weight and italic,
// the face's own or simulated where the face lacks them; width; escapement) and in what order
// it lays out mixed right-to-left and left-to-right text. The same checks on Linux and
// Windows: glyph shapes differ, geometry and order must agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/font.h"
#include "platform/text_canvas.h"
#include "support/font_description.h"
#include "support/wide_text.h"

namespace kelvo::platform {
namespace {

using testing::FontDescriptionOf;
using testing::WideString;

// A face with no bold and no italic of its own, and one that has both.
const KelvoWideChar* const kPlainFace = KELVO_WIDE("WenQuanYi Micro Hei");
const KelvoWideChar* const kStyledFace = KELVO_WIDE("DejaVu Sans");

// The set pixels' bounding box (right and bottom included) and count.
struct Ink {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = -1;
  std::int32_t bottom = -1;
  std::int32_t count = 0;
};

// One string drawn into a bitmap of its own, and its extent.
struct Drawing {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> bits;  // bottom-up, as ReadMask gives it
  TextExtent extent;

  [[nodiscard]] bool At(std::int32_t row, std::int32_t column) const {
    const std::uint8_t byte = bits[static_cast<std::size_t>(height - 1 - row) *
                                       static_cast<std::size_t>(MaskStride(width)) +
                                   static_cast<std::size_t>(column / 8)];
    return ((byte >> (7 - column % 8)) & 1) != 0;
  }
  [[nodiscard]] Ink InkOf() const {
    Ink ink{width, height, -1, -1, 0};
    for (std::int32_t row = 0; row < height; ++row) {
      for (std::int32_t column = 0; column < width; ++column) {
        if (At(row, column)) {
          ink = {std::min(ink.left, column), std::min(ink.top, row), std::max(ink.right, column),
                 std::max(ink.bottom, row), ink.count + 1};
        }
      }
    }
    return ink;
  }
  // The number of set pixels of each column.
  [[nodiscard]] std::vector<std::int32_t> ColumnCounts() const {
    std::vector<std::int32_t> counts(static_cast<std::size_t>(width), 0);
    for (std::int32_t row = 0; row < height; ++row) {
      for (std::int32_t column = 0; column < width; ++column) {
        counts[static_cast<std::size_t>(column)] += At(row, column) ? 1 : 0;
      }
    }
    return counts;
  }
  // The mean column of the set pixels of one row.
  [[nodiscard]] double MeanColumn(std::int32_t row) const {
    double sum = 0;
    std::int32_t count = 0;
    for (std::int32_t column = 0; column < width; ++column) {
      if (At(row, column)) {
        sum += column;
        ++count;
      }
    }
    return count > 0 ? sum / count : -1;
  }
};

// Draws text at (x, y) into a width x height bitmap with a font of the description. width 0
// sizes the bitmap to the extent with a margin of x on both sides.
Drawing Draw(const FontDescription& description, WideText text, std::int32_t x = 8,
             std::int32_t y = 0, std::int32_t width = 0, std::int32_t height = 0) {
  Drawing drawing;
  const auto canvas = CreateTextCanvas();
  const FontPtr font(CreateFontFromDescription(description));
  EXPECT_NE(nullptr, canvas);
  EXPECT_NE(nullptr, font);
  if (!canvas || !font) {
    return drawing;
  }
  EXPECT_TRUE(canvas->SelectFont(font.get()));
  EXPECT_TRUE(canvas->Measure(text, &drawing.extent));
  drawing.width = width > 0 ? width : drawing.extent.cx + 2 * x;
  drawing.height = height > 0 ? height : drawing.extent.cy + 2;
  drawing.bits.assign(static_cast<std::size_t>(MaskStride(drawing.width)) *
                          static_cast<std::size_t>(drawing.height),
                      0);
  EXPECT_EQ(CanvasStatus::kOk, canvas->PrepareBitmap(drawing.width, drawing.height));
  EXPECT_EQ(CanvasStatus::kOk, canvas->Draw(x, y, text));
  EXPECT_EQ(CanvasStatus::kOk, canvas->ReadMask(drawing.bits.data(), drawing.bits.size()));
  canvas->RestoreFont();
  return drawing;
}

FontDescription Styled(const KelvoWideChar* face, std::int32_t height, std::int32_t weight,
                       std::uint8_t italic = 0, std::int32_t width = 0) {
  FontDescription description = FontDescriptionOf(height, face);
  description.lfWeight = weight;
  description.lfItalic = italic;
  description.lfWidth = width;
  return description;
}

// Bold from 600 on. A face without a bold of its own is emboldened, each glyph one pixel
// wider; a face with one draws with it, at its own advances.
TEST(PlatformTextStyles, BoldIsTheFacesOwnOrSimulated) {
  struct Case {
    const KelvoWideChar* face = nullptr;
    std::int32_t weight = 0;
    bool bold = false;
    bool simulated = false;
  };
  const Case cases[] = {
      {kPlainFace, 550, false, false}, {kPlainFace, 600, true, true},
      {kPlainFace, 900, true, true},   {kStyledFace, 550, false, false},
      {kStyledFace, 700, true, false},
  };
  const WideText text = KELVO_WIDE("lllll");
  for (const Case& c : cases) {
    const Drawing regular = Draw(Styled(c.face, -40, 400), text);
    const Drawing styled = Draw(Styled(c.face, -40, c.weight), text);
    const Ink regular_ink = regular.InkOf();
    const Ink styled_ink = styled.InkOf();
    EXPECT_EQ(regular.extent.cy, styled.extent.cy) << c.weight;
    if (!c.bold) {
      EXPECT_EQ(regular.extent.cx, styled.extent.cx) << c.weight;
      EXPECT_EQ(regular_ink.count, styled_ink.count) << c.weight;
      continue;
    }
    EXPECT_GT(styled_ink.count, regular_ink.count * 5 / 4) << c.weight;
    if (c.simulated) {
      EXPECT_EQ(regular.extent.cx + 5, styled.extent.cx) << c.weight;
    } else {
      EXPECT_GT(styled.extent.cx, regular.extent.cx + 5) << c.weight;
    }
  }
}

// Italic leans the glyphs right above the baseline, keeping the advances. A face without an
// italic of its own is sheared by a quarter of the height; one with it draws with it.
TEST(PlatformTextStyles, ItalicLeansTheGlyphs) {
  struct Case {
    const KelvoWideChar* face = nullptr;
    double least_lean = 0;  // of the stem's top over its bottom, per row of height
    double most_lean = 0;
  };
  for (const Case& c : {Case{kPlainFace, 0.2, 0.3}, Case{kStyledFace, 0.1, 0.3}}) {
    const Drawing upright = Draw(Styled(c.face, -40, 400, 0), KELVO_WIDE("l"));
    const Drawing italic = Draw(Styled(c.face, -40, 400, 1), KELVO_WIDE("l"));
    EXPECT_EQ(upright.extent.cx, italic.extent.cx);
    EXPECT_EQ(upright.extent.cy, italic.extent.cy);
    const Ink upright_ink = upright.InkOf();
    const Ink ink = italic.InkOf();
    ASSERT_GT(ink.count, 0);
    EXPECT_NEAR(upright.MeanColumn(upright_ink.top), upright.MeanColumn(upright_ink.bottom), 0.5);
    const double rows = ink.bottom - ink.top;
    const double lean = (italic.MeanColumn(ink.top) - italic.MeanColumn(ink.bottom)) / rows;
    EXPECT_GE(lean, c.least_lean);
    EXPECT_LE(lean, c.most_lean);
  }
}

// lfWidth is the average character width: the advances scale with it, the height does not,
// its sign is ignored, and the glyphs drawn follow the advances.
TEST(PlatformTextStyles, WidthScalesTheAdvancesAndTheGlyphs) {
  const WideText text = KELVO_WIDE("Hello World, wider and narrower");
  for (const KelvoWideChar* face : {kPlainFace, kStyledFace}) {
    const Drawing natural = Draw(Styled(face, -20, 400, 0, 0), text);
    const Drawing narrow = Draw(Styled(face, -20, 400, 0, 6), text);
    const Drawing single = Draw(Styled(face, -20, 400, 0, 12), text);
    const Drawing twice = Draw(Styled(face, -20, 400, 0, 24), text);
    const Drawing negative = Draw(Styled(face, -20, 400, 0, -24), text);
    EXPECT_EQ(twice.extent.cx, negative.extent.cx);
    EXPECT_EQ(natural.extent.cy, twice.extent.cy);
    EXPECT_EQ(natural.extent.cy, narrow.extent.cy);
    // Each advance is hinted and rounded to a pixel at its own scale: up to a pixel a glyph.
    const auto glyphs = static_cast<std::int32_t>(text.size());
    EXPECT_NEAR(2 * single.extent.cx, twice.extent.cx, glyphs);
    EXPECT_NEAR(single.extent.cx, 2 * narrow.extent.cx, glyphs);
    EXPECT_GT(single.extent.cx, 3 * narrow.extent.cx / 2);
    for (const Drawing* drawing : {&narrow, &single, &twice}) {
      const Ink ink = drawing->InkOf();
      EXPECT_NEAR(8 + drawing->extent.cx, ink.right, drawing->extent.cx / 20.0 + 4);
      EXPECT_LE(ink.left, 8 + 6);
    }
  }
}

// lfEscapement turns the text counter-clockwise about its starting point, glyphs included
// (lfOrientation is not read); the extent stays that of the unturned string.
TEST(PlatformTextStyles, EscapementTurnsTheTextAboutItsStart) {
  constexpr std::int32_t kSide = 160;
  constexpr std::int32_t kStart = kSide / 2;
  const WideText text = KELVO_WIDE("lH_");
  const Drawing flat = Draw(Styled(kStyledFace, -20, 400), text, kStart, kStart, kSide, kSide);
  const Ink box = flat.InkOf();
  ASSERT_GT(box.count, 0);
  struct Case {
    std::int32_t escapement = 0;
    Ink expected;  // the flat ink's box turned by a multiple of 90 degrees
  };
  const std::int32_t last = kSide - 1;
  const Ink quarter{box.top, last - box.right, box.bottom, last - box.left, box.count};
  const Ink half{last - box.right, last - box.bottom, last - box.left, last - box.top, box.count};
  const Ink three{last - box.bottom, box.left, last - box.top, box.right, box.count};
  const Case cases[] = {{900, quarter}, {4500, quarter}, {1800, half},
                        {2700, three},  {-900, three},   {-2700, quarter}};
  for (const Case& c : cases) {
    FontDescription description = Styled(kStyledFace, -20, 400);
    description.lfEscapement = c.escapement;
    const Drawing turned = Draw(description, text, kStart, kStart, kSide, kSide);
    EXPECT_EQ(flat.extent.cx, turned.extent.cx) << c.escapement;
    EXPECT_EQ(flat.extent.cy, turned.extent.cy) << c.escapement;
    const Ink ink = turned.InkOf();
    EXPECT_NEAR(c.expected.left, ink.left, 1) << c.escapement;
    EXPECT_NEAR(c.expected.right, ink.right, 1) << c.escapement;
    EXPECT_NEAR(c.expected.top, ink.top, 1) << c.escapement;
    EXPECT_NEAR(c.expected.bottom, ink.bottom, 1) << c.escapement;
    EXPECT_NEAR(box.count, ink.count, box.count / 10.0) << c.escapement;
    description.lfOrientation = c.escapement + 450;
    EXPECT_EQ(turned.bits, Draw(description, text, kStart, kStart, kSide, kSide).bits)
        << c.escapement;
  }
}

// The column counts of a drawing from its first to its last set column.
std::vector<std::int32_t> InkColumns(const Drawing& drawing) {
  std::vector<std::int32_t> counts = drawing.ColumnCounts();
  const auto set = [](std::int32_t count) { return count != 0; };
  const auto first = std::find_if(counts.begin(), counts.end(), set);
  const auto last = std::find_if(counts.rbegin(), counts.rend(), set).base();
  return first < last ? std::vector<std::int32_t>(first, last) : std::vector<std::int32_t>{};
}

// Mixed text is drawn in visual order, as the bidirectional algorithm orders a left-to-right
// paragraph: right-to-left words reversed, numbers among them kept left to right, brackets
// around them facing the right way. Each piece, drawn alone, must be found whole in the
// mixed drawing, left to right in the order given.
TEST(PlatformTextOrder, MixedTextIsDrawnInVisualOrder) {
  const WideString shalom = KELVO_WIDE("\x05E9\x05DC\x05D5\x05DD");  // one Hebrew word
  const WideString olam = KELVO_WIDE("\x05E2\x05D5\x05DC\x05DD");    // another
  const WideString number = KELVO_WIDE("12,000.5");
  struct Case {
    WideString text;
    std::vector<WideString> visual;  // pieces, left to right
  };
  const WideString space = KELVO_WIDE(" ");
  const Case cases[] = {
      {KELVO_WIDE("ab ") + shalom + KELVO_WIDE(" cd"),
       {KELVO_WIDE("ab"), shalom, KELVO_WIDE("cd")}},
      {KELVO_WIDE("ab ") + shalom + space + olam + KELVO_WIDE(" cd"),
       {KELVO_WIDE("ab"), olam, shalom, KELVO_WIDE("cd")}},
      {KELVO_WIDE("ab ") + shalom + space + number + space + olam + KELVO_WIDE(" cd"),
       {KELVO_WIDE("ab"), olam, number, shalom, KELVO_WIDE("cd")}},
      {KELVO_WIDE("ab (") + shalom + KELVO_WIDE(") cd"),
       {KELVO_WIDE("ab"), KELVO_WIDE("(") + shalom + KELVO_WIDE(")"), KELVO_WIDE("cd")}},
  };
  for (const Case& c : cases) {
    const std::vector<std::int32_t> mixed =
        InkColumns(Draw(FontDescriptionOf(-20, kStyledFace), c.text));
    auto from = mixed.begin();
    for (const WideString& piece : c.visual) {
      const std::vector<std::int32_t> alone =
          InkColumns(Draw(FontDescriptionOf(-20, kStyledFace), piece));
      ASSERT_FALSE(alone.empty());
      const auto found = std::search(from, mixed.end(), alone.begin(), alone.end());
      ASSERT_NE(mixed.end(), found)
          << "piece " << (&piece - c.visual.data()) << " of case " << (&c - cases);
      from = found + static_cast<std::ptrdiff_t>(alone.size());
    }
  }
}

}  // namespace
}  // namespace kelvo::platform
