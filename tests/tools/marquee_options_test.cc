// --marquee: its settings, their defaults and the errors that name them.
#include "marquee_options.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include <kelvo/kelvo.h>

#include "marquee_set.h"
#include "options.h"

namespace kelvo_overlay {
namespace {

// Builds the request that "speed=2,text=News" must give and applies the change on top, so a case
// states just what differs from it. Speed is held in hundredths, hence 200 for 2.
MarqueeRequest Changed(const std::function<void(MarqueeRequest&)>& change) {
  MarqueeRequest request;
  request.text = u"News";
  request.speed = 200;
  change(request);
  return request;
}

// Compares whole requests, so a setting that also disturbs some other field fails its case, not
// just one that misses its own.
TEST(MarqueeOptions, EachSettingLandsInItsField) {
  struct Case {
    const char* settings;  // before ",text=News"
    MarqueeRequest expected;
  };
  // Speeds are scaled by 100: 0.05 gives 5, 2.5 gives 250 and 1000 gives 100000. With time the
  // speed stays 0, as the two exclude each other. A repeated setting overrides the earlier one, so
  // box=none takes back the box before it. An explicit outline width of 0 wins over the width of 2
  // that an outline colour brings along.
  const std::vector<Case> cases = {
      {"speed=2", Changed([](MarqueeRequest&) {})},
      {"speed=0.05", Changed([](MarqueeRequest& r) { r.speed = 5; })},
      {"speed=2.5", Changed([](MarqueeRequest& r) { r.speed = 250; })},
      {"speed=1000", Changed([](MarqueeRequest& r) { r.speed = 100'000; })},
      {"time=8000", Changed([](MarqueeRequest& r) { r.speed = 0, r.scroll_time = 8000; })},
      {"speed=2,direction=right", Changed([](MarqueeRequest& r) { r.direction = SCROLL_RIGHT; })},
      {"speed=2,direction=up", Changed([](MarqueeRequest& r) { r.direction = SCROLL_UP; })},
      {"speed=2,direction=down", Changed([](MarqueeRequest& r) { r.direction = SCROLL_DOWN; })},
      {"speed=2,direction=left", Changed([](MarqueeRequest&) {})},
      {"speed=2,x=-40,y=650", Changed([](MarqueeRequest& r) { r.x = -40, r.y = 650; })},
      {"speed=2,delay=1500", Changed([](MarqueeRequest& r) { r.delay = 1500; })},
      {"speed=2,color=ff8000", Changed([](MarqueeRequest& r) { r.color = 0xFF8000; })},
      {"speed=2,transparency=30", Changed([](MarqueeRequest& r) { r.transparency = 30; })},
      {"speed=2,box=102040", Changed([](MarqueeRequest& r) { r.box = 0x102040; })},
      {"speed=2,box=102040,box=none", Changed([](MarqueeRequest&) {})},
      {"speed=2,box=102040,box-transparency=25",
       Changed([](MarqueeRequest& r) { r.box = 0x102040, r.box_transparency = 25; })},
      // An outline colour alone turns on an outline 2 pixels wide.
      {"speed=2,outline=000080",
       Changed([](MarqueeRequest& r) { r.outline_color = 0x000080, r.outline_width = 2; })},
      {"speed=2,outline-width=4", Changed([](MarqueeRequest& r) { r.outline_width = 4; })},
      {"speed=2,outline=ffffff,outline-width=0",
       Changed([](MarqueeRequest& r) { r.outline_color = 0xFFFFFF; })},
      {"speed=2,clip=0:640:1279:719", Changed([](MarqueeRequest& r) {
         r.clip = MarqueeClip{0, 640, 1279, 719};
       })},
      {"speed=2,clip=100:600:0:0", Changed([](MarqueeRequest& r) {
         // A right and bottom of 0 are accepted although they are less than left and top. The
         // parser keeps the zeros as they are, and the layout later turns them into the frame's
         // edges.
         r.clip = MarqueeClip{100, 600, 0, 0};
       })},
      {"speed=2,slope=-250", Changed([](MarqueeRequest& r) { r.slope = -250; })},
      {"speed=2,slope=2147483647",
       Changed([](MarqueeRequest& r) { r.slope = std::numeric_limits<std::int32_t>::max(); })},
      {"speed=2,priority=4294967295", Changed([](MarqueeRequest& r) { r.priority = 0xFFFFFFFF; })},
      {"speed=2,font=DejaVu Sans,height=40",
       Changed([](MarqueeRequest& r) { r.font_face = "DejaVu Sans", r.font_height = 40; })},
  };
  for (const Case& test : cases) {
    // A fresh request for each case keeps one case's settings from leaking into the next. An empty
    // string from the parser means success.
    MarqueeRequest request;
    EXPECT_EQ(ParseMarqueeRequest(std::string(test.settings) + ",text=News", request), "")
        << test.settings;
    EXPECT_EQ(request, test.expected) << test.settings;
  }
}

// Text has to be the last setting, because commas after it no longer separate anything. The three
// UTF-8 bytes E2 80 94 become the single UTF-16 unit 2014.
TEST(MarqueeOptions, TextTakesTheRestCommasIncludedAsUtf16) {
  MarqueeRequest request;
  ASSERT_EQ(ParseMarqueeRequest("speed=1,text=Breaking: a, b and c \xE2\x80\x94 ok", request), "");
  EXPECT_EQ(request.text, u"Breaking: a, b and c \u2014 ok");
}

TEST(MarqueeOptions, BadValuesNameTheirSetting) {
  struct Case {
    const char* value;
    const char* message_part;
  };
  // This text is exactly as long as allowed; the one letter added below takes it over the limit.
  const std::string longest(kLongestMarqueeText, 'a');
  // Must outlive the cases, which keep a bare pointer to its characters.
  const std::string too_long = "speed=1,text=" + longest + "a";
  // Several values lie one step outside their range: 1000.01 is just above the highest speed,
  // 4294967296 just above 32 unsigned bits, 2147483648 just above 32 signed bits, and a clip
  // bottom of 49 just above its top of 50. The incomplete cases check that a missing speed or text
  // is reported too. Messages are matched in part, mostly by the setting's name and the quoted
  // value, so the remaining wording may change freely.
  const std::vector<Case> cases = {
      {"text=News", "needs speed=PIXELS"},
      {"speed=1,time=500,text=News", "speed and time contradict"},
      {"speed=1", "needs text=TEXT"},
      {"speed=1,text=", "text is empty"},
      {"speed=1,text=\xC3", "text is not UTF-8"},
      {too_long.c_str(), "UTF-16 units long; the most is 1000"},
      {"speed=0,text=a", "speed '0' is not"},
      {"speed=1000.01,text=a", "speed '1000.01'"},
      {"speed=1.234,text=a", "at most two decimals"},
      {"speed=-1,text=a", "speed '-1'"},
      {"speed=-0.5,text=a", "speed '-0.5'"},
      {"speed=1.,text=a", "speed '1.'"},
      {"speed=fast,text=a", "speed 'fast'"},
      {"time=0,text=a", "time '0' is not a whole number from 1"},
      {"time=4294967296,text=a", "time '4294967296'"},
      {"speed=1,delay=-5,text=a", "delay '-5'"},
      {"speed=1,direction=sideways,text=a", "direction 'sideways' is not left, right, up or down"},
      {"speed=1,x=70000,text=a", "x '70000'"},
      {"speed=1,y=one,text=a", "y 'one'"},
      {"speed=1,color=red,text=a", "color 'red' is not RRGGBB"},
      {"speed=1,box=12345,text=a", "box '12345' is not RRGGBB in hexadecimal or none"},
      {"speed=1,outline=gggggg,text=a", "outline 'gggggg'"},
      {"speed=1,outline-width=11,text=a", "outline-width '11' is not a whole number from 0 to 10"},
      {"speed=1,transparency=101,text=a", "transparency '101'"},
      {"speed=1,box-transparency=-1,text=a", "box-transparency '-1'"},
      {"speed=1,clip=0:0:100,text=a", "clip '0:0:100' is not LEFT:TOP:RIGHT:BOTTOM"},
      {"speed=1,clip=0:0:100:x,text=a", "clip '0:0:100:x'"},
      {"speed=1,clip=0:0:100:99:5,text=a", "clip '0:0:100:99:5'"},
      {"speed=1,clip=200:0:100:99,text=a", "right side left of its left"},
      {"speed=1,clip=0:50:100:49,text=a", "bottom above its top"},
      {"speed=1,slope=2147483648,text=a", "slope '2147483648'"},
      {"speed=1,priority=-1,text=a", "priority '-1'"},
      {"speed=1,font=,text=a", "font '' is not a face name"},
      {"speed=1,height=0,text=a", "height '0'"},
      {"speed=1,size=large,text=a", "unknown setting 'size'"},
      {"speed=1,bold,text=a", "'bold' is not KEY=VALUE"},
  };
  for (const Case& test : cases) {
    MarqueeRequest request;
    const std::string error = ParseMarqueeRequest(test.value, request);
    // This also catches a bad value that was accepted, since the empty string returned on success
    // contains none of the parts.
    EXPECT_NE(error.find(test.message_part), std::string::npos) << test.value << " gave: " << error;
  }
}

// Overlays of different kinds share one list in command line order, here marquee, mosaic, marquee.
// The variant in each entry tells which kind it is.
TEST(MarqueeOptions, TheCommandLineKeepsMarqueesInOrderAmongTheOtherOverlays) {
  const ParseOutcome outcome =
      ParseOptions({"--marquee", "speed=1,text=first", "--mosaic", "0,0,9,9,1", "--marquee",
                    "time=100,text=second", "-o", "-"});
  ASSERT_TRUE(outcome.ok()) << outcome.error;
  ASSERT_EQ(outcome.options.overlays.size(), 3u);
  // The entry keeps the option and its value joined by a space.
  EXPECT_EQ(outcome.options.overlays[0].argument, "--marquee speed=1,text=first");
  // std::get throws when the entry holds another kind of request, which fails the test as well.
  EXPECT_EQ(std::get<MarqueeRequest>(outcome.options.overlays[0].parameters).text, u"first");
  EXPECT_TRUE(std::holds_alternative<MosaicRequest>(outcome.options.overlays[1].parameters));
  EXPECT_EQ(std::get<MarqueeRequest>(outcome.options.overlays[2].parameters).scroll_time, 100u);

  const ParseOutcome bad = ParseOptions({"--marquee", "speed=1,color=red,text=a", "-o", "-"});
  ASSERT_FALSE(bad.ok());
  // Position 0 means that the message begins with the option's name, ahead of the parser's own
  // text.
  EXPECT_EQ(bad.error.find("--marquee color 'red'"), 0u) << bad.error;
}

// Where a marquee starts when x and y are not given: it enters the clipping rectangle from the
// side it comes by, and counts as having left it only once it has crossed it.
TEST(MarqueeOptions, StartDefaultsFollowTheDirectionAndTheClippingRectangle) {
  const FrameSize frame{320, 240};
  struct Case {
    std::uint32_t direction;
    std::optional<MarqueeClip> clip;
    std::int32_t x;
    std::int32_t y;
  };
  // Without a clip, leftward text starts at x = 320, one past the last column, and upward text at
  // y = 240, one past the last row. With a clip the start lies inside or on its edge: right 300
  // gives 299, left 20 gives 22, bottom 100 gives 100 and top 10 gives 11. The other coordinate is
  // the clip's left or top, or 0 without a clip.
  const std::vector<Case> cases = {
      {SCROLL_LEFT, std::nullopt, 320, 0},
      {SCROLL_RIGHT, std::nullopt, 0, 0},
      {SCROLL_UP, std::nullopt, 0, 240},
      {SCROLL_DOWN, std::nullopt, 0, 0},
      {SCROLL_LEFT, MarqueeClip{20, 200, 300, 239}, 299, 200},
      {SCROLL_RIGHT, MarqueeClip{20, 200, 319, 239}, 22, 200},
      {SCROLL_UP, MarqueeClip{40, 10, 319, 100}, 40, 100},
      {SCROLL_DOWN, MarqueeClip{40, 10, 319, 239}, 40, 11},
  };
  for (const Case& test : cases) {
    MarqueeRequest request;
    request.direction = test.direction;
    request.clip = test.clip;
    const MarqueeContent content = MarqueeLayout(request, frame);
    EXPECT_EQ(content.x, test.x) << test.direction;
    EXPECT_EQ(content.y, test.y) << test.direction;
    // Given coordinates win over the defaults for every direction and clip here. They are taken as
    // they are: 7 is not made even and -9 may lie outside the frame.
    request.x = 7;
    request.y = -9;
    EXPECT_EQ(MarqueeLayout(request, frame).x, 7);
    EXPECT_EQ(MarqueeLayout(request, frame).y, -9);
  }
}

TEST(MarqueeOptions, TheLayoutCarriesColoursBoxAndClip) {
  MarqueeRequest request;
  request.color = 0x112233;
  request.outline_color = 0x445566;
  request.outline_width = 3;
  request.transparency = 20;
  request.delay = 700;
  request.scroll_time = 9000;
  request.slope = 125;
  // With no clip the rectangle is the whole frame. Right and bottom are inclusive, so 640 by 360
  // gives 639 and 359.
  MarqueeContent content = MarqueeLayout(request, FrameSize{640, 360});
  EXPECT_EQ(content.version, 2u);
  EXPECT_EQ(content.textColor, 0x112233u);
  EXPECT_EQ(content.outlineColor, 0x445566u);
  EXPECT_EQ(content.outlineWidth, 3);
  EXPECT_EQ(content.textTransparency, 20);
  EXPECT_EQ(content.delay, 700u);
  EXPECT_EQ(content.scrollTime, 9000u);
  EXPECT_EQ(content.slope, 125);
  // Having no box is expressed as a fully transparent background, not as a separate flag.
  EXPECT_EQ(content.backTransparency, 100);  // no box
  EXPECT_EQ(content.clipLeft, 0);
  EXPECT_EQ(content.clipRight, 639);
  EXPECT_EQ(content.clipBottom, 359);

  request.box = 0x0000FF;
  request.box_transparency = 35;
  // Left 11 becomes 10, while 5000 is cut to 639 on the right and 359 at the bottom. The top of
  // 300 is already inside the frame and stays.
  request.clip = MarqueeClip{11, 300, 5000, 5000};  // left made even, the rest kept in the frame
  content = MarqueeLayout(request, FrameSize{640, 360});
  EXPECT_EQ(content.backColor, 0x0000FFu);
  EXPECT_EQ(content.backTransparency, 35);
  EXPECT_EQ(content.clipLeft, 10);
  EXPECT_EQ(content.clipTop, 300);
  EXPECT_EQ(content.clipRight, 639);
  EXPECT_EQ(content.clipBottom, 359);

  // A right and bottom of 0 reach the frame's edges, and the start follows them.
  request.direction = SCROLL_LEFT;
  request.clip = MarqueeClip{100, 300, 0, 0};
  content = MarqueeLayout(request, FrameSize{640, 360});
  EXPECT_EQ(content.clipRight, 639);
  EXPECT_EQ(content.clipBottom, 359);
  // Once the right side reaches the frame's edge, the start is the frame width itself, 640, as
  // without a clip. It is not one less than the right side, as it is for a clip that ends inside
  // the frame.
  EXPECT_EQ(content.x, 640);
}

}  // namespace
}  // namespace kelvo_overlay
