// A live input's watch and reconnects, on sources and clocks the test controls.
#include "live_source.h"

#include <chrono>
#include <memory>
#include <variant>

#include <gtest/gtest.h>

#include "input_watch.h"
#include "tool_error.h"

namespace kelvo_overlay {
namespace {

using std::chrono::milliseconds;

// The watch reads time through the lambda, which holds now by reference, so adding to now is all
// it takes to pass time and nothing sleeps. The limit is inclusive: 2999 ms after Arm the check
// still returns 0, at exactly 3000 ms it returns 1.
TEST(InputWatch, GivesUpAWaitOnceTheTimeoutHasPassedAndStaysGivenUp) {
  InputWatch::Clock::time_point now{};
  InputWatch watch("'udp://test'", milliseconds(3000), [&now] { return now; });
  EXPECT_EQ(InputWatch::Check(&watch), 0);  // not waiting
  watch.Arm();
  now += milliseconds(2999);
  EXPECT_EQ(InputWatch::Check(&watch), 0);
  EXPECT_FALSE(watch.timed_out());
  now += milliseconds(1);
  EXPECT_EQ(InputWatch::Check(&watch), 1);
  EXPECT_TRUE(watch.timed_out());
  // Disarm ends the wait but keeps the timed-out state; here it takes Reset to clear it.
  watch.Disarm();
  watch.Arm();  // a later wait of the same connection is given up at once
  EXPECT_EQ(InputWatch::Check(&watch), 1);
  watch.Reset();  // a new connection
  watch.Arm();
  EXPECT_EQ(InputWatch::Check(&watch), 0);
}

// The five waits add up to 10000 ms, far over the 3000 ms limit, so this passes only if each Arm
// counts from its own moment.
TEST(InputWatch, AWaitThatEndsInTimeStartsTheCountAgain) {
  InputWatch::Clock::time_point now{};
  InputWatch watch("'udp://test'", milliseconds(3000), [&now] { return now; });
  for (int wait = 0; wait < 5; ++wait) {
    watch.Arm();
    now += milliseconds(2000);
    EXPECT_EQ(InputWatch::Check(&watch), 0) << wait;
    watch.Disarm();
  }
  EXPECT_FALSE(watch.timed_out());
}

// Frames 40 ms apart (time base 1/1000) from a given start, then a stall or the end.
class ScriptedSource final : public FrameSource {
 public:
  ScriptedSource(std::int64_t first_timestamp, int frames, bool stall)
      : next_(first_timestamp), left_(frames), stall_(stall) {
    format_.size = FrameSize{64, 32};
    format_.frame_rate = AVRational{25, 1};
    format_.time_base = AVRational{1, 1000};
  }
  [[nodiscard]] const VideoFormat& format() const override { return format_; }
  [[nodiscard]] std::optional<std::int64_t> frame_count() const override { return std::nullopt; }
  // A stall is thrown at once instead of blocking, so no test waits in real time. The frames carry
  // a timestamp and no pixels, which is why the pool goes unused.
  bool Next(PipelineItem& item, YuyvFramePool& /*pool*/) override {
    if (left_ == 0) {
      if (stall_) {
        throw InputStalled("scripted stall");
      }
      return false;
    }
    --left_;
    VideoFrameItem frame;
    frame.timestamp = next_;
    next_ += 40;
    item = std::move(frame);
    return true;
  }

 private:
  VideoFormat format_;
  std::int64_t next_;
  int left_;
  bool stall_;
};

// The list lives outside the try block, so frames read before a stall are still returned. On a
// normal end failure stays as the caller passed it; exceptions other than InputStalled pass
// through.
std::vector<std::int64_t> ReadAll(LiveSource& source, std::string& failure) {
  YuyvFramePool pool(FrameSize{64, 32});
  std::vector<std::int64_t> timestamps;
  try {
    PipelineItem item;
    while (source.Next(item, pool)) {
      timestamps.push_back(std::get<VideoFrameItem>(item).timestamp);
    }
  } catch (const InputStalled& stalled) {
    failure = stalled.what();
  }
  return timestamps;
}

// The connections send 1000 to 1080, 90000 to 90080 and 5 to 85; the reader must see 1000, 1040,
// 1080, then 1120 in place of 90000, and 1240 in place of 5, up to 1320.
TEST(LiveSource, ReconnectsAfterAStallAndTheTimesGoOnFromTheLastFrame) {
  int opened = 0;
  // Each connection starts its times somewhere else, as a restarted sender does.
  const std::int64_t starts[] = {1000, 90000, 5};
  LiveSource source(
      "'scripted'",
      [&](InputWatch& /*watch*/) -> std::unique_ptr<FrameSource> {
        const int connection = opened++;
        // Must come before the lookup below, since starts has no fourth entry.
        if (connection == 3) {
          throw InputStalled("nothing arrived");
        }
        return std::make_unique<ScriptedSource>(starts[connection], 3, connection < 2);
      },
      milliseconds(1000), 3);
  std::string failure;
  const std::vector<std::int64_t> timestamps = ReadAll(source, failure);
  // Three connections of three frames; the third ends its stream, the fourth answers nothing.
  ASSERT_EQ(timestamps.size(), 9U);
  for (std::size_t index = 1; index < timestamps.size(); ++index) {
    EXPECT_EQ(timestamps[index] - timestamps[index - 1], 40) << index;
  }
  EXPECT_EQ(timestamps.front(), 1000);
  // One first opening plus three reconnects. The limit of 3 spans the whole run: counted anew for
  // each outage, it would allow further attempts after the fourth opening fails.
  EXPECT_EQ(opened, 4);
  EXPECT_EQ(source.reconnects(), 3);
  EXPECT_NE(failure.find("no reconnect answered"), std::string::npos) << failure;
}

TEST(LiveSource, WithoutReconnectsTheFirstStallEndsTheInput) {
  int opened = 0;
  LiveSource source(
      "'scripted'",
      [&](InputWatch& /*watch*/) -> std::unique_ptr<FrameSource> {
        ++opened;
        return std::make_unique<ScriptedSource>(0, 2, true);
      },
      milliseconds(1000), 0);
  std::string failure;
  EXPECT_EQ(ReadAll(source, failure).size(), 2U);
  EXPECT_EQ(opened, 1);
  EXPECT_NE(failure.find("scripted stall"), std::string::npos) << failure;
}

// No frame is ever asked for, so the opening and its retries happen in the constructor: one
// attempt plus two reconnects makes three.
TEST(LiveSource, AnInputThatNeverAnswersFailsAfterItsAttempts) {
  int opened = 0;
  const auto open = [&] {
    LiveSource source(
        "'scripted'",
        [&](InputWatch& /*watch*/) -> std::unique_ptr<FrameSource> {
          ++opened;
          throw InputStalled("nothing arrived");
        },
        milliseconds(1000), 2);
  };
  EXPECT_THROW(open(), ToolError);
  EXPECT_EQ(opened, 3);
}

}  // namespace
}  // namespace kelvo_overlay
