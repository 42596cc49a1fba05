// The overlays that change while the video runs: the control file's versions applied between
// two frames, texts read from files, and the watch that reads complete files only.
#include "control_file.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "control_lines.h"
#include "file_watch.h"
#include "live_overlays.h"
#include "overlay_unit.h"
#include "temporary_folder.h"
#include "text_file.h"
#include "yuyv_frame.h"

namespace kelvo_overlay {
namespace {

constexpr FrameSize kFrame{320, 180};
constexpr std::int64_t kFrameDuration = 400000;  // 25 frames a second

YuyvFrame GreyFrame() {
  YuyvFrame frame(kFrame);
  for (std::size_t index = 0; index < frame.byte_count(); ++index) {
    frame.data()[index] = index % 2 == 0 ? 90 : 128;
  }
  return frame;
}

std::vector<std::uint8_t> Bytes(const YuyvFrame& frame) {
  return {frame.data(), frame.data() + frame.byte_count()};
}

// The overlays of a control text made afresh, as the reference a run must match.
std::vector<std::shared_ptr<OverlayUnit>> FreshUnits(const std::string& text) {
  const ControlParse parse = ParseControlText(text);
  EXPECT_TRUE(parse.ok()) << parse.error;
  std::vector<std::shared_ptr<OverlayUnit>> units;
  for (const ControlLine& line : parse.lines) {
    units.push_back(std::make_shared<OverlayUnit>(line.request, kFrame, nullptr));
  }
  return units;
}

FrameTime FrameAt(std::int64_t number) {
  return FrameTime{number * kFrameDuration, kFrameDuration};
}

constexpr const char* kTicker = "marquee id=ticker,y=120,speed=3,box=000000,text=News of the day\n";

TEST(ControlFile, AVersionShowsFromTheNextFrameAndUnchangedOverlaysGoOn) {
  LiveOverlays live(1);
  ControlFile control("show.ctl", kFrame, nullptr, live, 0);
  const std::string score_one = "text id=score,x=20,y=20,transparency=0,text=1 : 0\n";
  const std::string score_two = "text id=score,x=20,y=20,transparency=0,text=2 : 0\n";
  control.Read(score_one + kTicker);

  // The reference: a ticker that is never touched, and each score made on its own.
  const auto ticker = FreshUnits(kTicker).front();
  const auto first_score = FreshUnits(score_one).front();
  const auto second_score = FreshUnits(score_two).front();

  std::int64_t number = 0;
  const auto check = [&](const std::vector<std::shared_ptr<OverlayUnit>>& expected_units,
                         const char* what) {
    YuyvFrame drawn = GreyFrame();
    live.Process(drawn, FrameAt(number));
    YuyvFrame expected = GreyFrame();
    for (const auto& unit : expected_units) {
      unit->Process(expected, FrameAt(number));
    }
    EXPECT_EQ(Bytes(drawn), Bytes(expected)) << what << " at frame " << number;
    ++number;
  };
  const auto ticker_only = [&](const char* what) {
    YuyvFrame drawn = GreyFrame();
    live.Process(drawn, FrameAt(number));
    YuyvFrame expected = GreyFrame();
    ticker->Process(expected, FrameAt(number));
    EXPECT_EQ(Bytes(drawn), Bytes(expected)) << what << " at frame " << number;
    ++number;
  };

  for (int frame = 0; frame < 3; ++frame) {
    check({first_score, ticker}, "the first version");
  }
  control.Read(score_two + kTicker);  // between two frames
  for (int frame = 0; frame < 3; ++frame) {
    check({second_score, ticker}, "the new score beside the ticker that kept moving");
  }
  control.Read(std::string("remove id=score\n") + kTicker);
  ticker_only("the score gone");
  control.Read("text id=score,x=oops,text=3 : 0\n");  // does not parse: nothing changes
  ticker_only("after a broken version");
  control.Read(score_two + kTicker);
  check({second_score, ticker}, "the score back");
  EXPECT_EQ(live.changes(), 4U);  // the broken version posted nothing
}

TEST(ControlFile, AVersionTheLibraryRefusesKeepsTheOverlaysAsTheyWere) {
  LiveOverlays live(1);
  ControlFile control("show.ctl", kFrame, nullptr, live, 0);
  control.Read("text id=a,x=20,y=20,text=kept\n");
  YuyvFrame before = GreyFrame();
  live.Process(before, FrameAt(0));
  // A clipping rectangle outside the frame: the whole version is refused, the text stays.
  control.Read("text id=a,x=20,y=20,text=new\nmarquee id=m,clip=400:0:0:0,speed=1,text=x\n");
  YuyvFrame after = GreyFrame();
  live.Process(after, FrameAt(1));
  EXPECT_EQ(Bytes(before), Bytes(after));
  EXPECT_EQ(live.changes(), 1U);
}

TEST(TextFile, TheFirstLineIsTheText) {
  struct Case {
    std::string contents;
    std::u16string text;
  };
  const std::vector<Case> cases = {
      {"2 : 1\nsecond line\n", u"2 : 1"},
      {"windows line\r\nnext", u"windows line"},
      {"\xEF\xBB\xBFwith a mark", u"with a mark"},
      {"", u""},
      {"caf\xC3\xA9", u"caf\u00E9"},
  };
  for (const Case& item : cases) {
    std::u16string text;
    EXPECT_EQ(TextFile::FirstLine(item.contents, text), "") << item.contents;
    EXPECT_EQ(text, item.text) << item.contents;
  }
  std::u16string text;
  EXPECT_NE(TextFile::FirstLine("bad \xFF byte", text), "");
  // Cut at the longest text a text overlay takes, never inside a surrogate pair.
  std::string long_line(258, 'a');
  long_line += "\xF0\x9F\x98\x80tail";  // U+1F600 takes two units at 258 and 259
  EXPECT_EQ(TextFile::FirstLine(long_line, text), "");
  EXPECT_EQ(text.size(), 258U);
}

TEST(TextFile, EachNewLineReplacesTheTextAndAnUnchangedOneChangesNothing) {
  OverlayRequest request{"--text", TextRequest{}};
  std::get<TextRequest>(request.parameters).file = "score.txt";
  std::get<TextRequest>(request.parameters).look.transparency = 0;
  LiveOverlays live(1);
  TextFile text_file(request, kFrame, nullptr, live, 0);
  YuyvFrame empty = GreyFrame();
  text_file.Read(std::nullopt);  // no file yet: nothing shown
  live.Process(empty, FrameAt(0));
  EXPECT_EQ(Bytes(empty), Bytes(GreyFrame()));
  text_file.Read(std::string("1 : 0\n"));
  text_file.Read(std::string("1 : 0\nanother second line\n"));  // the same first line
  YuyvFrame first = GreyFrame();
  live.Process(first, FrameAt(1));
  EXPECT_NE(Bytes(first), Bytes(GreyFrame()));
  text_file.Read(std::string("2 : 0\n"));
  YuyvFrame second = GreyFrame();
  live.Process(second, FrameAt(2));
  EXPECT_NE(Bytes(second), Bytes(first));
  EXPECT_EQ(live.changes(), 2U);
}

// Collects what a watch hands a reader, for the test thread to wait on.
class Collected {
 public:
  void Take(const std::optional<std::string>& contents) {
    const std::lock_guard lock(mutex_);
    versions_.push_back(contents.value_or("<missing>"));
    changed_.notify_all();
  }
  // Waits until count versions came (or a generous limit passed).
  std::vector<std::string> WaitFor(std::size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(10), [&] { return versions_.size() >= count; });
    return versions_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> versions_;
};

void WriteFile(const std::string& path, const std::string& contents) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << contents;
}

TEST(FileWatch, HandsOnEveryCompleteVersionAndNeverAHalfWrittenOne) {
  testing::TemporaryFolder folder;
  ASSERT_TRUE(folder.made());
  const std::string path = folder.PathOf("show.ctl");
  Collected collected;
  FileWatch watch;
  watch.Add(path, [&](const std::optional<std::string>& contents) { collected.Take(contents); });
  watch.Start();
  EXPECT_EQ(collected.WaitFor(1), std::vector<std::string>{"<missing>"});  // read at once

  // Replaced by rename, as a writer should.
  WriteFile(folder.PathOf("show.ctl.new"), "first");
  ASSERT_EQ(std::rename(folder.PathOf("show.ctl.new").c_str(), path.c_str()), 0);
  EXPECT_EQ(collected.WaitFor(2).back(), "first");

  // Written in place: read once the writer has closed it, not while it writes.
  const int descriptor = open(path.c_str(), O_WRONLY | O_TRUNC);
  ASSERT_GE(descriptor, 0);
  ASSERT_EQ(write(descriptor, "sec", 3), 3);
  // Another file in the folder wakes the watch without a version of this one.
  WriteFile(folder.PathOf("other.txt"), "unrelated");
  ASSERT_EQ(write(descriptor, "ond", 3), 3);
  ASSERT_EQ(close(descriptor), 0);
  const std::vector<std::string> versions = collected.WaitFor(3);
  ASSERT_EQ(versions.size(), 3U);
  EXPECT_EQ(versions.back(), "second");
}

}  // namespace
}  // namespace kelvo_overlay
