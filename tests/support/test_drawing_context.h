// A drawing context of the kind hosts hand to the drawing-surface overlay, holding a drawing
// that tests set pixel by pixel: on Linux a cairo context on an RGB24 image surface, on
// Windows a memory device context with a 32-bit DIB section selected into it.
#ifndef KELVO_TESTS_SUPPORT_TEST_DRAWING_CONTEXT_H_
#define KELVO_TESTS_SUPPORT_TEST_DRAWING_CONTEXT_H_

#include <cstdint>
#include <memory>

#include "kelvo/drawing_context.h"

namespace kelvo_test {

class TestDrawingContext {
 public:
  // A width x height drawing, all black.
  TestDrawingContext(int width, int height);
  ~TestDrawingContext();
  TestDrawingContext(const TestDrawingContext&) = delete;
  TestDrawingContext& operator=(const TestDrawingContext&) = delete;

  // Sets pixel (x, y), y counted from the top, to a COLORREF (0x00BBGGRR).
  void Set(int x, int y, std::uint32_t colour);
  // Sets the pixels of columns [left, right) and rows [top, bottom).
  void FillRect(int left, int top, int right, int bottom, std::uint32_t colour);
  [[nodiscard]] KelvoDrawingContext context() const;

  struct State;

 private:
  std::unique_ptr<State> state_;
  int width_;
  int height_;
};

}  // namespace kelvo_test

#endif  // KELVO_TESTS_SUPPORT_TEST_DRAWING_CONTEXT_H_
