// The manager made by the library's factory, running real marquees and text overlays: each
// marquee gets the frame's timing in ProcessEx and leaves the list in the frame in which it
// hides itself; the surface list holds the texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "kelvo/kelvo.h"
#include "platform/font.h"
#include "support/wide_text.h"

namespace kelvo {
namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 32;
constexpr int kStride = 2 * kWidth;
constexpr std::int64_t kFrameDuration = 400000;

std::unique_ptr<CKelvoBaseVideoProcessor2> Create(std::int32_t code) {
  return std::unique_ptr<CKelvoBaseVideoProcessor2>(
      static_cast<CKelvoBaseVideoProcessor2*>(CreateVideoProcessor(&code)));
}

std::vector<std::uint8_t> BlackFrame() {
  std::vector<std::uint8_t> frame(static_cast<std::size_t>(kStride) * kHeight);
  for (std::size_t i = 0; i < frame.size(); i += 2) {
    frame[i] = 16;
    frame[i + 1] = 128;
  }
  return frame;
}

class ManagerWithMarquees : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::FontDescription description{};
    description.lfHeight = -16;
    description.lfCharSet = KELVO_DEFAULT_CHARSET;
    font_.reset(platform::CreateFontFromDescription(description));
    ASSERT_NE(font_, nullptr);
    content_.version = 2;
    content_.text = text_.c_str();
    content_.font = font_.get();
    content_.direction = SCROLL_LEFT;
    content_.x = 60;
    content_.y = 6;
    content_.textColor = 0xFFFFFF;
    content_.backTransparency = 100;
    content_.speed = 400;  // 4 pixels a frame
    content_.clipRight = kWidth - 1;
    content_.clipBottom = kHeight - 1;
    manager_ = Create(TYPE_MANAGER);
    ASSERT_NE(manager_, nullptr);
    manager_->SetFrameSize(kWidth, kHeight);
    ASSERT_EQ(manager_->GetParam(PARAM_MANAGER, &overlays_), 0);
  }

  // A marquee of its own with the same content, run beside the manager.
  std::unique_ptr<CKelvoBaseVideoProcessor2> LoneMarquee() {
    auto marquee = Create(TYPE_MARQUEE);
    marquee->SetFrameSize(kWidth, kHeight);
    EXPECT_EQ(marquee->SetParam(PARAM_CONTENT, &content_), 0);
    std::int32_t endless = DURATION_ENDLESS;
    marquee->SetParam(PARAM_DURATION, &endless);
    return marquee;
  }
  static FrameTiming Timing(std::int64_t n) {
    return FrameTiming{1, 0, kFrameDuration, 5000000000 + n * kFrameDuration};
  }
  bool Listed(std::int32_t id) {
    std::uint32_t priority = 0;
    return overlays_->GetOverlayPriority(id, &priority) == 0;
  }

  platform::FontPtr font_;
  testing::WideString text_ = KELVO_WIDE("Kelvo");
  MarqueeContent content_{};
  std::unique_ptr<CKelvoBaseVideoProcessor2> manager_;
  IOverlayManager* overlays_ = nullptr;
};

TEST_F(ManagerWithMarquees, MarqueesMoveOnTheTimingTheManagerHandsThem) {
  ASSERT_EQ(overlays_->AddOverlay(1, TYPE_MARQUEE, &content_, DURATION_ENDLESS), 0);
  auto lone = LoneMarquee();
  int drawn = 0;
  for (std::int64_t n = 0; n < 12; ++n) {
    std::vector<std::uint8_t> managed = BlackFrame();
    std::vector<std::uint8_t> expected = BlackFrame();
    FrameTiming timing = Timing(n);
    FrameTiming lone_timing = Timing(n);
    EXPECT_EQ(manager_->ProcessEx(managed.data(), managed.data(), kStride, kStride, &timing), 0);
    lone->ProcessEx(expected.data(), expected.data(), kStride, kStride, &lone_timing);
    EXPECT_EQ(managed, expected) << "frame " << n;
    drawn += managed != BlackFrame() ? 1 : 0;
  }
  EXPECT_GT(drawn, 0);

  // Without timing a marquee draws nothing, and it stays listed.
  std::vector<std::uint8_t> frame = BlackFrame();
  manager_->Process(frame.data(), frame.data(), kStride, kStride);
  manager_->ProcessEx(frame.data(), frame.data(), kStride, kStride, nullptr);
  EXPECT_EQ(frame, BlackFrame());
  EXPECT_TRUE(Listed(1));
}

// Once the text has left the clip the marquee hides, and the manager destroys it in that
// frame walk, the frame in which the lone marquee first reads 0.
TEST_F(ManagerWithMarquees, AMarqueeThatHidesLeavesTheListInThatFrame) {
  ASSERT_EQ(overlays_->AddOverlay(1, TYPE_MARQUEE, &content_, DURATION_ENDLESS), 0);
  ASSERT_EQ(overlays_->SetOverlayPriority(2, TYPE_MOSAIC, 0), 0);  // stays: endless
  auto lone = LoneMarquee();
  std::int64_t hidden_at = -1;
  for (std::int64_t n = 0; n < 200 && hidden_at < 0; ++n) {
    std::vector<std::uint8_t> frame = BlackFrame();
    FrameTiming timing = Timing(n);
    FrameTiming lone_timing = Timing(n);
    manager_->ProcessEx(frame.data(), frame.data(), kStride, kStride, &timing);
    lone->ProcessEx(frame.data(), frame.data(), kStride, kStride, &lone_timing);
    std::int32_t remaining = 0;
    lone->GetParam(PARAM_DURATION, &remaining);
    EXPECT_EQ(Listed(1), remaining != 0) << "frame " << n;
    if (remaining == 0) {
      hidden_at = n;
    }
  }
  EXPECT_GT(hidden_at, 0);
  EXPECT_TRUE(Listed(2));
}

// Text overlays report surfaces; a marquee does not: two visible texts and a marquee give 2.
TEST_F(ManagerWithMarquees, BoundsCountTheVisibleTextOverlaysOnly) {
  testing::WideString hello = KELVO_WIDE("Hi");
  for (std::int32_t id : {10, 11}) {
    OverlayRecord record{};
    record.type = TYPE_TEXT;
    record.content = hello.data();
    record.duration = DURATION_ENDLESS;
    record.id = id;
    record.priority = static_cast<std::uint32_t>(id);
    record.layout = OverlayLayout{1, FONT_SMALL, 0xFFFFFF, 0, 2 + 40 * (id - 10), 2, ANCHOR_LEFT};
    ASSERT_EQ(manager_->SetParam(PARAM_CONTENT, &record), 0) << id;
  }
  ASSERT_EQ(overlays_->AddOverlay(1, TYPE_MARQUEE, &content_, DURATION_ENDLESS), 0);
  std::vector<std::uint8_t> frame = BlackFrame();
  FrameTiming timing = Timing(0);
  manager_->ProcessEx(frame.data(), frame.data(), kStride, kStride, &timing);

  SurfaceList list{nullptr, -1};
  ASSERT_EQ(manager_->GetParam(PARAM_BOUNDS, &list), 0);
  ASSERT_EQ(list.count, 2);
  ASSERT_NE(list.surfaces, nullptr);
  // Listed order: id 11 (priority 11) first, at column 42.
  EXPECT_EQ(list.surfaces[0].target.left, 42);
  EXPECT_EQ(list.surfaces[1].target.left, 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(list.surfaces[i].format, SURFACE_FORMAT_A8R8G8B8);
    EXPECT_NE(list.surfaces[i].lock, nullptr);
    EXPECT_NE(list.surfaces[i].lock, list.surfaces[1 - i].lock);
  }
  EXPECT_TRUE(Listed(1));
}

}  // namespace
}  // namespace kelvo
