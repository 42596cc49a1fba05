// The control file's lines: kinds, ids, settings and the errors that keep a version out.
#include "control_lines.h"

#include <string>
#include <variant>

#include <gtest/gtest.h>

namespace kelvo_overlay {
namespace {

// Eight lines give five entries: the note, the empty line and the remove line add nothing to
// lines, so indices 0 to 4 follow the overlays in file order.
TEST(ControlLines, ReadsEachKindWithItsIdInFileOrder) {
  const ControlParse parse = ParseControlText(
      "# the evening show\n"
      "\n"
      "marquee id=ticker,speed=4,y=300,text=Breaking, news\n"
      "text id=score,x=40,y=40,text=2 : 1\r\n"
      "  clock id=clock,x=16  \n"
      "image id=logo logo.png 100,40\n"
      "mosaic id=plate 10,10,99,49,3\n"
      "remove id=old\n");
  ASSERT_TRUE(parse.ok()) << parse.error;
  ASSERT_EQ(parse.lines.size(), 5U);
  EXPECT_EQ(parse.lines[0].id, "ticker");
  const auto* marquee = std::get_if<MarqueeRequest>(&parse.lines[0].request.parameters);
  ASSERT_NE(marquee, nullptr);
  // The comma did not start a new setting: text takes the rest of its line, so it has to come
  // last.
  EXPECT_EQ(marquee->text, u"Breaking, news");
  const auto* text = std::get_if<TextRequest>(&parse.lines[1].request.parameters);
  ASSERT_NE(text, nullptr);
  // This line ended in \r\n, and the \r must not become part of the text.
  EXPECT_EQ(text->text, u"2 : 1");
  EXPECT_EQ(text->look.x, 40);
  EXPECT_TRUE(std::holds_alternative<ClockRequest>(parse.lines[2].request.parameters));
  const auto* image = std::get_if<ImageRequest>(&parse.lines[3].request.parameters);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->path, "logo.png");
  EXPECT_EQ(image->x, 100);
  const auto* mosaic = std::get_if<MosaicRequest>(&parse.lines[4].request.parameters);
  ASSERT_NE(mosaic, nullptr);
  EXPECT_EQ(mosaic->right, 99);
  // The argument keeps the kind and the id but none of the settings.
  EXPECT_EQ(parse.lines[1].request.argument, "text id=score");
}

// Two versions of a line are compared through its text. The empty line and the spaces around the
// second one leave no trace in it, while x=1 turned into x=2 does.
TEST(ControlLines, EqualLinesGiveEqualTextsAndAChangedSettingADifferentOne) {
  const ControlParse first = ParseControlText("text id=a,x=1,text=one\n");
  const ControlParse same = ParseControlText("\n  text id=a,x=1,text=one  \n");
  const ControlParse changed = ParseControlText("text id=a,x=2,text=one\n");
  // A refused text has no lines, so this must hold before lines[0] is read.
  ASSERT_TRUE(first.ok() && same.ok() && changed.ok());
  EXPECT_EQ(first.lines[0].text, same.lines[0].text);
  EXPECT_NE(first.lines[0].text, changed.lines[0].text);
}

// The name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits or underscores; message_part needs to be only a piece of the error.
struct BadControl {
  const char* name;
  const char* text;
  const char* message_part;
};

class BadControlText : public ::testing::TestWithParam<BadControl> {};

TEST_P(BadControlText, IsRefusedWholeWithTheLineNumber) {
  const ControlParse parse = ParseControlText(GetParam().text);
  ASSERT_FALSE(parse.ok());
  EXPECT_TRUE(parse.lines.empty());
  EXPECT_NE(parse.error.find(GetParam().message_part), std::string::npos) << parse.error;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadControlText,
    ::testing::Values(
        BadControl{"NoId", "text x=1,text=a\n", "line 1: text needs id=NAME first"},
        BadControl{"EmptyId", "clock id=,x=1\n", "line 1: an id is"},
        BadControl{"BadIdCharacter", "clock id=a/b,x=1\n", "line 1: an id is"},
        BadControl{"UnknownKind", "# note\nbanner id=a,text=x\n", "line 2: unknown overlay"},
        BadControl{"SecondVideo", "pip id=p pattern,0,0,99,99\n", "for the command line only"},
        BadControl{"DuplicateId", "clock id=a,x=1\ntext id=a,text=x\n",
                   "line 2: id a is given twice"},
        BadControl{"RemovedAndGiven", "remove id=a\nclock id=a,x=1\n",
                   "line 2: id a is given twice"},
        BadControl{"RemoveWithSettings", "remove id=a,x=1\n", "remove takes only id=NAME"},
        BadControl{"BadSetting", "text id=a,x=one,text=b\n", "line 1: --text"},
        BadControl{"ImageWithoutPlace", "image id=a logo.png\n", "line 1: --image needs"},
        BadControl{"MarqueeWithoutText", "clock id=c,x=1\nmarquee id=t,speed=2\n",
                   "line 2: --marquee"}),
    [](const ::testing::TestParamInfo<BadControl>& param_info) { return param_info.param.name; });

}  // namespace
}  // namespace kelvo_overlay
