// IOverlayManager's operations and their results, on fake processors.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "compose/manager_fixture.h"

namespace kelvo::testing {
namespace {

using Names = std::vector<std::string>;

// An empty log shows that no processor was made or called, and the last check that id 1 was not
// listed.
TEST_F(ManagerTest, AddOverlayRejectsBadArgumentsAndCreatesNothing) {
  FakeContent content = Label(1);
  struct Case {
    std::int32_t type;
    void* content;
    std::int32_t duration;
    std::int32_t result;
  };
  const Case cases[] = {
      {TYPE_TEXT, nullptr, 5, RESULT_BAD_ARGUMENT},
      {TYPE_TEXT, &content, 0, RESULT_BAD_ARGUMENT},
      {8, nullptr, 5, RESULT_BAD_ARGUMENT},  // the arguments are checked before the type
      {8, &content, 5, RESULT_NOT_SUPPORTED},
      {-1, &content, 5, RESULT_NOT_SUPPORTED},
      {TYPE_TEXT_LONG, &content, 5, RESULT_NOT_SUPPORTED},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(manager_->AddOverlay(1, c.type, c.content, c.duration), c.result) << c.type;
  }
  EXPECT_EQ(Calls(), Names{});
  // Asking for the priority of an id that is not listed gives RESULT_BAD_ARGUMENT, which these
  // tests use as the sign that an overlay is absent.
  EXPECT_EQ(Priority(1), RESULT_BAD_ARGUMENT);
}

TEST_F(ManagerTest, AddOverlayCreatesAnOverlayAtPriorityZero) {
  manager_->SetFrameSize(320, 240);
  // This overlay gets no content, so its processor keeps the name "#0", from the order of making;
  // the next is "#1" until its content labels it "1".
  ASSERT_EQ(manager_->SetOverlayPriority(9, TYPE_TEXT, 1), 0);
  Calls();
  EXPECT_EQ(Add(1, TYPE_COUNTDOWN, 30), 0);
  EXPECT_EQ(Calls(),
            (Names{"#1 new type 5", "#1 size 320x240", "1 set CONTENT", "1 set DURATION 30"}));
  EXPECT_EQ(Priority(1), 0);
  // The higher priority draws first: "#0" has 1 and the new overlay 0.
  EXPECT_EQ(DrawOrder(), (Names{"#0", "1"}));
  EXPECT_FALSE(fakes_.Find("1")->has_device);
}

TEST_F(ManagerTest, AddOverlayForAnExistingIdUpdatesItInPlace) {
  ASSERT_EQ(Add(1, TYPE_IMAGE), 0);
  ASSERT_EQ(manager_->SetOverlayPriority(1, TYPE_IMAGE, 7), 0);
  ASSERT_EQ(Add(2, TYPE_IMAGE), 0);
  Calls();

  FakeContent other = Label(1);
  // Id 1 is listed as an image, so a marquee under the same id is refused before its processor
  // sees the content or duration.
  EXPECT_EQ(manager_->AddOverlay(1, TYPE_MARQUEE, &other, 5), RESULT_BAD_ARGUMENT);
  EXPECT_EQ(Calls(), Names{});

  EXPECT_EQ(manager_->AddOverlay(1, TYPE_IMAGE, &other, 5), 0);
  EXPECT_EQ(Calls(), (Names{"1 set CONTENT", "1 set DURATION 5"}));
  // The update leaves the priority at 7 instead of resetting it to the 0 of a new overlay.
  EXPECT_EQ(Priority(1), 7);
  EXPECT_EQ(DrawOrder(), (Names{"1", "2"}));

  // The overlay's own results: a refused content stops before the duration.
  fakes_.set_results = {{PARAM_CONTENT, 1}};
  EXPECT_EQ(manager_->AddOverlay(1, TYPE_IMAGE, &other, 6), 1);
  EXPECT_EQ(Calls(), Names{"1 set CONTENT"});
  fakes_.set_results = {{PARAM_DURATION, -7}};
  EXPECT_EQ(manager_->AddOverlay(1, TYPE_IMAGE, &other, 6), -7);
  EXPECT_EQ(Calls(), (Names{"1 set CONTENT", "1 set DURATION 6"}));
  // A refused update keeps the overlay in the list at its old priority, whereas a new overlay that
  // refuses is destroyed, as the next test shows.
  EXPECT_EQ(Priority(1), 7);
}

// The refusing call's own result reaches the caller, and the log has to end with the destruction
// of the new processor. The second case starts at "#1" because the fakes go on counting across
// cases.
TEST_F(ManagerTest, AddOverlayDestroysANewOverlayThatRefusesItsConfiguration) {
  struct Case {
    std::uint32_t refusing_code;
    std::int32_t refusal;
    Names calls;
  };
  const Case cases[] = {
      {PARAM_CONTENT, 1, {"#0 new type 0", "#0 size 0x0", "1 set CONTENT", "1 destroy"}},
      {PARAM_DURATION,
       -4,
       {"#1 new type 0", "#1 size 0x0", "1 set CONTENT", "1 set DURATION -1", "1 destroy"}},
  };
  for (const Case& c : cases) {
    fakes_.set_results = {{c.refusing_code, c.refusal}};
    EXPECT_EQ(Add(1), c.refusal);
    EXPECT_EQ(Calls(), c.calls);
    EXPECT_EQ(Priority(1), RESULT_BAD_ARGUMENT);
  }
  fakes_.set_results.clear();
  // Here the factory itself fails, so there is no processor to configure or destroy.
  fakes_.failing_types = {TYPE_TEXT};
  EXPECT_EQ(Add(1), RESULT_E_FAIL);
  EXPECT_EQ(Priority(1), RESULT_BAD_ARGUMENT);
  EXPECT_TRUE(fakes_.live.empty());
}

TEST_F(ManagerTest, SetOverlayPriorityForANewIdCreatesAnEndlessOverlayWithoutContent) {
  manager_->SetFrameSize(64, 32);
  Calls();
  // The largest unsigned value shows that priorities are not narrowed or treated as signed. The
  // Priority helper would return it as -1, so it is read back directly.
  EXPECT_EQ(manager_->SetOverlayPriority(5, TYPE_MOSAIC, 0xFFFFFFFFu), 0);
  EXPECT_EQ(Calls(), (Names{"#0 new type 6", "#0 size 64x32", "#0 set DURATION -1"}));
  std::uint32_t priority = 0;
  EXPECT_EQ(manager_->GetOverlayPriority(5, &priority), 0);
  EXPECT_EQ(priority, 0xFFFFFFFFu);
  // AddOverlay with the same id and type gives it content; it keeps its priority.
  FakeContent content = Label(5);
  EXPECT_EQ(manager_->AddOverlay(5, TYPE_MOSAIC, &content, 3), 0);
  // The overlay was "#0" while it had no content; it now draws under the label its content
  // brought.
  EXPECT_EQ(DrawOrder(), Names{"5"});
  EXPECT_EQ(manager_->GetOverlayPriority(5, &priority), 0);
  EXPECT_EQ(priority, 0xFFFFFFFFu);
}

TEST_F(ManagerTest, SetOverlayPriorityThatCannotCreateAddsNothing) {
  fakes_.failing_types = {TYPE_TEXT};
  EXPECT_EQ(manager_->SetOverlayPriority(1, TYPE_TEXT, 3), RESULT_E_FAIL);
  // The type is checked before anything is made: 8 gives RESULT_NOT_SUPPORTED even though the
  // factory is set to fail only for text.
  EXPECT_EQ(manager_->SetOverlayPriority(1, 8, 3), RESULT_NOT_SUPPORTED);
  EXPECT_EQ(manager_->SetOverlayPriority(1, TYPE_MOSAIC_LONG, 3), RESULT_NOT_SUPPORTED);
  EXPECT_EQ(Priority(1), RESULT_BAD_ARGUMENT);
  EXPECT_TRUE(fakes_.live.empty());
  // An existing id moves whatever type is named.
  fakes_.failing_types.clear();
  ASSERT_EQ(Add(1, TYPE_TIME), 0);
  EXPECT_EQ(manager_->SetOverlayPriority(1, 8, 3), 0);
  EXPECT_EQ(Priority(1), 3);
}

TEST_F(ManagerTest, GetOverlayPriorityNeedsAListedIdAndAPlace) {
  ASSERT_EQ(AddRecord(1, 42), 0);
  std::uint32_t priority = 0;
  EXPECT_EQ(manager_->GetOverlayPriority(2, &priority), RESULT_BAD_ARGUMENT);
  EXPECT_EQ(manager_->GetOverlayPriority(1, nullptr), RESULT_E_POINTER);
  EXPECT_EQ(manager_->GetOverlayPriority(1, &priority), 0);
  EXPECT_EQ(priority, 42u);
}

// A refused style is reported but does not remove an overlay that was already listed, so its
// priority can still be read at the end.
TEST_F(ManagerTest, SetOverlayStyleOnAnExistingIdPassesTheOverlaysResult) {
  ASSERT_EQ(Add(1, TYPE_TEXT), 0);
  Calls();
  std::int32_t style[2] = {1, 1};
  fakes_.set_results = {{PARAM_STYLE, 1}};
  EXPECT_EQ(manager_->SetOverlayStyle(1, TYPE_IMAGE, style), 1);  // the type is not compared
  EXPECT_EQ(Calls(), Names{"1 set STYLE show 1"});
  // A null style gives RESULT_E_POINTER, not the 1 that the fakes are still set to answer for
  // styles.
  EXPECT_EQ(manager_->SetOverlayStyle(1, TYPE_TEXT, nullptr), RESULT_E_POINTER);
  EXPECT_EQ(Priority(1), 0);
}

// A new overlay gets its style before its duration, and only the style decides whether it stays: a
// refusal destroys it and skips the duration call.
TEST_F(ManagerTest, SetOverlayStyleForANewIdCreatesAnEndlessOverlay) {
  std::int32_t style[2] = {1, 1};
  struct Case {
    std::map<std::uint32_t, std::int32_t> results;
    std::int32_t result;
    bool listed;
  };
  const Case cases[] = {
      {{}, 0, true},
      {{{PARAM_STYLE, 1}}, 1, false},
      {{{PARAM_DURATION, 9}}, 9, true},  // listed whatever the duration call gave
  };
  std::int32_t id = 1;
  for (const Case& c : cases) {
    fakes_.set_results = c.results;
    Calls();
    EXPECT_EQ(manager_->SetOverlayStyle(id, TYPE_IMAGE, style), c.result) << id;
    std::string name = "#";
    // A style brings no label, so the processor keeps its number. The first case has made one
    // processor and expects "#0", the second has made two and expects "#1".
    name += std::to_string(fakes_.made - 1);
    Names expected = {name + " new type 2", name + " size 0x0", name + " set STYLE show 1"};
    if (c.listed) {
      expected.push_back(name + " set DURATION -1");
      EXPECT_EQ(Priority(id), 0);
    } else {
      expected.push_back(name + " destroy");
      EXPECT_EQ(Priority(id), RESULT_BAD_ARGUMENT);
    }
    EXPECT_EQ(Calls(), expected) << id;
    // Each case needs an id that is not listed yet, or the call would restyle an earlier overlay
    // instead of creating one.
    ++id;
  }
  fakes_.failing_types = {TYPE_IMAGE};
  // A factory failure gives RESULT_OUT_OF_MEMORY here, but RESULT_E_FAIL from AddOverlay and
  // SetOverlayPriority; callers can see the difference, so keep the codes apart.
  EXPECT_EQ(manager_->SetOverlayStyle(id, TYPE_IMAGE, style), RESULT_OUT_OF_MEMORY);
  EXPECT_EQ(manager_->SetOverlayStyle(id, 8, style), RESULT_NOT_SUPPORTED);
  EXPECT_EQ(Priority(id), RESULT_BAD_ARGUMENT);
}

TEST_F(ManagerTest, GetOverlayStyleReadsTheOverlaysStyle) {
  std::int32_t style[2] = {17, 1};
  ASSERT_EQ(manager_->SetOverlayStyle(1, TYPE_TIME, style), 0);
  std::int32_t out[2] = {0, 0};
  EXPECT_EQ(manager_->GetOverlayStyle(2, out), RESULT_BAD_ARGUMENT);
  // A failed lookup leaves the caller's array untouched.
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(manager_->GetOverlayStyle(1, out), 0);
  EXPECT_EQ(out[0], 17);
  // The processor's own result is passed on unchanged, as it is when a style is set.
  fakes_.get_style_result = 1;
  EXPECT_EQ(manager_->GetOverlayStyle(1, out), 1);
  EXPECT_EQ(manager_->GetOverlayStyle(1, nullptr), RESULT_E_POINTER);
}

TEST_F(ManagerTest, TheInterfaceFromParamManagerReadsTheSameEntries) {
  IOverlayManager* overlays = nullptr;
  ASSERT_EQ(manager_->GetParam(PARAM_MANAGER, &overlays), 0);
  // The interface is the manager itself and not a separate object, so an entry added or moved
  // through one is seen through the other: 99 is read through the interface, and the 4 set there
  // through the manager.
  ASSERT_EQ(overlays, static_cast<IOverlayManager*>(manager_.get()));
  ASSERT_EQ(AddRecord(3, 99), 0);
  std::uint32_t priority = 0;
  EXPECT_EQ(overlays->GetOverlayPriority(3, &priority), 0);
  EXPECT_EQ(priority, 99u);
  EXPECT_EQ(overlays->SetOverlayPriority(3, TYPE_TEXT, 4), 0);
  EXPECT_EQ(Priority(3), 4);
}

}  // namespace
}  // namespace kelvo::testing
