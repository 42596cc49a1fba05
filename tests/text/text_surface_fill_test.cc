/*
 * Renders short lines through a raster whose canvases come from a fake factory, and checks the
 * video surface the raster fills from the resulting mask. A recording device stands behind the
 * raster, so the tests can read back pixels, lock counts and the number of surfaces still alive.
 * Factory, options and device must all be in place before a rendering for it to yield a surface.
 * Trouble with the surface must not become a rendering error, while a drawing error must leave the
 * old surface held.
 */
#include <gtest/gtest.h>

#include "support/fake_text_canvas.h"
#include "support/recording_surface_device.h"
#include "support/wide_text.h"
#include "text/text_raster.h"

namespace kelvo::text {
namespace {

class TextSurfaceFillTest : public ::testing::Test {
 protected:
  TextSurfaceFillTest() : raster_(RasterOptions{true, true}) {
    raster_.SetCanvasFactory(&factory_);
    raster_.settings.frame_width = 640;
    raster_.settings.frame_height = 480;
    raster_.settings.text_color = 0x3399FF;  // R FF, G 99, B 33
    raster_.settings.background_color = 0x102030;
    // The 3 must come back unchanged as the pool of the created surface.
    raster_.SetSurfaceDevice(device_.hd_device(), 3);
  }

  // Takes rows from the top, while the mask stores its bottom row first: row 0 of a 32-row mask
  // starts at 31 * stride. The leftmost pixel of a byte is its highest bit, so column 10 is byte 1
  // shifted right by 5.
  bool MaskPixel(std::int32_t row, std::int32_t column) const {
    const TextMask mask = raster_.mask();
    const std::uint8_t byte = mask.bits[(mask.height - 1 - row) * mask.stride + column / 8];
    return ((byte >> (7 - column % 8)) & 1) != 0;
  }

  // The raster is declared last so that it is destroyed first, while the device that must take
  // back its surface still exists.
  testing::FakeTextCanvasFactory factory_;
  kelvo_test::RecordingSurfaceDevice device_;
  TextRaster raster_;
};

TEST_F(TextSurfaceFillTest, CopiesTheWholeMaskWithTheAlphaOfTheTransparency) {
  struct Case {
    std::uint32_t transparency = 0;
    std::uint32_t box_alpha = 0;
  };
  // The alpha is 255 * (100 - transparency) / 100 rounded down, so 50 gives 127, not 128.
  for (const Case& c : {Case{0, 255}, Case{50, 127}, Case{100, 0}}) {
    raster_.settings.transparency = c.transparency;
    ASSERT_EQ(RenderStatus::kOk, raster_.RenderTextMask(NarrowLine("12:34")));
    const kelvo_test::RecordedSurface* surface = device_.Find(raster_.surface());
    ASSERT_NE(nullptr, surface);
    const TextMask mask = raster_.mask();
    EXPECT_EQ(static_cast<std::uint32_t>(mask.width), surface->width);
    EXPECT_EQ(static_cast<std::uint32_t>(mask.height), surface->height);
    EXPECT_EQ(SURFACE_FORMAT_A8R8G8B8, surface->format);
    EXPECT_EQ(3, surface->pool);
    EXPECT_EQ(SURFACE_TYPE_VIDEO_INPUT, surface->type);
    EXPECT_EQ(SURFACE_LOCK_NOSYSLOCK, surface->last_lock_flags);
    EXPECT_EQ(surface->locks, surface->unlocks);
    std::int32_t glyphs = 0;
    for (std::int32_t row = 0; row < mask.height; ++row) {
      for (std::int32_t column = 0; column < mask.width; ++column) {
        const bool glyph = MaskPixel(row, column);
        glyphs += glyph ? 1 : 0;
        // Red moves from the lowest byte of the setting to bits 16 to 23 here: 0x102030 becomes
        // 0x302010. Transparency affects the box alone; glyph pixels stay opaque even at 100.
        const std::uint32_t expected = glyph ? 0xFFFF9933u : (c.box_alpha << 24) | 0x302010u;
        ASSERT_EQ(expected, surface->Pixel(static_cast<std::uint32_t>(column),
                                           static_cast<std::uint32_t>(row)))
            << row << " " << column;
      }
    }
    // A blank mask would pass the pixel comparison, so some glyph pixels are required.
    EXPECT_GT(glyphs, 0);
  }
  // A new surface at every rendering; only the newest is held.
  EXPECT_EQ(3u, device_.surfaces().size());
  EXPECT_EQ(1, device_.live_surfaces());
}

TEST_F(TextSurfaceFillTest, WithoutASurfaceNothingIsHeldAndTheRenderingStillSucceeds) {
  ASSERT_EQ(RenderStatus::kOk, raster_.RenderTextMask(NarrowLine("1")));
  ASSERT_NE(nullptr, raster_.surface());
  device_.fail_lock = true;
  EXPECT_EQ(RenderStatus::kOk, raster_.RenderTextMask(NarrowLine("2")));
  EXPECT_EQ(nullptr, raster_.surface());
  EXPECT_EQ(0, device_.live_surfaces());
  device_.fail_lock = false;
  device_.row_padding = -4;  // rows shorter than the mask's
  EXPECT_EQ(RenderStatus::kOk, raster_.RenderTextMask(NarrowLine("2")));
  EXPECT_EQ(nullptr, raster_.surface());
  EXPECT_EQ(0, device_.live_surfaces());
  // Rows are long enough again, which leaves the failed creation as the one cause of the missing
  // surface.
  device_.row_padding = 12;
  device_.fail_create = true;
  EXPECT_EQ(RenderStatus::kOk, raster_.RenderTextMask(NarrowLine("3")));
  EXPECT_EQ(nullptr, raster_.surface());
  EXPECT_EQ(0, device_.live_surfaces());
  // A failed rendering keeps the surface of the last good one.
  device_.fail_create = false;
  ASSERT_EQ(RenderStatus::kOk, raster_.RenderTextMask(NarrowLine("4")));
  KelvoSurface* held = raster_.surface();
  factory_.state.fail_draw = true;
  EXPECT_EQ(RenderStatus::kDrawFailed, raster_.RenderTextMask(NarrowLine("5")));
  EXPECT_EQ(held, raster_.surface());
}

TEST(TextSurfaceFill, OnlyOverlaysThatAskForSurfacesGetThem) {
  testing::FakeTextCanvasFactory factory;
  kelvo_test::RecordingSurfaceDevice device;
  {
    TextRaster raster;  // the text overlay's raster
    raster.SetCanvasFactory(&factory);
    raster.SetSurfaceDevice(device.hd_device(), 0);
    ASSERT_EQ(RenderStatus::kOk, raster.RenderTextMask(WideLine(KELVO_WIDE("a"))));
    EXPECT_EQ(nullptr, raster.surface());
    // Without the options the device is not even asked, although one was given.
    EXPECT_EQ(0, device.create_calls);
  }
  {
    TextRaster raster(RasterOptions{true, true});
    raster.SetCanvasFactory(&factory);
    ASSERT_EQ(RenderStatus::kOk, raster.RenderTextMask(WideLine(KELVO_WIDE("a"))));
    EXPECT_EQ(nullptr, raster.surface());  // no device given
    // A device given after a rendering takes effect at the next one.
    raster.SetSurfaceDevice(device.hd_device(), 0);
    ASSERT_EQ(RenderStatus::kOk, raster.RenderTextMask(WideLine(KELVO_WIDE("a"))));
    EXPECT_NE(nullptr, raster.surface());
  }
  // Destroying the raster released its surface.
  EXPECT_EQ(0, device.live_surfaces());
}

}  // namespace
}  // namespace kelvo::text
