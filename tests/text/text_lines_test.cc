/*
 * Checks how one line of wide or narrow text is measured and drawn through a canvas double.
 * Measure turns the text's extent into a mask width, height and margin; Draw takes that geometry
 * and puts the text at the margin with a space appended. The geometry passes through the caller,
 * so a changed margin moves the text.
 */
#include "text/text_lines.h"

#include <gtest/gtest.h>

#include "support/fake_text_canvas.h"

namespace kelvo::text {
namespace {

TEST(TextLines, MeasureWithoutAndDrawWithOneTrailingSpaceAtTheMargin) {
  testing::FakeTextCanvasFactory factory;
  factory.state.char_width = 5;
  factory.state.cell_height = 10;
  auto canvas = factory.CreateCanvas();
  ASSERT_NE(nullptr, canvas);
  ASSERT_EQ(platform::CanvasStatus::kOk, canvas->PrepareBitmap(64, 12));

  const WideLine wide(KELVO_WIDE("abc"));
  const NarrowLine narrow("12:00:00");
  struct Case {
    const TextLines* line;
    std::int32_t cx;
    testing::WideString drawn;
    bool narrow;
  };
  // At 5 pixels a character "abc" measures 15 and "12:00:00" 40; the appended space would add 5
  // but is not measured. The height is the cell's 10 rows plus 2.
  const Case cases[] = {{&wide, 15, KELVO_WIDE("abc "), false},
                        {&narrow, 40, KELVO_WIDE("12:00:00 "), true}};
  for (const Case& c : cases) {
    MaskGeometry geometry;
    ASSERT_EQ(platform::CanvasStatus::kOk, c.line->Measure(*canvas, &geometry));
    const auto expected = SingleLineGeometry({c.cx, 10});
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(expected->width, geometry.width);
    EXPECT_EQ(12, geometry.height);
    EXPECT_EQ(expected->margin, geometry.margin);
    geometry.margin += 6;  // as a placement that hides columns on the left moves the text
    factory.state.draws.clear();
    ASSERT_EQ(platform::CanvasStatus::kOk, c.line->Draw(*canvas, geometry));
    ASSERT_EQ(1u, factory.state.draws.size());
    EXPECT_EQ(geometry.margin, factory.state.draws[0].x);
    EXPECT_EQ(0, factory.state.draws[0].y);
    EXPECT_EQ(c.drawn, factory.state.draws[0].text);
    EXPECT_EQ(c.narrow, factory.state.draws[0].narrow);
  }
}

TEST(TextLines, MeasuringFailuresAreDistinct) {
  testing::FakeTextCanvasFactory factory;
  auto canvas = factory.CreateCanvas();
  const WideLine line(KELVO_WIDE("abc"));
  MaskGeometry geometry;
  factory.state.fail_measure = true;
  EXPECT_EQ(platform::CanvasStatus::kDrawFailed, line.Measure(*canvas, &geometry));
  // With the flag cleared the canvas can measure again, so the refusal below comes from the size
  // and has its own status.
  factory.state.fail_measure = false;
  factory.state.char_width = 1 << 30;  // the mask of this extent cannot be held
  EXPECT_EQ(platform::CanvasStatus::kNoMemory, line.Measure(*canvas, &geometry));
}

}  // namespace
}  // namespace kelvo::text
