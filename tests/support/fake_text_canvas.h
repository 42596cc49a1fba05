// A text canvas for tests: fixed-width cells instead of a font, a real 1-bit bitmap, every
// call recorded, and each step able to fail on demand.
#ifndef KELVO_TESTS_SUPPORT_FAKE_TEXT_CANVAS_H_
#define KELVO_TESTS_SUPPORT_FAKE_TEXT_CANVAS_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/text_canvas.h"
#include "support/wide_text.h"

namespace kelvo::testing {

// What the canvases of one factory do and what they were asked.
struct FakeCanvasState {
  // Failures on demand.
  bool fail_context = false;
  bool fail_measure = false;
  bool fail_bitmap = false;
  bool fail_draw = false;
  bool fail_read = false;
  // Each character measures char_width x cell_height. Drawn, a character other than a space
  // sets a block of its cell: columns 1 to char_width - 2, rows 1 to cell_height - 2.
  std::int32_t char_width = 7;
  std::int32_t cell_height = 16;

  // Records.
  int contexts_made = 0;
  int contexts_alive = 0;
  int bitmaps_made = 0;
  int bitmaps_released = 0;
  std::vector<KelvoFontHandle> fonts_selected;
  int fonts_restored = 0;
  struct DrawCall {
    std::int32_t x;
    std::int32_t y;
    WideString text;  // narrow text widened
    bool narrow;
  };
  std::vector<DrawCall> draws;
  std::int32_t bitmap_width = 0;
  std::int32_t bitmap_height = 0;
};

class FakeTextCanvas final : public platform::TextCanvas {
 public:
  explicit FakeTextCanvas(FakeCanvasState* state);
  ~FakeTextCanvas() override;
  FakeTextCanvas(const FakeTextCanvas&) = delete;
  FakeTextCanvas& operator=(const FakeTextCanvas&) = delete;

  bool SelectFont(KelvoFontHandle font) override;
  void RestoreFont() override;
  bool Measure(platform::WideText text, platform::TextExtent* extent) override;
  bool MeasureNarrow(std::string_view text, platform::TextExtent* extent) override;
  platform::CanvasStatus PrepareBitmap(std::int32_t width, std::int32_t height) override;
  void ReleaseBitmap() override;
  platform::CanvasStatus Draw(std::int32_t x, std::int32_t y, platform::WideText text) override;
  platform::CanvasStatus DrawNarrow(std::int32_t x, std::int32_t y, std::string_view text) override;
  platform::CanvasStatus ReadMask(std::uint8_t* mask, std::size_t size) override;

 private:
  platform::CanvasStatus DrawCells(std::int32_t x, std::int32_t y, const WideString& text,
                                   bool narrow);
  [[nodiscard]] std::size_t Index(std::int64_t row, std::int64_t column) const {
    return static_cast<std::size_t>((row * width_) + column);
  }

  FakeCanvasState* state_;
  bool has_bitmap_ = false;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::vector<std::uint8_t> pixels_;  // one byte a pixel, top-down; empty for huge bitmaps
};

class FakeTextCanvasFactory final : public platform::TextCanvasFactory {
 public:
  std::unique_ptr<platform::TextCanvas> CreateCanvas() override;
  FakeCanvasState state;
};

}  // namespace kelvo::testing

#endif  // KELVO_TESTS_SUPPORT_FAKE_TEXT_CANVAS_H_
