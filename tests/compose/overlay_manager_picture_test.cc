// The manager made by the library's factory, running real image and drawing-surface overlays:
// listed by record or through IOverlayManager, or in their fixed slots, each draws exactly
// what a lone overlay configured the same way draws; the list order decides which lies on
// top; their surface information reaches the surface list; they leave the list as the
// manager's rules say.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "kelvo/kelvo.h"
#include "support/picture_files.h"
#include "support/random_bytes.h"
#include "support/recording_surface_device.h"
#include "support/temp_folder.h"
#include "support/test_clock.h"
#include "support/test_drawing_context.h"

namespace kelvo {
namespace {

using kelvo_test::TestDrawingContext;
using WideString = std::basic_string<KelvoWideChar>;

constexpr int kWidth = 64;
constexpr int kHeight = 32;
constexpr int kStride = 2 * kWidth + 8;
constexpr std::uint32_t kMagenta = 0x00FF00FF;

using Frame = std::vector<std::uint8_t>;

Frame RandomFrame(unsigned seed) {
  std::mt19937 random(seed);
  return testing::RandomBytes(random, static_cast<std::size_t>(kStride) * kHeight);
}

std::unique_ptr<CKelvoBaseVideoProcessor> Create(std::int32_t code) {
  return std::unique_ptr<CKelvoBaseVideoProcessor>(CreateVideoProcessor(&code));
}

void RunOver(CKelvoBaseVideoProcessor& processor, Frame& frame) {
  processor.Process(frame.data(), frame.data(), kStride, kStride);
}

// Where an image lies and how much of the video shows through it.
struct Placement {
  std::int32_t x;
  std::int32_t y;
  std::int32_t transparency;
};

// The ways a host puts an image into a manager.
enum class Way { kRecord, kLongRecord, kInterface, kStyledRecord, kSlot };

const char* Name(Way way) {
  switch (way) {
    case Way::kRecord:
      return "record";
    case Way::kLongRecord:
      return "record with the long type code";
    case Way::kInterface:
      return "AddOverlay and SetOverlayStyle";
    case Way::kStyledRecord:
      return "styled record";
    default:
      return "fixed slot";
  }
}

class ManagerWithPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path file = folder_.Write(
        "pattern.png", kelvo_test::WritePng(kelvo_test::PatternPicture(12, 8, true), true));
    path_ = kelvo_test::WideName(file);
    image_.path = path_.c_str();
    drawing_.FillRect(0, 0, 16, 8, 0x00336699);
    drawing_.FillRect(4, 2, 12, 6, kMagenta);
    drawing_.FillRect(0, 0, 4, 3, 0x00FFFFFF);
    manager_ = Create(TYPE_MANAGER);
    ASSERT_NE(manager_, nullptr);
    manager_->SetFrameSize(kWidth, kHeight);
    ASSERT_EQ(manager_->GetParam(PARAM_MANAGER, &overlays_), 0);
  }

  static ImageStyle Style(Placement at, std::uint32_t version = 0, KelvoRect crop = {},
                          std::int32_t width = 0, std::int32_t height = 0) {
    ImageStyle style{};
    style.version = version;
    style.layout = OverlayLayout{1, 0, 0, at.transparency, at.x, at.y, ANCHOR_LEFT};
    style.cropLeft = crop.left;
    style.cropTop = crop.top;
    style.cropRight = crop.right;
    style.cropBottom = crop.bottom;
    style.width = width;
    style.height = height;
    return style;
  }
  OverlayRecord ImageRecord(std::int32_t id, std::uint32_t priority, Placement at,
                            std::int32_t duration = DURATION_ENDLESS) {
    OverlayRecord record{};
    record.type = TYPE_IMAGE;
    record.content = &image_;
    record.duration = duration;
    record.id = id;
    record.priority = priority;
    record.layout = OverlayLayout{1, 0, 0, at.transparency, at.x, at.y, ANCHOR_LEFT};
    return record;
  }
  DrawingContent Drawing(std::int32_t x, std::int32_t y, std::int32_t key_transparency = 100,
                         std::int32_t replace = 1) {
    return DrawingContent{replace, 0, drawing_.context(), 16, 8, kMagenta, key_transparency, x,
                          y,       0};
  }

  // Puts the image with id into the manager at priority (the interface and the slot ignore
  // it) and places it.
  std::int32_t AddImage(Way way, std::int32_t id, std::uint32_t priority, Placement at) {
    switch (way) {
      case Way::kRecord:
      case Way::kLongRecord: {
        OverlayRecord record = ImageRecord(id, priority, at);
        record.type = way == Way::kRecord ? TYPE_IMAGE : TYPE_IMAGE_LONG;
        return manager_->SetParam(PARAM_CONTENT, &record);
      }
      case Way::kInterface: {
        const std::int32_t added = overlays_->AddOverlay(id, TYPE_IMAGE, &image_, -1);
        if (added != 0) {
          return added;
        }
        ImageStyle style = Style(at);
        return overlays_->SetOverlayStyle(id, TYPE_IMAGE, &style);
      }
      case Way::kStyledRecord: {
        // Version 3 lets a new image take its style before it has a picture.
        ImageStyle style = Style(at, IMAGE_STYLE_VERSION_CROP);
        OverlayRecord record = ImageRecord(id, priority, at);
        record.styled = OverlayStyleLink{0, &style};
        return manager_->SetParam(PARAM_STYLED_OVERLAY, &record);
      }
      default: {
        FixedOverlayRecord fixed{0, TYPE_IMAGE_LONG, &image_, DURATION_ENDLESS, nullptr};
        const std::int32_t set = manager_->SetParam(PARAM_FIXED_OVERLAY, &fixed);
        ImageStyle style = Style(at);
        FixedOverlayRecord styled{0, TYPE_IMAGE_LONG, nullptr, 0, &style};
        return set != 0 ? set : manager_->SetParam(PARAM_FIXED_OVERLAY, &styled);
      }
    }
  }

  // A lone image with the same picture and placement, shown for good.
  std::unique_ptr<CKelvoBaseVideoProcessor> LoneImage(Placement at) {
    auto image = Create(TYPE_IMAGE);
    image->SetFrameSize(kWidth, kHeight);
    EXPECT_EQ(image->SetParam(PARAM_CONTENT, &image_), 0);
    OverlayLayout layout{1, 0, 0, at.transparency, at.x, at.y, ANCHOR_LEFT};
    EXPECT_EQ(image->SetParam(PARAM_LAYOUT, &layout), 0);
    std::int32_t endless = DURATION_ENDLESS;
    image->SetParam(PARAM_DURATION, &endless);
    return image;
  }
  std::unique_ptr<CKelvoBaseVideoProcessor> LoneDrawing(DrawingContent content) {
    auto drawing = Create(TYPE_DC);
    drawing->SetFrameSize(kWidth, kHeight);
    EXPECT_EQ(drawing->SetParam(PARAM_CONTENT, &content), 0);
    return drawing;
  }

  bool Listed(std::int32_t id) {
    std::uint32_t priority = 0;
    return overlays_->GetOverlayPriority(id, &priority) == 0;
  }
  // The frame after the manager ran over RandomFrame(seed).
  Frame Managed(unsigned seed) {
    Frame frame = RandomFrame(seed);
    EXPECT_EQ(manager_->Process(frame.data(), frame.data(), kStride, kStride), 0);
    return frame;
  }
  // RandomFrame(seed) after the lone overlays ran over it in this order.
  static Frame Expected(unsigned seed, std::initializer_list<CKelvoBaseVideoProcessor*> lone) {
    Frame frame = RandomFrame(seed);
    for (CKelvoBaseVideoProcessor* processor : lone) {
      RunOver(*processor, frame);
    }
    return frame;
  }
  SurfaceList Surfaces() {
    SurfaceList list{nullptr, -1};
    EXPECT_EQ(manager_->GetParam(PARAM_BOUNDS, &list), 0);
    return list;
  }

  testing::TestClock clock_{5000000};
  kelvo_test::TempFolder folder_;
  WideString path_;
  ImageContent image_{};
  TestDrawingContext drawing_{16, 8};
  // Declared before the manager, so that it outlives the surfaces the overlays hold.
  kelvo_test::RecordingSurfaceDevice device_;
  std::unique_ptr<CKelvoBaseVideoProcessor> manager_;
  IOverlayManager* overlays_ = nullptr;
};

TEST_F(ManagerWithPictures, AnImageDrawsAsTheLoneImageWhicheverWayItWasAdded) {
  const Placement at{10, 5, 30};
  for (const Way way :
       {Way::kRecord, Way::kLongRecord, Way::kInterface, Way::kStyledRecord, Way::kSlot}) {
    SetUp();
    ASSERT_EQ(AddImage(way, 1, 0, at), 0) << Name(way);
    EXPECT_EQ(Listed(1), way != Way::kSlot) << Name(way);
    auto lone = LoneImage(at);
    const Frame expected = Expected(1, {lone.get()});
    ASSERT_NE(expected, RandomFrame(1));
    EXPECT_EQ(Managed(1), expected) << Name(way);
  }
}

TEST_F(ManagerWithPictures, ADrawingDrawsAsTheLoneDrawingInTheListAndInItsSlot) {
  DrawingContent content = Drawing(6, 3, 50);
  auto lone = LoneDrawing(content);
  const Frame expected = Expected(2, {lone.get()});
  ASSERT_NE(expected, RandomFrame(2));

  ASSERT_EQ(overlays_->AddOverlay(1, TYPE_DC, &content, DURATION_ENDLESS), 0);
  EXPECT_EQ(Managed(2), expected);
  EXPECT_TRUE(Listed(1));  // the drawing reads -1: it stays

  SetUp();
  FixedOverlayRecord fixed{0, TYPE_DC_LONG, &content, DURATION_ENDLESS, nullptr};
  ASSERT_EQ(manager_->SetParam(PARAM_FIXED_OVERLAY, &fixed), 0);
  EXPECT_EQ(Managed(2), expected);
  FixedOverlayRecord reading{0, TYPE_DC_LONG, nullptr, 12345, nullptr};
  ASSERT_EQ(manager_->GetParam(PARAM_FIXED_OVERLAY, &reading), 0);
  EXPECT_EQ(reading.duration, DURATION_ENDLESS);
}

// The drawing-surface overlay takes neither a layout nor a style, so the manager's record
// operations and SetOverlayStyle cannot make one: its refusal comes back and nothing is listed.
TEST_F(ManagerWithPictures, RecordsAndStylesCannotMakeADrawing) {
  DrawingContent content = Drawing(0, 0);
  OverlayRecord record{};
  record.type = TYPE_DC;
  record.content = &content;
  record.duration = DURATION_ENDLESS;
  record.id = 1;
  record.layout = OverlayLayout{1, 0, 0, 0, 0, 0, ANCHOR_LEFT};
  EXPECT_EQ(manager_->SetParam(PARAM_CONTENT, &record), RESULT_NOT_HANDLED);
  EXPECT_FALSE(Listed(1));
  std::int32_t style[24] = {0, 1};
  record.styled = OverlayStyleLink{0, style};
  EXPECT_EQ(manager_->SetParam(PARAM_STYLED_OVERLAY, &record), RESULT_NOT_HANDLED);
  EXPECT_FALSE(Listed(1));
  EXPECT_EQ(overlays_->SetOverlayStyle(1, TYPE_DC, style), RESULT_NOT_HANDLED);
  EXPECT_FALSE(Listed(1));

  // Listed through AddOverlay, it answers the style calls with 1 and stays as it was.
  ASSERT_EQ(overlays_->AddOverlay(1, TYPE_DC, &content, DURATION_ENDLESS), 0);
  EXPECT_EQ(overlays_->SetOverlayStyle(1, TYPE_DC, style), RESULT_NOT_HANDLED);
  EXPECT_EQ(overlays_->GetOverlayStyle(1, style), RESULT_NOT_HANDLED);
  auto lone = LoneDrawing(content);
  EXPECT_EQ(Managed(3), Expected(3, {lone.get()}));
}

// The list runs from the highest priority down, so the lower priority lies on top; the fixed
// image and drawing slots follow the whole list, the image slot first.
TEST_F(ManagerWithPictures, PriorityDecidesWhichPictureLiesOnTop) {
  const Placement at{8, 4, 0};
  DrawingContent content = Drawing(12, 6, 0);  // opaque, key colour included
  auto image = LoneImage(at);
  auto drawing = LoneDrawing(content);
  const Frame image_on_top = Expected(4, {drawing.get(), image.get()});
  const Frame drawing_on_top = Expected(4, {image.get(), drawing.get()});
  ASSERT_NE(image_on_top, drawing_on_top);  // they overlap

  ASSERT_EQ(AddImage(Way::kRecord, 1, 5, at), 0);
  ASSERT_EQ(overlays_->AddOverlay(2, TYPE_DC, &content, DURATION_ENDLESS), 0);  // priority 0
  EXPECT_EQ(Managed(4), drawing_on_top);
  ASSERT_EQ(overlays_->SetOverlayPriority(2, TYPE_DC, 9), 0);
  EXPECT_EQ(Managed(4), image_on_top);
  ASSERT_EQ(overlays_->SetOverlayPriority(1, TYPE_IMAGE, 10), 0);
  EXPECT_EQ(Managed(4), drawing_on_top);

  // The same pair in the slots: the image slot goes first whatever the list holds.
  SetUp();
  FixedOverlayRecord drawing_slot{0, TYPE_DC_LONG, &content, DURATION_ENDLESS, nullptr};
  ASSERT_EQ(manager_->SetParam(PARAM_FIXED_OVERLAY, &drawing_slot), 0);
  ASSERT_EQ(AddImage(Way::kSlot, 0, 0, at), 0);
  EXPECT_EQ(Managed(4), drawing_on_top);
  // A listed drawing lies under the image slot.
  ASSERT_EQ(overlays_->AddOverlay(3, TYPE_DC, &content, DURATION_ENDLESS), 0);
  EXPECT_EQ(Managed(4), Expected(4, {drawing.get(), image.get(), drawing.get()}));
}

// A byte-wise comparison of two SurfaceInfo copies, but for the surface and the lock, which
// belong to each overlay.
bool SameRectangles(const SurfaceInfo& a, const SurfaceInfo& b) {
  return a.format == b.format && a.alpha == b.alpha &&
         std::memcmp(&a.source, &b.source, sizeof a.source) == 0 &&
         std::memcmp(&a.target, &b.target, sizeof a.target) == 0;
}

TEST_F(ManagerWithPictures, VisiblePicturesReportTheirSurfaces) {
  DeviceRecord record = device_.record(2);
  ASSERT_EQ(manager_->SetParam(PARAM_DEVICE, &record), 0);
  const Placement at{20, 10, 40};
  ASSERT_EQ(AddImage(Way::kRecord, 1, 7, at), 0);     // made with the manager's devices
  ASSERT_EQ(AddImage(Way::kInterface, 2, 0, at), 0);  // the interface passes no devices
  DrawingContent content = Drawing(2, 2);
  ASSERT_EQ(overlays_->AddOverlay(3, TYPE_DC, &content, DURATION_ENDLESS), 0);
  ASSERT_EQ(AddImage(Way::kSlot, 0, 0, at), 0);  // slots are not reported
  ASSERT_EQ(device_.surfaces().size(), 1u);

  auto lone = LoneImage(at);
  BoundsRecord bounds{};
  ASSERT_EQ(lone->GetParam(PARAM_BOUNDS, &bounds), 0);
  ASSERT_EQ(bounds.visible, 1);

  SurfaceList list = Surfaces();
  ASSERT_EQ(list.count, 3);
  ASSERT_NE(list.surfaces, nullptr);
  // In list order: id 1 (priority 7), then 2 and 3 (priority 0, in order of insertion).
  const kelvo_test::RecordedSurface* surface = device_.Find(list.surfaces[0].surface);
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->width, 12u);
  EXPECT_EQ(surface->height, 8u);
  EXPECT_EQ(surface->pool, 2);
  EXPECT_TRUE(SameRectangles(list.surfaces[0], *bounds.surfaceInfo));
  EXPECT_EQ(list.surfaces[1].surface, nullptr);
  EXPECT_TRUE(SameRectangles(list.surfaces[1], *bounds.surfaceInfo));
  EXPECT_EQ(list.surfaces[2].surface, nullptr);  // the drawing without devices
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(list.surfaces[i].lock, nullptr) << i;
    EXPECT_NE(list.surfaces[i].lock, list.surfaces[(i + 1) % 3].lock) << i;
  }

  // An image at transparency 100 is not drawn and so not reported; it stays listed.
  OverlayRecord clear = ImageRecord(1, 7, Placement{20, 10, 100});
  ASSERT_EQ(manager_->SetParam(PARAM_CONTENT, &clear), 0);
  list = Surfaces();
  ASSERT_EQ(list.count, 2);
  EXPECT_EQ(list.surfaces[0].surface, nullptr);
  EXPECT_TRUE(Listed(1));

  // A cleared drawing reads 0: not reported, and gone after the collection.
  DrawingContent cleared{1, 0, nullptr, 0, 0, 0, 0, 0, 0, 0};
  ASSERT_EQ(overlays_->AddOverlay(3, TYPE_DC, &cleared, DURATION_ENDLESS), 0);
  EXPECT_TRUE(Listed(3));
  EXPECT_EQ(Surfaces().count, 1);
  EXPECT_FALSE(Listed(3));
}

// Removal: a record with show 0 at once; an image whose time ran out, or whose file can no
// longer be read, and a cleared drawing in the next frame walk; a drawing that a new frame size
// emptied stays listed, since it still reads -1.
TEST_F(ManagerWithPictures, PicturesLeaveTheListAsTheirDisplayTimeSays) {
  const Placement at{4, 4, 0};
  auto lone = LoneImage(at);
  const Frame drawn = Expected(5, {lone.get()});

  OverlayRecord record = ImageRecord(1, 0, at, 2);  // until second 5002
  ASSERT_EQ(manager_->SetParam(PARAM_CONTENT, &record), 0);
  clock_.Set(5001900);
  EXPECT_EQ(Managed(5), drawn);
  EXPECT_TRUE(Listed(1));
  clock_.Set(5002000);
  EXPECT_EQ(Managed(5), RandomFrame(5));
  EXPECT_FALSE(Listed(1));

  ASSERT_EQ(manager_->SetParam(PARAM_CONTENT, &record), 0);  // until 5004
  record.layout.show = 0;
  ASSERT_EQ(manager_->SetParam(PARAM_CONTENT, &record), 0);
  EXPECT_FALSE(Listed(1));
  EXPECT_EQ(manager_->SetParam(PARAM_CONTENT, &record), RESULT_E_FAIL);  // not there

  DrawingContent content = Drawing(0, 0);
  ASSERT_EQ(overlays_->AddOverlay(2, TYPE_DC, &content, DURATION_ENDLESS), 0);
  DrawingContent cleared{1, 0, nullptr, 0, 0, 0, 0, 0, 0, 0};
  ASSERT_EQ(overlays_->AddOverlay(2, TYPE_DC, &cleared, DURATION_ENDLESS), 0);
  EXPECT_TRUE(Listed(2));
  EXPECT_EQ(Managed(6), RandomFrame(6));
  EXPECT_FALSE(Listed(2));

  ASSERT_EQ(overlays_->AddOverlay(2, TYPE_DC, &content, DURATION_ENDLESS), 0);
  ASSERT_EQ(AddImage(Way::kRecord, 1, 0, at), 0);
  std::filesystem::remove(std::filesystem::path(folder_.path()) / "pattern.png");
  manager_->SetFrameSize(kWidth, kHeight - 2);  // the image reads its file again and fails
  Frame frame = RandomFrame(7);
  const Frame before = frame;
  manager_->Process(frame.data(), frame.data(), kStride, kStride);
  EXPECT_EQ(frame, before);
  EXPECT_FALSE(Listed(1));
  EXPECT_TRUE(Listed(2));
}

TEST_F(ManagerWithPictures, StylesPassThroughTheManager) {
  const KelvoRect crop{2, 1, 9, 6};  // 8 x 6 of the 12 x 8 picture
  ImageStyle style = Style(Placement{6, 2, 20}, IMAGE_STYLE_VERSION_CROP, crop, 16, 12);
  auto lone = Create(TYPE_IMAGE);
  lone->SetFrameSize(kWidth, kHeight);
  ASSERT_EQ(lone->SetParam(PARAM_CONTENT, &image_), 0);
  ImageStyle lone_style = style;
  ASSERT_EQ(lone->SetParam(PARAM_STYLE, &lone_style), 0);
  std::int32_t endless = DURATION_ENDLESS;
  lone->SetParam(PARAM_DURATION, &endless);
  const Frame expected = Expected(8, {lone.get()});

  // On a listed image.
  ASSERT_EQ(AddImage(Way::kRecord, 1, 0, Placement{0, 0, 0}), 0);
  ASSERT_EQ(overlays_->SetOverlayStyle(1, TYPE_IMAGE, &style), 0);
  EXPECT_EQ(Managed(8), expected);
  ImageStyle read{};
  read.version = IMAGE_STYLE_VERSION_CROP;
  ASSERT_EQ(overlays_->GetOverlayStyle(1, &read), 0);
  EXPECT_EQ(read.layout.x, 6);
  EXPECT_EQ(read.layout.y, 2);
  EXPECT_EQ(read.layout.transparency, 20);
  EXPECT_EQ(read.cropLeft, crop.left);
  EXPECT_EQ(read.cropTop, crop.top);
  EXPECT_EQ(read.cropRight, crop.right);
  EXPECT_EQ(read.cropBottom, crop.bottom);
  EXPECT_EQ(read.width, 16);
  EXPECT_EQ(read.height, 12);
  EXPECT_EQ(overlays_->GetOverlayStyle(2, &read), RESULT_BAD_ARGUMENT);

  // On a new id: an endless image without a picture, which draws nothing until its content
  // comes, and then draws with the style it kept.
  SetUp();
  ASSERT_EQ(overlays_->SetOverlayStyle(4, TYPE_IMAGE, &style), 0);
  EXPECT_TRUE(Listed(4));
  EXPECT_EQ(Managed(8), RandomFrame(8));
  EXPECT_TRUE(Listed(4));
  ASSERT_EQ(overlays_->AddOverlay(4, TYPE_IMAGE, &image_, DURATION_ENDLESS), 0);
  EXPECT_EQ(Managed(8), expected);

  // In the image slot, read back through the slot record.
  SetUp();
  ASSERT_EQ(AddImage(Way::kSlot, 0, 0, Placement{0, 0, 0}), 0);
  FixedOverlayRecord styled{0, TYPE_IMAGE_LONG, nullptr, 0, &style};
  ASSERT_EQ(manager_->SetParam(PARAM_FIXED_OVERLAY, &styled), 0);
  EXPECT_EQ(Managed(8), expected);
  ImageStyle slot_read{};
  slot_read.version = IMAGE_STYLE_VERSION_CROP;
  FixedOverlayRecord reading{0, TYPE_IMAGE_LONG, nullptr, 0, &slot_read};
  ASSERT_EQ(manager_->GetParam(PARAM_FIXED_OVERLAY, &reading), 0);
  EXPECT_EQ(reading.duration, DURATION_ENDLESS);
  EXPECT_EQ(slot_read.width, 16);
  EXPECT_EQ(slot_read.layout.x, 6);

  // A styled record whose style shows 0 removes the listed image.
  ASSERT_EQ(AddImage(Way::kStyledRecord, 5, 0, Placement{0, 0, 0}), 0);
  ImageStyle hide = style;
  hide.layout.show = 0;
  OverlayRecord record = ImageRecord(5, 0, Placement{0, 0, 0});
  record.styled = OverlayStyleLink{0, &hide};
  ASSERT_EQ(manager_->SetParam(PARAM_STYLED_OVERLAY, &record), 0);
  EXPECT_FALSE(Listed(5));
}

}  // namespace
}  // namespace kelvo
