#include "picture/image_overlay.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kelvo/kelvo.h"
#include "support/picture_files.h"
#include "support/recording_surface_device.h"
#include "support/temp_folder.h"
#include "support/test_clock.h"

namespace kelvo {
namespace {

using kelvo_test::SolidPicture;
using kelvo_test::TestPicture;
using WideString = std::basic_string<platform::WideChar>;

constexpr int kFrameWidth = 64;
constexpr int kFrameHeight = 32;

// A frame of the usual size, every byte one value, with padding after each row.
struct Frame {
  explicit Frame(std::uint8_t value)
      : stride(2 * kFrameWidth + 6),
        bytes(static_cast<std::size_t>(stride) * kFrameHeight, value) {}
  std::uint8_t* Pixel(int x, int y) { return &bytes[y * stride + 2 * x]; }
  std::int32_t stride;
  std::vector<std::uint8_t> bytes;
};

class ImageOverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::int32_t code = TYPE_IMAGE;
    overlay_.reset(CreateVideoProcessor(&code));
    ASSERT_NE(overlay_, nullptr);
  }

  // Writes a PNG (with alpha) and returns its path.
  std::filesystem::path WritePicture(const std::string& name, const TestPicture& picture) {
    return folder_.Write(name, kelvo_test::WritePng(picture, true));
  }

  std::int32_t SetContent(const std::filesystem::path& path) {
    const WideString wide = kelvo_test::WideName(path);
    ImageContent content{wide.c_str()};
    return overlay_->SetParam(PARAM_CONTENT, &content);
  }
  std::int32_t SetDuration(std::int32_t seconds) {
    return overlay_->SetParam(PARAM_DURATION, &seconds);
  }
  std::int32_t ReadDuration() {
    std::int32_t seconds = 12345;
    EXPECT_EQ(overlay_->GetParam(PARAM_DURATION, &seconds), 0);
    return seconds;
  }
  std::int32_t SetLayout(std::int32_t transparency, std::int32_t x, std::int32_t y,
                         std::int32_t show = 1) {
    OverlayLayout layout{show, 0, 0, transparency, x, y, ANCHOR_CENTER};
    return overlay_->SetParam(PARAM_LAYOUT, &layout);
  }
  static ImageStyle Style(std::uint32_t version, std::int32_t x, std::int32_t y,
                          KelvoRect crop = {}, std::int32_t width = 0, std::int32_t height = 0) {
    ImageStyle style{};
    style.version = version;
    style.layout = OverlayLayout{1, 0, 0, 0, x, y, 0};
    style.cropLeft = crop.left;
    style.cropTop = crop.top;
    style.cropRight = crop.right;
    style.cropBottom = crop.bottom;
    style.width = width;
    style.height = height;
    return style;
  }
  std::int32_t SetStyle(ImageStyle style) { return overlay_->SetParam(PARAM_STYLE, &style); }
  ImageStyle ReadStyle(std::uint32_t version = 3) {
    ImageStyle style{};
    std::memset(&style, 0x5A, sizeof style);
    style.version = version;
    EXPECT_EQ(overlay_->GetParam(PARAM_STYLE, &style), 0);
    return style;
  }
  BoundsRecord ReadBounds() {
    BoundsRecord bounds{};
    EXPECT_EQ(overlay_->GetParam(PARAM_BOUNDS, &bounds), 0);
    return bounds;
  }
  void Process(Frame& frame) {
    EXPECT_EQ(overlay_->Process(frame.bytes.data(), frame.bytes.data(), frame.stride, frame.stride),
              0);
  }
  // Loads picture at (x, y) on the usual frame, shown for good.
  void Show(const TestPicture& picture, std::int32_t x = 0, std::int32_t y = 0,
            std::int32_t transparency = 0) {
    overlay_->SetFrameSize(kFrameWidth, kFrameHeight);
    ASSERT_EQ(SetContent(WritePicture("picture.png", picture)), 0);
    ASSERT_EQ(SetLayout(transparency, x, y), 0);
    ASSERT_EQ(SetDuration(-1), 0);
  }

  testing::TestClock clock_{5000000};
  kelvo_test::TempFolder folder_;
  // Declared before the overlay, so that it outlives the surfaces the overlay holds.
  kelvo_test::RecordingSurfaceDevice device_;
  std::unique_ptr<CKelvoBaseVideoProcessor> overlay_;
};

TEST_F(ImageOverlayTest, StartsHiddenAndAnswersOnlyItsCodes) {
  EXPECT_EQ(ReadDuration(), 0);
  EXPECT_EQ(overlay_->SetParam(PARAM_CONTENT, nullptr), E_POINTER);
  EXPECT_EQ(overlay_->GetParam(PARAM_LAYOUT, nullptr), E_POINTER);
  std::int32_t value = 0;
  EXPECT_EQ(overlay_->SetParam(PARAM_BOUNDS, &value), 1);
  EXPECT_EQ(overlay_->SetParam(PARAM_LOCK, &value), 1);
  EXPECT_EQ(overlay_->GetParam(PARAM_CONTENT, &value), 1);
  const BoundsRecord bounds = ReadBounds();
  EXPECT_EQ(bounds.visible, 0);
  ASSERT_NE(bounds.surfaceInfo, nullptr);
  EXPECT_EQ(bounds.surfaceInfo->surface, nullptr);
  EXPECT_EQ(bounds.surfaceInfo->format, 21);
  EXPECT_EQ(bounds.surfaceInfo->alpha, 1.0F);
  KelvoLockObject* lock = nullptr;
  EXPECT_EQ(overlay_->GetParam(PARAM_LOCK, &lock), 0);
  EXPECT_EQ(bounds.surfaceInfo->lock, lock);
  Frame frame(50);
  const std::vector<std::uint8_t> before = frame.bytes;
  Process(frame);
  EXPECT_EQ(frame.bytes, before);
}

struct BlendCase {
  const char* name;
  std::array<std::uint8_t, 4> bgra;
  std::int32_t transparency;
  std::array<std::uint8_t, 4> frame_after;  // Y0 U Y1 V over a frame of 16s
};

// Interior pixels of solid pictures blended over a frame of 16s: opaque red replaces it;
// white at transparency 50 gives 8 + 127 and 8 + 64; a clear pixel leaves the frame.
TEST_F(ImageOverlayTest, BlendsSolidPicturesWithAlphaAndTransparency) {
  const BlendCase cases[] = {
      {"opaque red", {0, 0, 255, 255}, 0, {76, 85, 76, 255}},
      {"white at 50", {255, 255, 255, 255}, 50, {135, 72, 135, 72}},
      {"clear", {40, 200, 90, 0}, 0, {16, 16, 16, 16}},
  };
  for (const BlendCase& c : cases) {
    Show(SolidPicture(12, 6, c.bgra[0], c.bgra[1], c.bgra[2], c.bgra[3]), 10, 4, c.transparency);
    Frame frame(16);
    Process(frame);
    for (int x = 14; x < 18; x += 2) {  // well inside the picture's 10..21 x 4..9
      const std::uint8_t* pair = frame.Pixel(x, 6);
      for (int b = 0; b < 4; ++b) {
        EXPECT_EQ(pair[b], c.frame_after[b]) << c.name << " byte " << b;
      }
    }
    EXPECT_EQ(*frame.Pixel(8, 6), 16) << c.name;   // left of the picture
    EXPECT_EQ(*frame.Pixel(14, 3), 16) << c.name;  // above it
    EXPECT_EQ(*frame.Pixel(22, 6), 16) << c.name;  // right of it
  }
}

// Whether a fully transparent pixel keeps its own colour through decoding and scaling. Wine's
// GDI+ turns it black; the Linux backend keeps it, as Windows does.
#if defined(_WIN32)
constexpr bool kTransparentColourKept = false;
#else
constexpr bool kTransparentColourKept = true;
#endif

// The chroma an opaque pixel shares with a fully transparent neighbour is the mean of both
// colours: of red and blue where the transparent pixel keeps its colour, else of red and black.
TEST_F(ImageOverlayTest, ClearPixelsKeepTheirColourInTheSharedChroma) {
  TestPicture picture = SolidPicture(16, 4, 0, 0, 255, 255);  // opaque red
  for (int y = 0; y < 4; ++y) {
    for (int x = 1; x < 16; x += 2) {
      std::uint8_t* p = &picture.bgra[(y * 16 + x) * 4];
      p[0] = 255;  // clear blue
      p[2] = 0;
      p[3] = 0;
    }
  }
  Show(picture, 0, 0);
  Frame frame(16);
  Process(frame);
  // U of red 85, of blue 255, of black 128; the red pixel is opaque, so the frame takes the
  // rounded mean.
  EXPECT_EQ(frame.Pixel(4, 1)[1], kTransparentColourKept ? (85 + 255 + 1) / 2 : (85 + 128 + 1) / 2);
  EXPECT_EQ(frame.Pixel(4, 1)[0], 76);
  EXPECT_EQ(frame.Pixel(4, 1)[2], 16);  // the clear pixel's luma leaves the frame
}

TEST_F(ImageOverlayTest, TransparencyHundredDrawsNothingAndIsNotVisible) {
  Show(SolidPicture(8, 4, 0, 0, 255, 255), 0, 0, 100);
  Frame frame(16);
  const std::vector<std::uint8_t> before = frame.bytes;
  Process(frame);
  EXPECT_EQ(frame.bytes, before);
  EXPECT_EQ(ReadBounds().visible, 0);
  ASSERT_EQ(SetLayout(-5, 0, 0), 0);  // a negative transparency is capped at 100 too
  EXPECT_EQ(ReadBounds().visible, 0);
  ASSERT_EQ(SetLayout(0, 0, 0), 0);
  EXPECT_EQ(ReadBounds().visible, 1);
}

TEST_F(ImageOverlayTest, OddWidthIsScaledToOneColumnLess) {
  Show(SolidPicture(21, 10, 0, 255, 0, 255), 0, 0);
  const BoundsRecord bounds = ReadBounds();
  EXPECT_EQ(bounds.visible, 1);
  EXPECT_EQ(bounds.surfaceInfo->source.right, 20);
  EXPECT_EQ(bounds.surfaceInfo->source.bottom, 10);
  EXPECT_EQ(bounds.surfaceInfo->target.right, 20);
}

TEST_F(ImageOverlayTest, PlacementCutAtTheLeftBlendsFromTheSameLayerColumn) {
  // Black in columns 0 to 51, white from 52 on: cut at x = -51 the frame starts with white.
  TestPicture picture = SolidPicture(60, 4, 0, 0, 0, 255);
  for (int y = 0; y < 4; ++y) {
    for (int x = 52; x < 60; ++x) {
      std::uint8_t* p = &picture.bgra[(y * 60 + x) * 4];
      p[0] = p[1] = p[2] = 255;
    }
  }
  Show(picture, -51, 2);
  const BoundsRecord bounds = ReadBounds();
  EXPECT_EQ(bounds.surfaceInfo->source.left, 52);
  EXPECT_EQ(bounds.surfaceInfo->source.right, 60);
  EXPECT_EQ(bounds.surfaceInfo->target.left, 0);
  EXPECT_EQ(bounds.surfaceInfo->target.right, 8);
  Frame frame(16);
  Process(frame);
  EXPECT_EQ(*frame.Pixel(4, 3), 255);
  EXPECT_EQ(*frame.Pixel(8, 3), 16);  // past the picture's last column
}

TEST_F(ImageOverlayTest, CropAndRequestedSizeFollowTheirRules) {
  overlay_->SetFrameSize(400, 200);
  ASSERT_EQ(SetContent(WritePicture("p.png", SolidPicture(200, 100, 9, 9, 9, 255))), 0);
  // Left 11 becomes 10; the source is 100 x 50 at (10, 10).
  ASSERT_EQ(SetStyle(Style(3, 0, 0, {11, 10, 110, 59})), 0);
  ImageStyle read = ReadStyle();
  EXPECT_EQ(read.cropLeft, 10);
  EXPECT_EQ(read.cropTop, 10);
  EXPECT_EQ(read.cropRight, 110);
  EXPECT_EQ(read.cropBottom, 59);
  EXPECT_EQ(ReadBounds().surfaceInfo->source.right, 100);
  EXPECT_EQ(ReadBounds().surfaceInfo->source.bottom, 50);
  // A right edge past the picture is clamped to its last column and read back so.
  ASSERT_EQ(SetStyle(Style(3, 0, 0, {0, 0, 500, 20})), 0);
  read = ReadStyle();
  EXPECT_EQ(read.cropRight, 199);
  EXPECT_EQ(ReadBounds().surfaceInfo->source.right, 200);
  EXPECT_EQ(ReadBounds().surfaceInfo->source.bottom, 21);
  // Width 0 with height 80: the requested size is not used.
  ASSERT_EQ(SetStyle(Style(3, 0, 0, {0, 0, 500, 20}, 0, 80)), 0);
  EXPECT_EQ(ReadBounds().surfaceInfo->source.bottom, 21);
  // Both given: scaled to 61 & ~1 = 60 by 30.
  ASSERT_EQ(SetStyle(Style(3, 0, 0, {}, 61, 30)), 0);
  EXPECT_EQ(ReadBounds().surfaceInfo->source.right, 60);
  EXPECT_EQ(ReadBounds().surfaceInfo->source.bottom, 30);
  read = ReadStyle();
  EXPECT_EQ(read.width, 61);
  EXPECT_EQ(read.height, 30);
  EXPECT_EQ(read.layout.anchor, ANCHOR_LEFT);
  EXPECT_EQ(read.layout.fontSize, 0x5A5A5A5A);  // not written
}

TEST_F(ImageOverlayTest, StyleVersionTwoIgnoresCropAndSizeAndReadsBackOnlyTheLayout) {
  Show(SolidPicture(40, 20, 9, 9, 9, 255));
  ImageStyle style = Style(2, 6, 4, {0, 0, 9, 9}, 10, 10);
  style.layout.transparency = 30;
  ASSERT_EQ(SetStyle(style), 0);
  const BoundsRecord bounds = ReadBounds();
  EXPECT_EQ(bounds.surfaceInfo->source.right, 40);
  EXPECT_EQ(bounds.surfaceInfo->target.left, 6);
  EXPECT_EQ(bounds.surfaceInfo->target.top, 4);
  const ImageStyle read = ReadStyle(2);
  EXPECT_EQ(read.layout.transparency, 30);
  EXPECT_EQ(read.layout.x, 6);
  EXPECT_EQ(read.cropLeft, 0x5A5A5A5A);  // version 2: the crop is not written
  EXPECT_EQ(read.width, 0x5A5A5A5A);
}

// A crop the file refuses is not kept: sending the same record again is refused again, and
// the picture read before stays the one that is drawn once shown again.
TEST_F(ImageOverlayTest, RefusedCropIsRefusedOnTheSecondTryToo) {
  Show(SolidPicture(40, 20, 0, 0, 255, 255));
  const ImageStyle outside = Style(3, 0, 0, {100, 0, 120, 10});
  EXPECT_EQ(SetStyle(outside), 1);
  EXPECT_EQ(ReadDuration(), 0);
  EXPECT_EQ(SetStyle(outside), 1);
  EXPECT_EQ(ReadDuration(), 0);
  const ImageStyle read = ReadStyle();
  EXPECT_EQ(read.cropLeft, 0);
  EXPECT_EQ(read.cropRight, 0);
  ASSERT_EQ(SetDuration(-1), 0);
  Frame frame(16);
  Process(frame);
  EXPECT_EQ(*frame.Pixel(20, 10), 76);
  EXPECT_EQ(ReadBounds().surfaceInfo->source.right, 40);
}

// Sizes no picture can have are refused before anything changes: the overlay keeps its
// picture, its place and its display time.
TEST_F(ImageOverlayTest, RequestedSizesThatCannotBeHeldAreRefusedWithoutChange) {
  Show(SolidPicture(40, 20, 0, 0, 255, 255));
  for (const auto& [width, height] : {std::pair{-2, 10}, std::pair{10, -2}, std::pair{32767, 32767},
                                      std::pair{2147483647, 4}, std::pair{40000, 2}}) {
    EXPECT_EQ(SetStyle(Style(3, 8, 8, {}, width, height)), 1) << width << "x" << height;
    EXPECT_EQ(ReadDuration(), -1);
    const BoundsRecord bounds = ReadBounds();
    EXPECT_EQ(bounds.surfaceInfo->target.left, 0);
    EXPECT_EQ(bounds.surfaceInfo->source.right, 40);
    EXPECT_EQ(ReadStyle().width, 0);
  }
}

TEST_F(ImageOverlayTest, PicturesOnePixelWideOrHighAreRefused) {
  overlay_->SetFrameSize(kFrameWidth, kFrameHeight);
  EXPECT_EQ(SetContent(WritePicture("wide.png", SolidPicture(1, 10, 0, 0, 0, 255))), 1);
  EXPECT_EQ(SetContent(WritePicture("high.png", SolidPicture(10, 1, 0, 0, 0, 255))), 1);
  EXPECT_EQ(ReadDuration(), 0);
}

TEST_F(ImageOverlayTest, NamesThatCannotBeReadHideTheOverlay) {
  Show(SolidPicture(8, 4, 0, 0, 255, 255));
  const platform::WideChar empty_name[1] = {0};
  ImageContent empty{empty_name};
  ImageContent none{nullptr};
  const WideString wide = kelvo_test::WideName(folder_.path() / "missing.png");
  ImageContent missing{wide.c_str()};
  for (ImageContent* content : {&empty, &none, &missing}) {
    ASSERT_EQ(SetDuration(-1), 0);
    EXPECT_EQ(overlay_->SetParam(PARAM_CONTENT, content), 1);
    EXPECT_EQ(ReadDuration(), 0);
  }
}

// A name longer than the path can hold is refused whole and leaves the overlay as it was.
TEST_F(ImageOverlayTest, OverlongNameIsRefusedWithoutChange) {
  Show(SolidPicture(8, 4, 0, 0, 255, 255));
  const WideString overlong(260, 'a');
  ImageContent content{overlong.c_str()};
  EXPECT_EQ(overlay_->SetParam(PARAM_CONTENT, &content), 1);
  EXPECT_EQ(ReadDuration(), -1);
  Frame frame(16);
  Process(frame);
  EXPECT_EQ(*frame.Pixel(2, 2), 76);
  // Re-reading the file on a new frame size still finds the picture named before.
  overlay_->SetFrameSize(kFrameWidth + 2, kFrameHeight);
  EXPECT_EQ(ReadDuration(), -1);
}

TEST_F(ImageOverlayTest, NewFrameSizeReadsTheFileAgain) {
  Show(SolidPicture(8, 4, 0, 0, 255, 255), 4, 2);
  overlay_->SetFrameSize(kFrameWidth, kFrameHeight);  // the same size: nothing happens
  EXPECT_EQ(ReadDuration(), -1);
  std::filesystem::remove(folder_.path() / "picture.png");
  overlay_->SetFrameSize(kFrameWidth, kFrameHeight);
  EXPECT_EQ(ReadDuration(), -1);
  overlay_->SetFrameSize(kFrameWidth * 2, kFrameHeight);
  EXPECT_EQ(ReadDuration(), 0);
  EXPECT_EQ(ReadBounds().visible, 0);
}

TEST_F(ImageOverlayTest, LayoutShowFlagAndDisplayTime) {
  Show(SolidPicture(8, 4, 0, 0, 255, 255));
  ASSERT_EQ(SetDuration(5), 0);
  EXPECT_EQ(ReadDuration(), 5);
  ASSERT_EQ(SetLayout(0, 0, 0, 0), 0);  // show 0 hides and clears the display time
  EXPECT_EQ(ReadDuration(), 0);
  // show 1 with unchanged values shows again, until the next expiry test.
  ASSERT_EQ(SetLayout(0, 0, 0, 1), 0);
  OverlayLayout layout{};
  ASSERT_EQ(overlay_->GetParam(PARAM_LAYOUT, &layout), 0);
  EXPECT_EQ(layout.show, 1);
  EXPECT_EQ(ReadBounds().visible, 0);  // the expiry test ran and hid it
  ASSERT_EQ(overlay_->GetParam(PARAM_LAYOUT, &layout), 0);
  EXPECT_EQ(layout.show, 0);
  ASSERT_EQ(SetDuration(2), 0);
  clock_.Advance(1999);
  EXPECT_EQ(ReadBounds().visible, 1);
  clock_.Advance(1);
  EXPECT_EQ(ReadBounds().visible, 0);
  EXPECT_EQ(ReadDuration(), 0);
}

TEST_F(ImageOverlayTest, SurfaceHoldsTheStraightPictureWithTheTransparencyOfTheLoad) {
  DeviceRecord record = device_.record(3);
  ASSERT_EQ(overlay_->SetParam(PARAM_DEVICE, &record), 0);
  EXPECT_EQ(device_.create_calls, 0);
  overlay_->SetFrameSize(kFrameWidth, kFrameHeight);
  ASSERT_EQ(SetLayout(40, 0, 0), 0);
  ASSERT_EQ(SetContent(WritePicture("p.png", SolidPicture(10, 4, 10, 20, 30, 255))), 0);
  ASSERT_EQ(device_.surfaces().size(), 1u);
  const kelvo_test::RecordedSurface& surface = *device_.surfaces()[0];
  EXPECT_EQ(surface.width, 10u);
  EXPECT_EQ(surface.height, 4u);
  EXPECT_EQ(surface.format, 21);
  EXPECT_EQ(surface.pool, 3);
  EXPECT_EQ(surface.type, 0);
  EXPECT_EQ(surface.last_lock_flags, 0x800u);
  EXPECT_EQ(surface.locks, surface.unlocks);
  EXPECT_EQ(surface.Pixel(4, 2), 0x991E140Au);  // A = 60 * 255 / 100 = 153
  EXPECT_NE(ReadBounds().surfaceInfo->surface, nullptr);
  // A new transparency converts the layer again but leaves the surface as it was.
  ASSERT_EQ(SetLayout(0, 0, 0), 0);
  EXPECT_EQ(surface.Pixel(4, 2), 0x991E140Au);
  EXPECT_EQ(device_.surfaces().size(), 1u);
  // A reload makes a new surface and releases the old one.
  overlay_->SetFrameSize(kFrameWidth + 2, kFrameHeight);
  ASSERT_EQ(device_.surfaces().size(), 2u);
  EXPECT_EQ(device_.live_surfaces(), 1);
  EXPECT_EQ(device_.surfaces()[1]->Pixel(4, 2), 0xFF1E140Au);
  overlay_.reset();
  EXPECT_EQ(device_.live_surfaces(), 0);
}

// A device whose rows are shorter than the picture's: nothing is copied, as when the lock
// fails, and the frame path works.
TEST_F(ImageOverlayTest, ASurfaceWithRowsShorterThanThePictureIsNotWritten) {
  device_.row_padding = -4;
  DeviceRecord record = device_.record();
  ASSERT_EQ(overlay_->SetParam(PARAM_DEVICE, &record), 0);
  Show(SolidPicture(8, 4, 0, 0, 255, 255));
  ASSERT_EQ(device_.surfaces().size(), 1u);
  const kelvo_test::RecordedSurface& surface = *device_.surfaces()[0];
  EXPECT_EQ(surface.locks, surface.unlocks);
  EXPECT_EQ(surface.pixels, std::vector<std::uint8_t>(surface.pixels.size(), 0xCD));
  Frame frame(16);
  Process(frame);
  EXPECT_EQ(*frame.Pixel(2, 2), 76);
}

TEST_F(ImageOverlayTest, FailedSurfaceLeavesTheFramePathWorking) {
  device_.fail_create = true;
  DeviceRecord record = device_.record();
  ASSERT_EQ(overlay_->SetParam(PARAM_DEVICE, &record), 0);
  Show(SolidPicture(8, 4, 0, 0, 255, 255));
  EXPECT_EQ(ReadBounds().surfaceInfo->surface, nullptr);
  Frame frame(16);
  Process(frame);
  EXPECT_EQ(*frame.Pixel(2, 2), 76);
}

}  // namespace
}  // namespace kelvo
