/*
 * Gives drawing tests a cairo image surface in memory. The constructor fills it with colour 0, Set
 * writes single pixels straight into that memory, and context() lends out the cairo_t, which the
 * destructor destroys.
 */
#include <cairo.h>

#include <cstring>

#include "support/test_drawing_context.h"

namespace kelvo_test {

struct TestDrawingContext::State {
  cairo_surface_t* surface = nullptr;
  cairo_t* context = nullptr;
};

TestDrawingContext::TestDrawingContext(int width, int height)
    : state_(std::make_unique<State>()), width_(width), height_(height) {
  state_->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  state_->context = cairo_create(state_->surface);
  FillRect(0, 0, width, height, 0);
}

TestDrawingContext::~TestDrawingContext() {
  cairo_destroy(state_->context);
  cairo_surface_destroy(state_->surface);
}

// The colour has red in its low byte, so red and blue trade places: 0x00332211 is stored as
// 0x00112233.
void TestDrawingContext::Set(int x, int y, std::uint32_t colour) {
  // Pending cairo drawing has to land before the memory is touched directly.
  cairo_surface_flush(state_->surface);
  unsigned char* row =
      cairo_image_surface_get_data(state_->surface) +
      static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(state_->surface);
  // RGB24 pixels are native 32-bit words 0x00RRGGBB.
  const std::uint32_t word = ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
  std::memcpy(row + 4 * x, &word, sizeof word);
  cairo_surface_mark_dirty(state_->surface);
}

KelvoDrawingContext TestDrawingContext::context() const { return state_->context; }

}  // namespace kelvo_test
