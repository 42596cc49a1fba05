/*
 * Checks how overlay settings given as text become request structs, from the UTF-8 conversion up
 * to a whole command line. The parsers under test fill a request passed by reference and return an
 * error string, where empty means success, so most checks compare that string first and then read
 * the fields. ParseOptions is tested last because it reaches the same parsers through --text,
 * --clock and --countdown and must keep the overlays in order. Each case starts from a fresh
 * request, so nothing carries over from one to the next.
 */
#include "text_options.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include <kelvo/kelvo.h>

#include "options.h"
#include "utf16_text.h"

namespace kelvo_overlay {
namespace {

TEST(Utf8ToUtf16, ConvertsAndRefusesWhatIsNotUtf8) {
  struct Good {
    const char* utf8;
    std::u16string utf16;
  };
  // The last two rows lie beyond U+FFFF and need surrogate pairs: U+1F600 becomes the two units
  // D83D DE00, and U+10FFFF, the highest code point, becomes DBFF DFFF.
  const Good good[] = {
      {"", u""},
      {"Kelvo", u"Kelvo"},
      {"\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},
      {"\xE4\xB8\xAD\xE6\x96\x87", u"\u4E2D\u6587"},
      {"\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7", u"\u0645\u0631\u062D\u0628\u0627"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
  };
  for (const Good& g : good) {
    std::u16string text;
    EXPECT_TRUE(Utf8ToUtf16(g.utf8, &text)) << g.utf8;
    EXPECT_EQ(text, g.utf16) << g.utf8;
  }
  // In order: a lone continuation byte, a lead byte with nothing after it, overlong forms of the
  // slash in two and three bytes, the surrogate U+D800, a value one past U+10FFFF, a five-byte
  // lead, and a character cut off after valid text.
  const char* const bad[] = {"\x80",
                             "\xC3",
                             "\xC0\xAF",
                             "\xE0\x80\xAF",
                             "\xED\xA0\x80",
                             "\xF4\x90\x80\x80",
                             "\xF8\x88\x80\x80\x80",
                             "a\xE4\xB8"};
  for (const char* b : bad) {
    std::u16string text;
    EXPECT_FALSE(Utf8ToUtf16(b, &text)) << b;
  }
}

TEST(TextOptions, TextTakesEverySettingAndTheRestAsText) {
  TextRequest request;
  // text= has to come last, since it takes everything after it: the comma in "Live, from Kelvo"
  // belongs to the text and does not start another setting.
  ASSERT_EQ(ParseTextRequest("x=40,y=-8,anchor=center,color=ffcc00,transparency=0,size=large,"
                             "font=DejaVu Sans,height=30,seconds=12,text=Live, from Kelvo",
                             request),
            "");
  EXPECT_EQ(request.look.x, 40);
  EXPECT_EQ(request.look.y, -8);
  EXPECT_EQ(request.look.anchor, ANCHOR_CENTER);
  EXPECT_EQ(request.look.color, 0x00CCFFu);  // COLORREF: blue, green, red from the top
  EXPECT_EQ(request.look.transparency, 0);
  EXPECT_EQ(request.look.font_size, FONT_LARGE);
  EXPECT_EQ(request.look.font_face, "DejaVu Sans");
  EXPECT_EQ(request.look.font_height, 30);
  EXPECT_EQ(request.look.seconds, 12);
  EXPECT_EQ(request.text, u"Live, from Kelvo");

  TextRequest minimal;
  ASSERT_EQ(ParseTextRequest("text=", minimal), "");
  EXPECT_EQ(minimal.text, u"");
  // With only text= given, the look must equal a default-built one, so the parser sets nothing on
  // its own.
  EXPECT_EQ(minimal.look, TextLook{});
  TextRequest longest;
  // 259 characters is the longest text taken; the table of bad settings below tries 260.
  ASSERT_EQ(ParseTextRequest("text=" + std::string(259, 'x'), longest), "");
  EXPECT_EQ(longest.text.size(), 259u);
}

TEST(TextOptions, ClockAndCountdownSettings) {
  ClockRequest clock;
  ASSERT_EQ(ParseClockRequest("anchor=right,x=1260,date=yes,hours=12", clock), "");
  EXPECT_EQ(clock.flags, TIME_SHOW_DATE | TIME_12_HOUR);
  EXPECT_EQ(clock.look.anchor, ANCHOR_RIGHT);
  ClockRequest plain;
  // A repeated setting is no error and the last one wins, so date=no and hours=24 must clear the
  // flags that date=yes and hours=12 set.
  ASSERT_EQ(ParseClockRequest("date=yes,date=no,hours=12,hours=24", plain), "");
  EXPECT_EQ(plain.flags, 0);

  CountdownRequest countdown;
  // Unlike the other settings, period adds to a list when repeated. The three starts are the
  // moment of the run, a time of day without a date, and a full date; the last length is the
  // largest 32-bit unsigned number.
  ASSERT_EQ(ParseCountdownRequest("clock=no,line=center,period=now+90,period=09:30:00+600,"
                                  "period=2027-01-31T23:59:59+4294967295",
                                  countdown),
            "");
  EXPECT_FALSE(countdown.show_clock);
  EXPECT_EQ(countdown.line_anchor, ANCHOR_CENTER);
  ASSERT_EQ(countdown.periods.size(), 3u);
  EXPECT_TRUE(countdown.periods[0].now);
  EXPECT_EQ(countdown.periods[0].seconds, 90u);
  EXPECT_FALSE(countdown.periods[1].dated);
  EXPECT_EQ(countdown.periods[1].hour, 9);
  EXPECT_EQ(countdown.periods[1].minute, 30);
  EXPECT_TRUE(countdown.periods[2].dated);
  EXPECT_EQ(countdown.periods[2].year, 2027);
  EXPECT_EQ(countdown.periods[2].day, 31);
  EXPECT_EQ(countdown.periods[2].second, 59);
  EXPECT_EQ(countdown.periods[2].seconds, 4294967295u);
}

TEST(TextOptions, BadSettingsAreNamed) {
  struct Case {
    const char* option;
    std::string value;
    const char* message_part;
  };
  // Each row breaks one command's settings and names a fragment the message must hold, not the
  // whole wording.
  const Case cases[] = {
      {"text", "x=1", "needs text=TEXT"},
      {"text", "text=\xC3", "not UTF-8"},
      {"text", "text=" + std::string(260, 'x'), "the most is 259"},
      {"text", "nonsense,text=a", "'nonsense' is not KEY=VALUE"},
      {"text", "z=1,text=a", "unknown setting 'z'"},
      {"text", "x=70000,text=a", "x '70000' is not a whole number"},
      {"text", "anchor=middle,text=a", "not left, center or right"},
      {"text", "color=fff,text=a", "not RRGGBB"},
      {"text", "color=gggggg,text=a", "not RRGGBB"},
      {"text", "transparency=101,text=a", "transparency '101'"},
      {"text", "size=huge,text=a", "not small or large"},
      {"text", "font=,text=a", "not a face name"},
      {"text", "font=" + std::string(32, 'F') + ",text=a", "not a face name"},
      {"text", "height=0,text=a", "height '0'"},
      {"text", "seconds=0,text=a", "seconds 0"},
      {"clock", "date=maybe", "not yes or no"},
      {"clock", "hours=13", "not 12 or 24"},
      {"clock", "line=left", "unknown setting 'line'"},
      {"countdown", "period=now", "not START+SECONDS"},
      {"countdown", "period=now+0", "not START+SECONDS"},
      {"countdown", "period=25:00:00+5", "not START+SECONDS"},
      {"countdown", "period=2027-02-30X10:00:00+5", "not START+SECONDS"},
      {"countdown", "period=9:30:00+5", "not START+SECONDS"},
      {"countdown", "clock=off", "not yes or no"},
  };
  // Any option other than text or clock goes to the countdown parser.
  for (const Case& c : cases) {
    std::string error;
    if (std::string(c.option) == "text") {
      TextRequest request;
      error = ParseTextRequest(c.value, request);
    } else if (std::string(c.option) == "clock") {
      ClockRequest request;
      error = ParseClockRequest(c.value, request);
    } else {
      CountdownRequest request;
      error = ParseCountdownRequest(c.value, request);
    }
    // A value wrongly accepted fails here too, because the fragment cannot be found in an empty
    // error.
    EXPECT_NE(error.find(c.message_part), std::string::npos) << c.value << ": " << error;
  }
  std::string hundred_and_one;
  // The loop includes 100, so it joins 101 periods, one more than the limit.
  for (int i = 0; i <= 100; ++i) {
    hundred_and_one += (i == 0 ? "" : ",") + std::string("period=now+1");
  }
  CountdownRequest request;
  EXPECT_NE(ParseCountdownRequest(hundred_and_one, request).find("at most 100"), std::string::npos);
}

TEST(TextOptions, OverlaysKeepTheirOrderOnTheCommandLine) {
  // --countdown=period=now+5 must split at its first equals sign only, leaving period=now+5 as the
  // value.
  const ParseOutcome outcome = ParseOptions({"--clock", "x=8", "--text", "text=a,b", "--mosaic",
                                             "0,0,9,9,1", "--countdown=period=now+5", "-o", "-"});
  ASSERT_TRUE(outcome.ok()) << outcome.error;
  ASSERT_EQ(outcome.options.overlays.size(), 4u);
  // The stored argument joins option and value with a space.
  EXPECT_EQ(outcome.options.overlays[0].argument, "--clock x=8");
  EXPECT_TRUE(std::holds_alternative<ClockRequest>(outcome.options.overlays[0].parameters));
  EXPECT_EQ(std::get<TextRequest>(outcome.options.overlays[1].parameters).text, u"a,b");
  EXPECT_TRUE(std::holds_alternative<MosaicRequest>(outcome.options.overlays[2].parameters));
  EXPECT_EQ(std::get<CountdownRequest>(outcome.options.overlays[3].parameters).periods.size(), 1u);
  EXPECT_NE(ParseOptions({"--text", "x=1", "-o", "-"}).error.find("--text needs text=TEXT"),
            std::string::npos);
}

}  // namespace
}  // namespace kelvo_overlay
