// The manager's list order, frame walk, frame size and destruction, on fake processors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compose/manager_fixture.h"

namespace kelvo::testing {
namespace {

using Names = std::vector<std::string>;

// Each step inserts one overlay by record and shows the list after it, from head.
TEST_F(ManagerTest, InsertionKeepsPriorityOrderAndInsertionOrderAmongEquals) {
  struct Step {
    std::int32_t id;
    std::uint32_t priority;
    Names list;
  };
  const Step steps[] = {
      {1, 5, {"1"}},
      {2, 3, {"1", "2"}},
      {3, 3, {"1", "2", "3"}},
      {4, 3, {"1", "2", "3", "4"}},
      {5, 7, {"5", "1", "2", "3", "4"}},
      {6, 0xFFFFFFFFu, {"6", "5", "1", "2", "3", "4"}},
      {7, 0, {"6", "5", "1", "2", "3", "4", "7"}},
  };
  for (const Step& step : steps) {
    ASSERT_EQ(AddRecord(step.id, step.priority), 0) << step.id;
    EXPECT_EQ(DrawOrder(), step.list) << "after id " << step.id;
  }
  for (const Step& step : steps) {
    EXPECT_EQ(Priority(step.id), static_cast<std::int32_t>(step.priority)) << step.id;
  }
}

// Moving an overlay puts it after every other overlay of its new priority.
TEST_F(ManagerTest, SetOverlayPriorityMovesAnOverlayBehindItsEquals) {
  for (std::int32_t id : {1, 2, 3, 4}) {
    ASSERT_EQ(AddRecord(id, 10), 0);
  }
  struct Move {
    std::int32_t id;
    std::uint32_t priority;
    Names list;
  };
  const Move moves[] = {
      {1, 10, {"2", "3", "4", "1"}},  // same priority: to the end of its equals
      {4, 11, {"4", "2", "3", "1"}},  // new head
      {4, 9, {"2", "3", "1", "4"}},   // new last
      {2, 10, {"3", "1", "2", "4"}},  // the head moves back
      {3, 0, {"1", "2", "4", "3"}},
  };
  for (const Move& move : moves) {
    ASSERT_EQ(manager_->SetOverlayPriority(move.id, TYPE_TEXT, move.priority), 0);
    EXPECT_EQ(DrawOrder(), move.list) << "after moving " << move.id;
    EXPECT_EQ(Priority(move.id), static_cast<std::int32_t>(move.priority));
  }
}

TEST_F(ManagerTest, ProcessRunsTheMixerThenTheListThenTheOtherSlots) {
  // Fixed slots labelled by their content: 10 text, 20 clock, 30 image, 40 mixer, 50 drawing.
  for (std::int32_t slot = 0; slot < 5; ++slot) {
    FakeContent content = Label((slot + 1) * 10);
    FixedOverlayRecord fixed{0, TYPE_TEXT_LONG + slot, &content, DURATION_ENDLESS, nullptr};
    ASSERT_EQ(manager_->SetParam(PARAM_FIXED_OVERLAY, &fixed), 0);
  }
  ASSERT_EQ(AddRecord(1, 1), 0);
  ASSERT_EQ(AddRecord(2, 2), 0);
  EXPECT_EQ(DrawOrder(), (Names{"40", "2", "1", "30", "10", "20", "50"}));
}

TEST_F(ManagerTest, ProcessWithoutAFrameRunsNothing) {
  ASSERT_EQ(Add(1), 0);
  FakeContent content = Label(10);
  FixedOverlayRecord fixed{0, TYPE_TEXT_LONG, &content, DURATION_ENDLESS, nullptr};
  ASSERT_EQ(manager_->SetParam(PARAM_FIXED_OVERLAY, &fixed), 0);
  fakes_.Find("1")->remaining = 0;  // would be removed by a frame walk
  Calls();
  FrameTiming timing{1, 0, 400000, 0};
  EXPECT_EQ(manager_->Process(nullptr, nullptr, 16, 16), 0);
  EXPECT_EQ(manager_->ProcessEx(nullptr, nullptr, 16, 16, &timing), 0);
  EXPECT_EQ(Calls(), Names{});
  EXPECT_EQ(Priority(1), 0);
}

// An overlay whose display time reads 0 after it drew is destroyed in the same walk; the
// walk goes on with the next one.
TEST_F(ManagerTest, FrameWalkRemovesOverlaysThatReadZero) {
  for (std::int32_t id : {1, 2, 3, 4}) {
    ASSERT_EQ(AddRecord(id, static_cast<std::uint32_t>(10 - id)), 0);
  }
  fakes_.Find("1")->hide_on_process = true;    // hides itself while drawing: head
  fakes_.Find("3")->answers_duration = false;  // leaves the reading at 0
  fakes_.Find("4")->hide_on_process = true;    // the last entry
  Calls();
  manager_->Process(frame_.data(), frame_.data(), 16, 16);
  EXPECT_EQ(Calls(), (Names{"1 process", "1 destroy", "2 process", "3 process", "3 destroy",
                            "4 process", "4 destroy"}));
  EXPECT_EQ(Priority(1), RESULT_BAD_ARGUMENT);
  EXPECT_EQ(Priority(3), RESULT_BAD_ARGUMENT);
  EXPECT_EQ(Priority(4), RESULT_BAD_ARGUMENT);
  EXPECT_EQ(DrawOrder(), Names{"2"});
  fakes_.Find("2")->hide_on_process = true;
  EXPECT_EQ(DrawOrder(), Names{"2"});
  EXPECT_EQ(DrawOrder(), Names{});
  EXPECT_TRUE(fakes_.live.empty());
}

TEST_F(ManagerTest, FixedSlotsAreNeverRemovedByTime) {
  FakeContent content = Label(10);
  FixedOverlayRecord fixed{0, TYPE_IMAGE_LONG, &content, 0, nullptr};
  ASSERT_EQ(manager_->SetParam(PARAM_FIXED_OVERLAY, &fixed), 0);
  EXPECT_EQ(DrawOrder(), Names{"10"});
  EXPECT_EQ(DrawOrder(), Names{"10"});
}

// Marquees (type 7) get ProcessEx with a copy of the timing made for each; others Process.
TEST_F(ManagerTest, ProcessExHandsEachMarqueeItsOwnCopyOfTheTiming) {
  ASSERT_EQ(AddRecord(1, 3, TYPE_MARQUEE), 0);
  ASSERT_EQ(AddRecord(2, 2, TYPE_TEXT), 0);
  ASSERT_EQ(AddRecord(3, 1, TYPE_MARQUEE), 0);
  Calls();
  FrameTiming timing{1, 0, 400000, 1234567};
  EXPECT_EQ(manager_->ProcessEx(frame_.data(), frame_.data(), 16, 16, &timing), 0);
  // Each marquee overwrites its copy's timestamp; the next one still sees the host's.
  EXPECT_EQ(Calls(), (Names{"1 processex 1234567", "2 process", "3 processex 1234567"}));
  EXPECT_EQ(timing.timestamp, 1234567);
  for (const char* name : {"1", "3"}) {
    const FakeProcessor& marquee = *fakes_.Find(name);
    EXPECT_NE(marquee.timing_address, &timing);
    EXPECT_EQ(marquee.timing.frameDuration, 400000);
    EXPECT_EQ(marquee.timing.version, 1);
  }

  manager_->ProcessEx(frame_.data(), frame_.data(), 16, 16, nullptr);
  EXPECT_EQ(Calls(), (Names{"1 processex null", "2 process", "3 processex null"}));
  manager_->Process(frame_.data(), frame_.data(), 16, 16);
  EXPECT_EQ(Calls(), (Names{"1 process", "2 process", "3 process"}));
}

TEST_F(ManagerTest, SetFrameSizeReachesTheListThenTheSlotsOnlyWhenItChanges) {
  for (std::int32_t slot : {4, 1, 0}) {  // drawing, clock, text
    FakeContent content = Label((slot + 1) * 10);
    FixedOverlayRecord fixed{0, TYPE_TEXT_LONG + slot, &content, DURATION_ENDLESS, nullptr};
    ASSERT_EQ(manager_->SetParam(PARAM_FIXED_OVERLAY, &fixed), 0);
  }
  ASSERT_EQ(AddRecord(1, 1), 0);
  ASSERT_EQ(AddRecord(2, 2), 0);
  Calls();
  manager_->SetFrameSize(0, 0);
  EXPECT_EQ(Calls(), Names{});
  manager_->SetFrameSize(640, 0);
  EXPECT_EQ(Calls(), (Names{"2 size 640x0", "1 size 640x0", "10 size 640x0", "20 size 640x0",
                            "50 size 640x0"}));
  manager_->SetFrameSize(640, 0);
  EXPECT_EQ(Calls(), Names{});
  // New overlays take the stored size.
  ASSERT_EQ(Add(3), 0);
  EXPECT_EQ(fakes_.Find("3")->width, 640);
}

TEST_F(ManagerTest, DestructionDestroysTheSlotsInTheirOrderThenTheList) {
  for (std::int32_t slot = 4; slot >= 0; --slot) {
    FakeContent content = Label((slot + 1) * 10);
    FixedOverlayRecord fixed{0, TYPE_TEXT_LONG + slot, &content, DURATION_ENDLESS, nullptr};
    ASSERT_EQ(manager_->SetParam(PARAM_FIXED_OVERLAY, &fixed), 0);
  }
  ASSERT_EQ(AddRecord(1, 1), 0);
  ASSERT_EQ(AddRecord(2, 2), 0);
  ASSERT_EQ(AddRecord(3, 3), 0);
  Calls();
  manager_.reset();
  EXPECT_EQ(Calls(), (Names{"20 destroy", "10 destroy", "30 destroy", "40 destroy", "50 destroy",
                            "3 destroy", "2 destroy", "1 destroy"}));
  EXPECT_TRUE(fakes_.live.empty());
}

}  // namespace
}  // namespace kelvo::testing
