// The elements in a harness: caps, the frames against the library run directly on the same
// frames and settings, pass-through, errors, flush and seek.
#include <gtest/gtest.h>

#include <string>

#include "civil_time.h"
#include "element_harness.h"

namespace kelvo::gst_testing {
namespace {

// Checks the elements by building the same overlay twice, from a property string and through
// DirectRun, then feeding both the same random frames and comparing the output bytes. The two
// descriptions are written by hand, so a changed value on one side needs its counterpart on the
// other, in that side's units and colour order. Further tests cover what a comparison cannot:
// buffers passed through untouched, refused caps and settings with their messages, a size change,
// and a flushing seek. Several tests also compare with a deliberately different drawing, to show
// that equality is not trivial.
constexpr int kWidth = 320;
constexpr int kHeight = 240;
const kelvo_overlay::CivilTime kStart{2026, 5, 1, 12, 0, 0};
constexpr char kStartTime[] = "start-time=\"2026-05-01 12:00:00\"";

// Pushes frames of a few running times through the element and compares each with the
// library's own drawing of the same frame; the drawing must also change the frame.
void ExpectSameAsDirect(const std::string& description, DirectRun& direct, int frames = 3) {
  ElementHarness harness(description, kWidth, kHeight);
  for (int index = 0; index < frames; ++index) {
    // Seeds 7, 8, 9 and so on give each step its own background, so output held over from an
    // earlier frame would not match.
    const Frame input = RandomFrame(kWidth, kHeight, 7 + index);
    // 25 frames of 40 ms make one second, so the default run uses 0, 1 and 2 s and a clock shows a
    // new second each time.
    const GstClockTime pts = index * 25 * kFrameDuration;  // a second apart
    Frame out;
    ASSERT_EQ(harness.Push(input, pts, &out), GST_FLOW_OK) << description;
    const Frame expected = direct.Draw(input, pts);
    // Without this check, an element and a library that both drew nothing would compare as equal.
    EXPECT_TRUE(expected != input) << description << ": the library drew nothing";
    EXPECT_TRUE(out == expected) << description << ", frame " << index;
  }
}

TEST(GstElements, TextIsTheLibrarysText) {
  DirectRun direct(kWidth, kHeight, kStart);
  direct.AddText(u"Kelvo, GStreamer",
                 OverlayLayout{1, FONT_LARGE, 0x0000CCFF, 30, 40, 100, ANCHOR_LEFT});
  ExpectSameAsDirect(
      "kelvotext text=\"Kelvo, GStreamer\" x=40 y=100 size=large color=0xFFFFCC00 "
      "transparency=30",
      direct);
}

TEST(GstElements, ClockShowsTheStartTimePlusTheRunningTime) {
  DirectRun direct(kWidth, kHeight, kStart);
  // With right alignment, x=300 is where the text ends rather than where it starts. The
  // description names no colour, so white here stands for the element's default.
  direct.AddClock(TIME_SHOW_DATE | TIME_12_HOUR,
                  OverlayLayout{1, FONT_SMALL, 0x00FFFFFF, 40, 300, 10, ANCHOR_RIGHT});
  ExpectSameAsDirect("kelvoclock " + std::string(kStartTime) +
                         " date=true twelve-hour=true x=300 y=10 halignment=right "
                         "transparency=40",
                     direct);
}

// Without start-time a clock shows the wall-clock time at which the element started plus the
// running time: the element reads the wall clock while it starts, between the two reads here.
TEST(GstElements, ClockWithoutStartTimeShowsTheWallClock) {
  // A second may tick over while the harness is built, so the element's start can match either
  // reading; the test accepts a drawing from one or the other.
  const kelvo_overlay::CivilTime before = kelvo_overlay::CurrentLocalTime();
  ElementHarness harness("kelvoclock date=true x=16 y=16 transparency=0", kWidth, kHeight);
  const kelvo_overlay::CivilTime after = kelvo_overlay::CurrentLocalTime();
  const OverlayLayout layout{1, FONT_SMALL, 0x00FFFFFF, 0, 16, 16, ANCHOR_LEFT};
  const Frame input = RandomFrame(kWidth, kHeight, 6);
  const GstClockTime pts = 3 * GST_SECOND;
  Frame out;
  ASSERT_EQ(harness.Push(input, pts, &out), GST_FLOW_OK);
  bool shown = false;
  for (const kelvo_overlay::CivilTime& start : {before, after}) {
    // A new run for each candidate, because the start time is fixed when the run is constructed.
    DirectRun direct(kWidth, kHeight, start);
    direct.AddClock(TIME_SHOW_DATE, layout);
    shown = shown || out == direct.Draw(input, pts);
  }
  EXPECT_TRUE(shown);
  // A clock an hour off is another frame.
  kelvo_overlay::CivilTime off = before;
  // The modulo turns 23 into 0 and leaves the date alone, so this clock differs from the accepted
  // one only in the hour.
  off.hour = (off.hour + 1) % 24;
  DirectRun wrong(kWidth, kHeight, off);
  wrong.AddClock(TIME_SHOW_DATE, layout);
  EXPECT_TRUE(out != wrong.Draw(input, pts));
}

TEST(GstElements, CountdownCountsFromTheStartTime) {
  DirectRun direct(kWidth, kHeight, kStart);
  // The third value is the day of the week and the fourth the day of the month: 1 May 2026 is a
  // Friday, hence 5, 1. The entry's time equals kStart, which is what now in periods=now+90
  // resolves to.
  const CountdownEntry entry{KelvoLocalTime{2026, 5, 5, 1, 12, 0, 0, 0}, 90};
  direct.AddCountdown(entry, OverlayLayout{1, FONT_SMALL, 0x00FFFFFF, 50, 16, 16, ANCHOR_LEFT});
  ExpectSameAsDirect(
      "kelvocountdown " + std::string(kStartTime) + " periods=now+90 x=16 y=16 transparency=50",
      direct);
}

TEST(GstElements, MosaicIsTheLibrarysMosaic) {
  DirectRun direct(kWidth, kHeight, kStart);
  direct.AddMosaic(MosaicRegion{0, 30, 20, 229, 179, 4});
  ExpectSameAsDirect("kelvomosaic left=30 top=20 right=229 bottom=179 level=4", direct);
}

TEST(GstElements, ImageIsTheLibrarysPicture) {
  DirectRun direct(kWidth, kHeight, kStart);
  ImageStyle style{};
  style.version = IMAGE_STYLE_VERSION_CROP;
  // The layout counts transparency in percent while the element takes opacity: alpha=0.75 leaves
  // 25.
  style.layout = OverlayLayout{1, 0, 0, 25, 10, 12, ANCHOR_LEFT};
  style.width = 120;
  style.height = 40;
  const std::string path = KELVO_TEST_PICTURE;
  // Widens the path byte by byte, which is right for ASCII paths.
  direct.AddImage(std::u16string(path.begin(), path.end()), style);
  ExpectSameAsDirect("kelvoimage location=" + path +
                         " offset-x=10 offset-y=12 overlay-width=120 overlay-height=40 alpha=0.75",
                     direct);
}

MarqueeContent TickerContent() {
  MarqueeContent content{};
  content.version = 2;
  content.direction = SCROLL_LEFT;
  // Unlike the layouts, this record holds colours as 0xRRGGBB, so they are the property values
  // without their leading alpha byte.
  content.textColor = 0xFFCC00;
  content.backColor = 0x102040;
  content.backTransparency = 20;
  // Speed is in hundredths of the property's unit: speed=4 becomes 400.
  content.speed = 400;
  content.clipLeft = 0;
  content.clipTop = 200;
  // The clip edges are inclusive, so the last column is 319 and the last row 239. The text starts
  // at x = 320, just outside the right edge, and scrolls in.
  content.clipRight = kWidth - 1;
  content.clipBottom = kHeight - 1;
  content.x = kWidth;
  content.y = 200;
  return content;
}

constexpr char kTicker[] =
    "kelvomarquee text=\"Breaking: Kelvo in GStreamer\" speed=4 color=0xFFFFCC00 "
    "box-color=0xFF102040 box-transparency=20 clip-top=200 height=24";

TEST(GstElements, MarqueeMovesByTheBuffersTimes) {
  DirectRun direct(kWidth, kHeight, kStart);
  direct.AddMarquee(TickerContent(), u"Breaking: Kelvo in GStreamer", 24);
  ElementHarness harness(kTicker, kWidth, kHeight);
  // One input serves all 30 frames, so a difference between consecutive outputs can only come from
  // the marquee's motion.
  const Frame input = RandomFrame(kWidth, kHeight, 3);
  Frame previous;
  for (int index = 0; index < 30; ++index) {
    const GstClockTime pts = index * kFrameDuration;
    Frame out;
    ASSERT_EQ(harness.Push(input, pts, &out), GST_FLOW_OK);
    // The direct marquee keeps its position between calls, so it must draw exactly once for each
    // push to stay in step with the element.
    EXPECT_TRUE(out == direct.Draw(input, pts)) << "frame " << index;
    if (index > 0) {
      EXPECT_TRUE(out != previous) << "frame " << index << " did not move";
    }
    previous = out;
  }
}

TEST(GstElements, OverlayListIsTheLibrarysOverlaysInOrder) {
  DirectRun direct(kWidth, kHeight, kStart);
  direct.AddText(u"Hi, there", OverlayLayout{1, FONT_SMALL, 0x00FFFFFF, 30, 20, 20, ANCHOR_LEFT});
  // The region covers the start of the text at 20,20, so the order shows: the text has to be drawn
  // first to be pixelated by the mosaic.
  direct.AddMosaic(MosaicRegion{0, 10, 10, 109, 59, 2});
  // The --clock entry gives no transparency, so the 100 stands for the list's default. Pure green
  // reads the same in both colour orders.
  direct.AddClock(0, OverlayLayout{1, FONT_SMALL, 0x0000FF00, 100, 300, 200, ANCHOR_RIGHT});
  ExpectSameAsDirect(
      "kelvooverlay " + std::string(kStartTime) +
          " overlays=\"--text 'x=20,y=20,transparency=30,text=Hi, there' --mosaic=10,10,109,59,2 "
          "--clock x=300,y=200,anchor=right,color=00ff00\"",
      direct);
}

TEST(GstElements, ExactDrawsAsTheLibrarysDefault) {
  DirectRun direct(kWidth, kHeight, kStart, kExactLook);
  DirectRun smooth(kWidth, kHeight, kStart);
  const OverlayLayout layout{1, FONT_LARGE, 0x0000CCFF, 30, 40, 100, ANCHOR_LEFT};
  direct.AddText(u"Kelvo, GStreamer", layout);
  smooth.AddText(u"Kelvo, GStreamer", layout);
  const Frame input = RandomFrame(kWidth, kHeight, 2);
  // Establishes that the two looks differ for this text; otherwise matching the exact drawing
  // would not prove that exact=true has an effect.
  EXPECT_TRUE(direct.Draw(input, 0) != smooth.Draw(input, 0)) << "the extensions changed nothing";
  ExpectSameAsDirect(
      "kelvotext exact=true text=\"Kelvo, GStreamer\" x=40 y=100 size=large color=0xFFFFCC00 "
      "transparency=30",
      direct);
}

// The colours are converted into the caps' colorimetry: BT.709 full range is not BT.601.
TEST(GstElements, ColoursFollowTheCapsColorimetry) {
  // Corresponds to the caps value 1:3:5:1, which lists range, matrix, transfer and primaries: 1 is
  // full range and 3 the BT.709 matrix. The short name bt709 would mean limited range.
  const DirectLook bt709{true, {COLOR_MATRIX_BT709, COLOR_RANGE_FULL}};
  DirectRun direct(kWidth, kHeight, kStart, bt709);
  DirectRun bt601(kWidth, kHeight, kStart);
  const OverlayLayout layout{1, FONT_LARGE, 0x0000CCFF, 0, 40, 100, ANCHOR_LEFT};
  direct.AddText(u"Colour", layout);
  bt601.AddText(u"Colour", layout);
  ElementHarness harness(
      "kelvotext text=Colour x=40 y=100 size=large color=0xFFFFCC00 transparency=0", kWidth,
      kHeight, "YUY2", "1:3:5:1");  // full range, BT.709
  const Frame input = RandomFrame(kWidth, kHeight, 9);
  Frame out;
  ASSERT_EQ(harness.Push(input, 0, &out), GST_FLOW_OK);
  EXPECT_TRUE(out == direct.Draw(input, 0));
  EXPECT_TRUE(out != bt601.Draw(input, 0));
}

TEST(GstElements, NothingToDrawPassesTheBufferThrough) {
  // Each of these has nothing to show: no text, text that is silenced, an empty overlay list, no
  // picture and no marquee text.
  const char* const descriptions[] = {
      "kelvotext", "kelvotext text=Hello silent=true", "kelvooverlay", "kelvoimage", "kelvomarquee",
  };
  for (const char* description : descriptions) {
    ElementHarness harness(description, kWidth, kHeight);
    EXPECT_TRUE(harness.PassesThrough(RandomFrame(kWidth, kHeight, 1), 0)) << description;
  }
  ElementHarness drawing("kelvotext text=Hello", kWidth, kHeight);
  // The counterpart: an element that does draw must return another buffer, since the one pushed is
  // shared and not writable.
  EXPECT_FALSE(drawing.PassesThrough(RandomFrame(kWidth, kHeight, 1), 0));
}

TEST(GstElements, OddWidthIsRefusedWithTheReason) {
  ElementHarness harness("kelvotext text=Hello", 321, kHeight);
  // YUY2 stores pixels in pairs and GStreamer rounds a row up to four bytes: 321 pixels need 642
  // bytes, padded to 644, the row size of a 322 pixel frame. The buffer therefore has the right
  // size, leaving the odd width as the reason for refusal.
  EXPECT_EQ(harness.Push(RandomFrame(322, kHeight, 1), 0), GST_FLOW_NOT_NEGOTIATED);
  EXPECT_NE(harness.ErrorText().find("odd width 321"), std::string::npos);
}

TEST(GstElements, NewSizeMidStreamDrawsAtTheNewSize) {
  ElementHarness harness("kelvotext text=Resized x=300 y=200 transparency=30", kWidth, kHeight);
  // Makes the element draw at 320x240 first, so the new caps reach one that is already set up for
  // the old size.
  ASSERT_EQ(harness.Push(RandomFrame(kWidth, kHeight, 1), 0), GST_FLOW_OK);
  harness.SetSize(640, 360);
  // Created at the new size, since a direct run keeps the dimensions it was given.
  DirectRun direct(640, 360, kStart);
  direct.AddText(u"Resized", OverlayLayout{1, FONT_SMALL, 0x00FFFFFF, 30, 300, 200, ANCHOR_LEFT});
  const Frame input = RandomFrame(640, 360, 2);
  Frame out;
  ASSERT_EQ(harness.Push(input, kFrameDuration, &out), GST_FLOW_OK);
  EXPECT_TRUE(out == direct.Draw(input, kFrameDuration));
}

// The harness is built without complaint in each case; the error shows up as the flow result of
// the first push, with the text on the bus. Messages are matched as substrings, so the wording
// around them may change.
TEST(GstElements, BadSettingsStopTheStreamWithTheParsersMessage) {
  const struct {
    const char* description;
    const char* message;
  } cases[] = {
      {"kelvooverlay overlays=\"--bogus 1\"", "'--bogus' is not an overlay"},
      {"kelvooverlay overlays=\"--mosaic 0,0,9\"", "--mosaic '0,0,9' is not LEFT,TOP,RIGHT,BOTTOM"},
      {"kelvooverlay overlays=\"--pip pattern,0,0,99,99\"", "GStreamer's compositor"},
      {"kelvooverlay overlays=\"--text x=400,y=10,text=far\"", "lies outside the 320x240 frame"},
      {"kelvooverlay overlays=\"--text x=10,y=10,file=score.txt\"", "file= is kelvo-overlay's"},
      {"kelvoclock start-time=yesterday", "start-time"},
      {"kelvoimage location=/nonexistent.png", "cannot be read"},
  };
  for (const auto& test : cases) {
    ElementHarness harness(test.description, kWidth, kHeight);
    EXPECT_EQ(harness.Push(RandomFrame(kWidth, kHeight, 1), 0), GST_FLOW_ERROR) << test.description;
    const std::string text = harness.ErrorText();
    EXPECT_NE(text.find(test.message), std::string::npos) << test.description << ": " << text;
  }
}

TEST(GstElements, SeekRestartsTheMarqueeFromTheNewRunningTime) {
  ElementHarness harness(kTicker, kWidth, kHeight);
  const Frame input = RandomFrame(kWidth, kHeight, 5);
  // The element's own first ten frames, at 0 to 360 ms, serve as the reference for the frames
  // after the seek.
  std::vector<Frame> first(10);
  for (int index = 0; index < 10; ++index) {
    ASSERT_EQ(harness.Push(input, index * kFrameDuration, &first[index]), GST_FLOW_OK);
  }
  // Without a flush the motion goes on: frame 10 is not frame 0.
  Frame later;
  ASSERT_EQ(harness.Push(input, 10 * kFrameDuration, &later), GST_FLOW_OK);
  EXPECT_TRUE(later != first[0]);
  // A seek to 60 s: running time starts at 0 again, and so does the marquee.
  const GstClockTime seek = 60 * GST_SECOND;
  harness.FlushAndSeek(seek);
  for (int index = 0; index < 10; ++index) {
    Frame out;
    ASSERT_EQ(harness.Push(input, seek + index * kFrameDuration, &out), GST_FLOW_OK);
    // Frame 1 arrives at 60.04 s in a segment starting at 60 s, so its running time is 40 ms, as
    // it was in the first pass. A marquee that kept its old position would differ.
    EXPECT_TRUE(out == first[index]) << "frame " << index << " after the seek";
  }
  EXPECT_TRUE(gst_harness_push_event(harness.harness(), gst_event_new_eos()));
  bool saw_eos = false;
  // Earlier events such as caps, segments and the flush are still queued ahead of the EOS, so the
  // queue is drained until it returns null. Each pulled event is owned here and must be released.
  while (GstEvent* event = gst_harness_try_pull_event(harness.harness())) {
    saw_eos = saw_eos || GST_EVENT_TYPE(event) == GST_EVENT_EOS;
    gst_event_unref(event);
  }
  EXPECT_TRUE(saw_eos);
}

TEST(GstElements, EveryPropertyIsDocumented) {
  // No harness is created in this test, so the elements have to be registered explicitly before
  // the factory can find them.
  RegisterElements();
  const char* const names[] = {"kelvotext",  "kelvoclock",  "kelvocountdown", "kelvomarquee",
                               "kelvoimage", "kelvomosaic", "kelvooverlay"};
  for (const char* name : names) {
    GstElement* element = gst_element_factory_make(name, nullptr);
    ASSERT_NE(element, nullptr) << name;
    guint count = 0;
    // The list includes inherited properties, so those of the base classes are checked too. The
    // array belongs to the caller, but the specs in it belong to the class, so only the array is
    // freed.
    GParamSpec** specs = g_object_class_list_properties(G_OBJECT_GET_CLASS(element), &count);
    for (guint i = 0; i < count; ++i) {
      const char* blurb = g_param_spec_get_blurb(specs[i]);
      EXPECT_TRUE(blurb != nullptr && blurb[0] != '\0') << name << "::" << specs[i]->name;
    }
    g_free(specs);
    gst_object_unref(element);
  }
}

}  // namespace
}  // namespace kelvo::gst_testing
