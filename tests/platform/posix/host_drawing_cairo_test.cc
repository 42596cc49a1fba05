// Host drawings on Linux: the target of the host's cairo context, read at its origin.
#include <cairo.h>

#include <gtest/gtest.h>

#include <memory>

#include "platform/host_drawing.h"
#include "platform/posix/cairo_drawing_calls.h"
#include "platform/posix/cairo_handles.h"

namespace kelvo::platform {
namespace {

using Surface = CairoSurface;
using Context = CairoContext;

// A host's drawing: 40 x 30, magenta background, an opaque blue square at (4, 4) to (13, 13),
// and a red square at half opacity at (20, 10) to (29, 19).
struct HostDrawing {
  Surface target{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 30)};
  Context context{cairo_create(target.get())};
  HostDrawing() {
    cairo_t* cr = context.get();
    cairo_set_source_rgb(cr, 1, 0, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_rectangle(cr, 4, 4, 10, 10);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, 1, 0, 0, 0.5);
    cairo_rectangle(cr, 20, 10, 10, 10);
    cairo_fill(cr);
  }
  // Expected bytes B, G, R of the copy at (x, y).
  static std::array<int, 3> Expected(int x, int y) {
    if (x >= 40 || y >= 30) {
      return {0, 0, 0};  // beyond the host's surface
    }
    if (x >= 4 && x < 14 && y >= 4 && y < 14) {
      return {255, 0, 0};
    }
    if (x >= 20 && x < 30 && y >= 10 && y < 20) {
      return {0, 0, 128};  // red at half opacity over black
    }
    return {255, 0, 255};
  }
};

TEST(HostDrawingCairoTest, CopiesTheTargetAtItsOriginTopRowFirst) {
  HostDrawing drawing;
  for (const auto& [width, height] : {std::pair{40, 30}, std::pair{17, 9}, std::pair{45, 33}}) {
    SCOPED_TRACE(testing::Message() << width << "x" << height);
    DrawingPixels pixels;
    ASSERT_EQ(CopyHostDrawing(drawing.context.get(), width, height, &pixels), DrawingStatus::kOk);
    ASSERT_EQ(pixels.width, width);
    ASSERT_EQ(pixels.height, height);
    ASSERT_EQ(pixels.stride, width * 4);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const std::uint8_t* pixel = pixels.pixels.get() + y * pixels.stride + x * 4;
        const auto expected = HostDrawing::Expected(x, y);
        ASSERT_NEAR(pixel[0], expected[0], 1) << x << "," << y;
        ASSERT_NEAR(pixel[1], expected[1], 1) << x << "," << y;
        ASSERT_NEAR(pixel[2], expected[2], 1) << x << "," << y;
        ASSERT_EQ(pixel[3], 255);
      }
    }
    for (std::size_t i = 0; i < kDrawingSpareBytes; ++i) {
      EXPECT_EQ(pixels.pixels[static_cast<std::size_t>(pixels.stride) * height + i], 0);
    }
  }
}

TEST(HostDrawingCairoTest, EachFailureHasItsOwnStatusAndLeavesTheOutput) {
  HostDrawing drawing;
  Context broken(cairo_create(nullptr));  // a context in an error state
  struct Case {
    const char* what;
    cairo_t* context;
    std::int32_t width;
    std::int32_t height;
    DrawingStatus status;
  };
  const Case cases[] = {
      {"null", nullptr, 10, 10, DrawingStatus::kNoContext},
      {"zero width", drawing.context.get(), 0, 10, DrawingStatus::kBadSize},
      {"negative height", drawing.context.get(), 10, -1, DrawingStatus::kBadSize},
      {"too wide", drawing.context.get(), kMaxDrawingSide + 1, 1, DrawingStatus::kBadSize},
      {"too many pixels", drawing.context.get(), 20000, 20000, DrawingStatus::kBadSize},
      {"largest ints", drawing.context.get(), 0x7FFFFFFF, 0x7FFFFFFF, DrawingStatus::kBadSize},
      {"context in error", broken.get(), 10, 10, DrawingStatus::kNoMemoryDc},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DrawingPixels pixels;
    EXPECT_EQ(CopyHostDrawing(c.context, c.width, c.height, &pixels), c.status);
    EXPECT_EQ(pixels.pixels, nullptr);
    EXPECT_EQ(pixels.width, 0);
  }
}

// cairo gives a surface in an error state when it has no memory for the image.
cairo_surface_t* NoImage(cairo_format_t format, int /*width*/, int /*height*/) {
  return cairo_image_surface_create(format, -1, -1);
}

TEST(HostDrawingCairoTest, AnImageThatCannotBeMadeOrATargetThatCannotBeReadFails) {
  HostDrawing drawing;
  DrawingPixels pixels;
  EXPECT_EQ(CopyHostDrawingWith(CairoDrawingCalls{NoImage}, drawing.context.get(), 16, 8, &pixels),
            DrawingStatus::kNoBitmap);
  EXPECT_EQ(pixels.pixels, nullptr);
  // A target the host has finished can no longer be read, though its context is still sound.
  HostDrawing finished;
  cairo_surface_finish(finished.target.get());
  ASSERT_EQ(cairo_status(finished.context.get()), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(CopyHostDrawing(finished.context.get(), 16, 8, &pixels), DrawingStatus::kCopyFailed);
  EXPECT_EQ(pixels.pixels, nullptr);
  EXPECT_EQ(pixels.width, 0);
  // The same calls with cairo's own image make the copy.
  EXPECT_EQ(CopyHostDrawingWith(SystemCairoDrawingCalls(), drawing.context.get(), 16, 8, &pixels),
            DrawingStatus::kOk);
}

}  // namespace
}  // namespace kelvo::platform
